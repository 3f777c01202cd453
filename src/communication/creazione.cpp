#include "communication/creazione.h"

#include "common/beneficiario.h"
#include "common/filecompleto.h"
#include "common/soggetto.h"
#include "common/valori.h"
#include "communication/registro.h"
#include "communication/tracciato.h"
#include "data/campiquery.h"
#include "data/connessione.h"
#include "data/errore.h"
#include "data/lettore.h"
#include "data/recordset.h"
#include "data/schema.h"

#include <QStringList>

namespace {

// Righe lette per volta: la memoria resta la stessa qualunque sia il numero di righe.
constexpr int RighePerBlocco = 500;
constexpr int ContatoreMassimo = 32767;

const QString Segnate = "ADACO='1' AND AERR='0'";

ErroreVelta ErroreContatore(int numero, const QString& descrizione) {
    return ErroreVelta("Errore ATTRIBUZIONE FILE UNIVOCO: " + QString::number(numero) + " " +
                       descrizione);
}

// Porta avanti di quanti il contatore degli identificativi del soggetto e restituisce
// l'ultimo numero usato prima.
int RiservaIdentificativi(Connessione& c, const QString& ocod, int quanti) {
    if (quanti == 0)
        return 0;
    QString des;
    try {
        c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, '00000') "
                 "ON CONFLICT DO NOTHING",
                 {ocod});
        RecordSet rs = c.Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?" +
                                  c.dialetto().BloccoRighe(),
                              {ocod});
        des = SenzaNull(rs.Campo("DES")).toString();
    } catch (const ErroreVelta& e) {
        throw ErroreContatore(-2147467259, e.messaggio());
    }
    bool numero = false;
    const int ultimo = des.left(5).trimmed().toInt(&numero);
    if (!numero)
        throw ErroreContatore(13, "Tipo non corrispondente");
    if (ultimo + quanti > ContatoreMassimo)
        throw ErroreContatore(6, "Overflow");
    c.Esegui("UPDATE DTAB SET DES=? WHERE TIPO='IDFUNI' AND COD=?",
             {QString("%1").arg(ultimo + quanti, 5, 10, QChar('0')), ocod});
    return ultimo;
}

// Null diventa la data zero nelle colonne data, 0 nei numeri, il testo vuoto altrove.
QVariant SenzaNullo(const QVariant& valore, TipoColonna tipo) {
    if (!valore.isNull())
        return valore;
    switch (tipo) {
    case TipoColonna::Data:
        return DataZero();
    case TipoColonna::Doppio:
        return 0.0;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return 0;
    default:
        return QString("");
    }
}

class Scrittura {
public:
    explicit Scrittura(const QString& percorso) : file(percorso) {}
    void Riga(const QString& record) { file.Scrivi(RigaDelFile(record)); }
    // Tutto sul disco prima di confermare il database.
    void SulDisco() { file.SulDisco(); }
    void AlSuoPosto() {
        try {
            file.Completa();
        } catch (const ErroreVelta&) {
            throw ErroreVelta("La comunicazione è stata registrata, ma il file " + file.Percorso() +
                              " non è stato scritto: " + file.MotivoErrore());
        }
    }

private:
    FileCompleto file;
};

struct Lavoro {
    Connessione& c;
    const RichiestaComunicazione& r;
    Registro& registro;
    Scrittura& scrittura;
    const QString& testa;
    int prossimo; // numero del prossimo identificativo
    int fatti = 0;
    // Dalle colonne della prima lettura.
    QStringList colonne = {};
    QList<TipoColonna> tipi = {};
    QHash<QString, int> posizioni = {};
    QList<int> campiBeneficiario = {};
    QList<bool> conNull = {}; // colonne con almeno un Null nel blocco in corso
};

