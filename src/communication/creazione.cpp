#include "communication/creazione.h"

#include "common/beneficiario.h"
#include "common/soggetto.h"
#include "common/valori.h"
#include "communication/registro.h"
#include "communication/tracciato.h"
#include "data/connessione.h"
#include "data/errore.h"
#include "data/recordset.h"
#include "data/schema.h"

#include <QSaveFile>
#include <QStringList>
#include <unistd.h>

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
    explicit Scrittura(const QString& percorso) : file(percorso) {
        if (!file.open(QIODevice::WriteOnly))
            Errore();
    }
    void Riga(const QString& record) {
        const QByteArray byte = RigaDelFile(record);
        // Con il disco pieno write() può restituire meno byte senza dare errore.
        if (file.write(byte) != byte.size())
            Errore();
    }
    // Tutto sul disco prima di confermare il database.
    void SulDisco() {
        if (!file.flush() || ::fsync(file.handle()) != 0)
            Errore();
    }
    void AlSuoPosto() {
        if (!file.commit())
            throw ErroreVelta("La comunicazione è stata registrata, ma il file " + file.fileName() +
                              " non è stato scritto: " + file.errorString());
    }

private:
    [[noreturn]] void Errore() {
        const QString motivo = file.errorString();
        file.cancelWriting();
        throw ErroreVelta("Impossibile scrivere il file " + file.fileName() + ": " + motivo);
    }
    QSaveFile file;
};

struct Lavoro {
    Connessione& c;
    const RichiestaComunicazione& r;
    Registro& registro;
    Scrittura& scrittura;
    const QString& testa;
    QStringList colonne;
    QList<TipoColonna> tipi;
    int prossimo; // numero del prossimo identificativo
    int fatti = 0;
};

// Una riga: nulli sostituiti, record scritto, nuovi valori per DANA.
QVariantList Elabora(Lavoro& l, QVariantList riga) {
    for (int i = 0; i < riga.size(); ++i)
        riga[i] = SenzaNullo(riga.at(i), l.tipi.at(i));
    l.registro.Scrivi(" Legge : " + TestoDi(riga.at(l.colonne.indexOf("CONOME"))));
    const Beneficiario b = Beneficiario::DaValori(l.colonne, riga);
    const QString identificativo = Identificativo(l.r.ocod, l.r.anno, l.prossimo++);
    l.scrittura.Riga(CreaRecordBeneficiario(b, l.testa, identificativo));
    riga[l.colonne.indexOf("IDREC")] = identificativo;
    riga[l.colonne.indexOf("UCANNO")] = l.r.anno;
    riga[l.colonne.indexOf("ADACO")] = QString("0");
    if (l.registro.Attivo())
        for (int i = 0; i < riga.size(); ++i)
            l.registro.Scrivi("Storico - Campo " + QString::number(i) +
                              " Valore: " + TestoDi(riga.at(i)));
    return riga;
}

QString Assegnazioni(const QStringList& colonne) {
    QStringList a;
    for (const QString& c : colonne)
        a << c + "=?";
    return a.join(", ");
}

// Le righe di un blocco tornano in DANA e lo storico ne prende la copia, colonna per colonna.
void Registra(Lavoro& l, const QList<QVariantList>& righe) {
    QList<QVariantList> aggiornamenti;
    QVariantList chiavi{l.r.ocod};
    QStringList segnaposto;
    for (QVariantList riga : righe) {
        const QVariant aprog = riga.at(l.colonne.indexOf("APROG"));
        for (int i = 0; i < riga.size(); ++i)
            riga[i] = l.c.dialetto().ValoreDaScrivere(riga.at(i), l.tipi.at(i));
        riga << l.r.ocod << aprog;
        aggiornamenti << riga;
        chiavi << aprog;
        segnaposto << "?";
    }
    l.c.EseguiPerOgniRiga("UPDATE DANA SET " + Assegnazioni(l.colonne) + " WHERE OCOD=? AND APROG=?",
                          aggiornamenti);
    const QString elenco = "OCOD=? AND APROG IN (" + segnaposto.join(",") + ")";
    l.c.Esegui("DELETE FROM DSTO WHERE " + elenco, chiavi);
    l.c.Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE " + elenco, chiavi);
}

void ElaboraRighe(Lavoro& l, int totale, const Avanzamento& avanzamento) {
    int ultimoAprog = -1;
    for (;;) {
        RecordSet blocco = l.c.Apri("SELECT * FROM DANA WHERE " + Segnate +
                                        " AND OCOD=? AND APROG>? ORDER BY APROG LIMIT " +
                                        QString::number(RighePerBlocco),
                                    {l.r.ocod, ultimoAprog});
        if (blocco.Fine())
            return;
        if (l.colonne.isEmpty())
            for (int i = 0; i < blocco.NumeroCampi(); ++i) {
                l.colonne << blocco.NomeCampo(i);
                l.tipi << blocco.TipoCampo(i);
            }
        QList<QVariantList> righe;
        for (; !blocco.Fine(); blocco.Successivo()) {
            righe << Elabora(l, blocco.Riga());
            ultimoAprog = blocco.Campo("APROG").toInt();
            ++l.fatti;
            if (avanzamento)
                avanzamento(l.fatti, totale);
        }
        Registra(l, righe);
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
    Registro registro(r.cartella, r.debug);
    Transazione transazione(c);
    // Prima di tutto la riga del soggetto, bloccata: due creazioni per lo stesso soggetto
    // (anche da due postazioni) si mettono in fila. SQLite blocca già all'inizio.
    RecordSet dope = c.Apri("SELECT * FROM DOPE WHERE OCOD=?" + c.dialetto().BloccoRighe(), {r.ocod});
    if (dope.Fine()) {
        esito.soggettoTrovato = false;
        return esito;
    }
    const QString testa = CreaRecordTesta(Soggetto::DaRecordSet(dope), r.anno, r.oggi);
    const int totale = ContaDaComunicare(c, r.ocod);
    const int primo = RiservaIdentificativi(c, r.ocod, totale) + 1;

    Scrittura scrittura(r.percorso);
    scrittura.Riga(testa);
    Lavoro lavoro{c, r, registro, scrittura, testa, {}, {}, primo};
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