// Una riga: nulli sostituiti, record scritto, nuovi valori per DANA.
QVariantList Elabora(Lavoro& l, QVariantList riga) {
    for (int i = 0; i < riga.size(); ++i) {
        if (!riga.at(i).isNull())
            continue;
        l.conNull[i] = true;
        riga[i] = SenzaNullo(riga.at(i), l.tipi.at(i));
    }
    l.registro.Scrivi(" Legge : " + TestoDi(riga.at(l.posizioni.value("CONOME"))));
    const Beneficiario b = Beneficiario::DaValori(l.campiBeneficiario, riga);
    const QString identificativo = Identificativo(l.r.ocod, l.r.anno, l.prossimo++);
    l.scrittura.Riga(CreaRecordBeneficiario(b, l.testa, identificativo));
    riga[l.posizioni.value("IDREC")] = identificativo;
    riga[l.posizioni.value("UCANNO")] = l.r.anno;
    riga[l.posizioni.value("ADACO")] = QString("0");
    if (l.registro.Attivo())
        for (int i = 0; i < riga.size(); ++i)
            l.registro.Scrivi("Storico - Campo " + QString::number(i) +
                              " Valore: " + TestoDi(riga.at(i)));
    return riga;
}

// Il valore di una colonna Null, scritto nel testo SQL: valori fissi del programma.
QString ValoreAlPostoDelNull(const Dialetto& d, TipoColonna tipo) {
    switch (tipo) {
    case TipoColonna::Data:
        return d.DataSql(DataZero());
    case TipoColonna::Doppio:
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return "0";
    default:
        return "''";
    }
}

// Le righe di un blocco tornano in DANA con i Null sostituiti, l'identificativo, l'anno e
// ADACO "0" (un'istruzione per tutto il blocco: gli identificativi seguono APROG come nel
// file), e lo storico ne prende la copia, colonna per colonna.
void Registra(Lavoro& l, const QList<QVariantList>& righe, int primoNumero) {
    const Dialetto& d = l.c.dialetto();
    const int aprog = l.posizioni.value("APROG");
    const QVariant primo = righe.first().at(aprog), ultimo = righe.last().at(aprog);
    QStringList assegnazioni{"IDREC=" + d.IdentificativoSql("?", "? + R.N - 1"), "UCANNO=?",
                             "ADACO='0'"};
    for (int i = 0; i < l.colonne.size(); ++i) {
        const QString& c = l.colonne.at(i);
        if (l.conNull.at(i) && c != "IDREC" && c != "UCANNO" && c != "ADACO")
            assegnazioni << c + "=COALESCE(" + c + ", " + ValoreAlPostoDelNull(d, l.tipi.at(i)) +
                                ")";
    }
    const int aggiornate = l.c.Esegui(
        "UPDATE DANA SET " + assegnazioni.join(", ") +
            " FROM (SELECT APROG AS P, ROW_NUMBER() OVER (ORDER BY APROG) AS N FROM DANA WHERE " +
            Segnate +
            " AND OCOD=? AND APROG BETWEEN ? AND ?) AS R WHERE DANA.OCOD=? AND "
            "DANA.APROG=R.P",
        {l.r.ocod + "-" + l.r.anno + "-", primoNumero, l.r.anno, l.r.ocod, primo, ultimo,
         l.r.ocod});
    if (aggiornate != righe.size())
        throw ErroreVelta("Le righe da comunicare sono cambiate durante la creazione.");
    // Le righe del blocco, e solo quelle: gli identificativi appena dati sono nuovi.
    const QString blocco = "OCOD=? AND APROG BETWEEN ? AND ? AND IDREC BETWEEN ? AND ?";
    const QVariantList chiavi{
        l.r.ocod, primo, ultimo, Identificativo(l.r.ocod, l.r.anno, primoNumero),
        Identificativo(l.r.ocod, l.r.anno, primoNumero + int(righe.size()) - 1)};
    l.c.Esegui("DELETE FROM DSTO WHERE OCOD=? AND APROG BETWEEN ? AND ? AND APROG IN "
               "(SELECT APROG FROM DANA WHERE " +
                   blocco + ")",
               QVariantList{l.r.ocod, primo, ultimo} + chiavi);
    l.c.Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE " + blocco, chiavi);
}

void ElaboraRighe(Lavoro& l, int totale, const Avanzamento& avanzamento) {
    int ultimoAprog = -1;
    const Dialetto& d = l.c.dialetto();
    for (;;) {
        const QString sql = "SELECT * FROM DANA WHERE " + Segnate +
                            " AND OCOD=? AND APROG>? ORDER BY APROG LIMIT " +
                            QString::number(RighePerBlocco);
        Lettore blocco(l.c, sql, {l.r.ocod, ultimoAprog});
        if (l.colonne.isEmpty()) {
            const CampiQuery campi = DescriviCampi(sql, blocco.record());
            l.colonne = campi.nomi;
            l.tipi = campi.tipi;
            for (int i = 0; i < l.colonne.size(); ++i)
                l.posizioni.insert(l.colonne.at(i).toUpper(), i);
            l.campiBeneficiario = Beneficiario::Posizioni(l.colonne);
        }
        const int aprog = l.posizioni.value("APROG");
        const int primoNumero = l.prossimo;
        l.conNull = QList<bool>(l.colonne.size(), false);
        QList<QVariantList> righe;
        while (blocco.Avanti()) {
            QVariantList riga(l.colonne.size());
            for (int i = 0; i < riga.size(); ++i)
                riga[i] = d.ValoreLetto(blocco.Valore(i), l.tipi.at(i));
            ultimoAprog = riga.at(aprog).toInt();
            righe << Elabora(l, riga);
            ++l.fatti;
            if (avanzamento)
                avanzamento(l.fatti, totale);
        }
        if (righe.isEmpty())
            return;
        Registra(l, righe, primoNumero);
    }
}

} // namespace

int ContaDaComunicare(Connessione& c, const QString& ocod) {
    return c.Apri("SELECT COUNT(*) FROM DANA WHERE " + Segnate + " AND OCOD=?", {ocod})
        .Campo(0)
        .toInt();
}

int ContaEsclusePerErrori(Connessione& c, const QString& ocod) {
    return c.Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='1' AND AERR='1' AND OCOD=?", {ocod})
        .Campo(0)
        .toInt();
}

QString NomeFileProposto(const QString& ocod, const QString& anno) {
    return "CDR" + ocod + "_" + anno + ".TXT";
}

EsitoComunicazione CreaComunicazione(Connessione& c, const RichiestaComunicazione& r,
                                     const Avanzamento& avanzamento) {
    EsitoComunicazione esito;
    Registro registro(r.fileLog, r.debug);
    Transazione transazione(c);
    // Prima di tutto la riga del soggetto, bloccata: due creazioni per lo stesso soggetto
    // (anche da due postazioni) si mettono in fila. SQLite blocca già all'inizio.
    RecordSet dope =
        c.Apri("SELECT * FROM DOPE WHERE OCOD=?" + c.dialetto().BloccoRighe(), {r.ocod});
    if (dope.Fine()) {
        esito.soggettoTrovato = false;
        return esito;
    }
    const QString testa = CreaRecordTesta(Soggetto::DaRecordSet(dope), r.anno, r.oggi);
    const int totale = ContaDaComunicare(c, r.ocod);
    const int primo = RiservaIdentificativi(c, r.ocod, totale) + 1;

    Scrittura scrittura(r.percorso);
    scrittura.Riga(testa);
    Lavoro lavoro{c, r, registro, scrittura, testa, primo};
    ElaboraRighe(lavoro, totale, avanzamento);
    if (lavoro.fatti != totale)
        throw ErroreVelta("Le righe da comunicare sono cambiate durante la creazione.");
    scrittura.Riga(CreaRecordCoda(testa));
    scrittura.SulDisco();
    transazione.Conferma();
    scrittura.AlSuoPosto();
    esito.beneficiari = totale;
    return esito;
}
