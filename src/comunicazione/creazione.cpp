#include "comunicazione/creazione.h"

#include "base/errore.h"
#include "base/formati.h"
#include "base/puntoconferma.h"
#include "base/valori.h"
#include "comunicazione/contatore.h"
#include "comunicazione/controlloincorso.h"
#include "comunicazione/controllorighe.h"
#include "comunicazione/filecomunicazione.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/registro.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/verifica.h"
#include "dati/campiquery.h"
#include "dati/connessione.h"
#include "dati/contenuti.h"
#include "dati/inserimento.h"
#include "dati/lettore.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "dati/traccia.h"
#include "regole/beneficiario.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <future>
#include <optional>

namespace {

// Righe lette per volta: la memoria resta la stessa qualunque sia il numero di righe.
constexpr int RighePerBlocco = 2000;

// Le righe che la comunicazione prende: segnate e senza errori (AERR Null è senza errori).
const QString Segnate = "ADACO='1' AND (AERR='0' OR AERR IS NULL)";

ErroreVelta ErroreContatore(int numero, const QString& descrizione) {
    return ErroreVelta("Errore ATTRIBUZIONE FILE UNIVOCO: " + QString::number(numero) + " " +
                       descrizione);
}

// Porta avanti di quanti il contatore degli identificativi del soggetto e restituisce
// l'ultimo numero usato prima: il più alto fra il contatore e il registro, perché un contatore
// tornato indietro (un ripristino, una modifica a mano) non ridia identificativi già inviati.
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
    const int contatore = des.left(5).trimmed().toInt(&numero);
    if (!numero)
        throw ErroreContatore(13, "Tipo non corrispondente");
    const int ultimo = qMax(contatore, UltimoDelRegistro(c, ocod).numero);
    if (ultimo + quanti > NumeroMassimo)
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

// Il file in scrittura con quanto il registro ne ricorda: record per tipo, importi per
// valuta, identificativi corretti; gli stessi byte vanno, compressi, nel database.
struct Scrittura {
    Scrittura(Connessione& c, const VoceRegistro& voce)
        : file(voce.provvisorio), conservato(NuovoFileConservato(c, voce.id)) {}
    void Riga(const QString& record) {
        QByteArray riga;
        Riga(record, riga);
        conservato.Aggiungi(riga);
    }
    // Nel file subito, nel database più tardi (dal filo della connessione): i byte vanno in
    // perConservato.
    void Riga(const QString& record, QByteArray& perConservato) {
        const QByteArray riga = RigaDelFile(record);
        file.Scrivi(riga);
        perConservato += riga;
    }

    FileInAttesa file;
    // Dopo il file, perché si fermi prima che il file sparisca.
    std::unique_ptr<ControlloInCorso> controllo;
    ScritturaContenuto conservato;
    int record1 = 0, record2 = 0;
    QMap<QString, double> totali;
    QHash<int, QString> correzioni;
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
};

// Un blocco di righe elaborate: i nuovi valori per DANA, le colonne con almeno un Null e i
// byte dei record, che il file ha già.
struct Blocco {
    QList<QVariantList> righe;
    QList<bool> conNull;
    QByteArray record;
};

// Una riga: nulli sostituiti, record scritto, nuovi valori per DANA.
QVariantList Elabora(Lavoro& l, QVariantList riga, Blocco& blocco) {
    for (int i = 0; i < riga.size(); ++i) {
        if (!riga.at(i).isNull())
            continue;
        blocco.conNull[i] = true;
        riga[i] = SenzaNullo(riga.at(i), l.tipi.at(i));
    }
    l.registro.Scrivi(" Legge : " + TestoDi(riga.at(l.posizioni.value("CONOME"))));
    const Beneficiario b = Beneficiario::DaValori(l.campiBeneficiario, riga);
    const int numero = l.prossimo++;
    const QString identificativo = Identificativo(l.r.ocod, l.r.anno, numero);
    l.scrittura.Riga(CreaRecordBeneficiario(b, l.testa, identificativo), blocco.record);
    if (b.ADACOT == "2") {
        ++l.scrittura.record2;
        l.scrittura.correzioni.insert(numero, b.IDREC);
    } else {
        ++l.scrittura.record1;
    }
    l.scrittura.totali[b.DCVAL.trimmed()] += ImportoDaDoppio(b.DCIMPO).value_or(Importo()).Doppio();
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

// Le coppie (progressivo, identificativo) come tabella V di colonne column1 e column2: il
// piano del server non dipende dalle statistiche della tabella. Sul server due array, uno per
// colonna (due parametri invece di migliaia); su SQLite un elenco di valori.
QString Coppie(const Dialetto& d, const QList<int>& progressivi, const QStringList& identificativi,
               QVariantList& parametri) {
    if (d.motore() == Motore::PostgreSQL) {
        parametri << d.ParametroElenco(progressivi) << d.ParametroElenco(identificativi);
        return "(SELECT unnest(CAST(? AS _int4)) AS column1, unnest(CAST(? AS _text)) AS "
               "column2)";
    }
    QStringList coppie;
    for (qsizetype i = 0; i < progressivi.size(); ++i) {
        coppie << "(?, ?)";
        parametri << progressivi.at(i) << identificativi.at(i);
    }
    return "(VALUES " + coppie.join(", ") + ")";
}

// Le righe di un blocco tornano in DANA con i Null sostituiti, l'identificativo, l'anno e
// ADACO "0". Poi lo storico, per chiave: di ogni beneficiario si sostituisce la prima riga di
// DSTO con lo stesso OCOD e APROG (o si aggiunge la copia, se non c'è).
void Registra(Lavoro& l, const Blocco& blocco) {
    const QList<QVariantList>& righe = blocco.righe;
    const Dialetto& d = l.c.dialetto();
    const int aprog = l.posizioni.value("APROG"), idrec = l.posizioni.value("IDREC");
    QList<int> progressivi;
    QStringList identificativi;
    for (const QVariantList& riga : righe) {
        progressivi << riga.at(aprog).toInt();
        identificativi << riga.at(idrec).toString();
    }
    QVariantList parametri{l.r.anno};
    const QString coppie = Coppie(d, progressivi, identificativi, parametri);
    parametri << l.r.ocod;
    QStringList assegnazioni{"IDREC=V.column2", "UCANNO=?", "ADACO='0'"};
    for (int i = 0; i < l.colonne.size(); ++i) {
        const QString& c = l.colonne.at(i);
        if (blocco.conNull.at(i) && c != "IDREC" && c != "UCANNO" && c != "ADACO")
            assegnazioni << c + "=COALESCE(" + c + ", " + ValoreAlPostoDelNull(d, l.tipi.at(i)) +
                                ")";
    }
    const QString aggiorna =
        "UPDATE DANA SET " + assegnazioni.join(", ") + " FROM " + coppie +
        " AS V WHERE DANA.OCOD=? AND DANA.APROG=CAST(V.column1 AS INTEGER) AND " + Segnate;
    const QString riga = d.motore() == Motore::SQLite ? "rowid" : "ctid";
    const QString togli = "DELETE FROM DSTO WHERE " + riga + " IN (SELECT MIN(" + riga +
                          ") FROM DSTO WHERE OCOD=? AND APROG IN " + d.ElencoInteri() +
                          " GROUP BY APROG)";
    const QVariantList perProgressivo{l.r.ocod, d.ParametroElenco(progressivi)};
    if (d.motore() == Motore::PostgreSQL) {
        // Sul server un'istruzione sola: lo storico riceve le righe come l'aggiornamento le ha
        // lasciate, e la riga che si toglie è fra quelle che c'erano prima.
        const int copiate =
            l.c.Esegui("WITH aggiornate AS (" + aggiorna + " RETURNING DANA.*), tolte AS (" +
                           togli + ") INSERT INTO DSTO SELECT * FROM aggiornate",
                       parametri + perProgressivo);
        if (copiate != righe.size())
            throw ErroreVelta("Le righe da comunicare sono cambiate durante la creazione.");
    } else {
        if (l.c.Esegui(aggiorna, parametri) != righe.size())
            throw ErroreVelta("Le righe da comunicare sono cambiate durante la creazione.");
        l.c.Esegui(togli, perProgressivo);
        const int copiate = l.c.Esegui(
            "INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD=? AND APROG IN " + d.ElencoInteri(),
            perProgressivo);
        if (copiate != righe.size())
            throw ErroreVelta("Lo storico non ha ricevuto tutte le righe comunicate.");
    }
    l.scrittura.conservato.Aggiungi(blocco.record);
}

// Le righe segnate dopo ultimoAprog, al più un blocco, con i valori nella forma comune.
QList<QVariantList> Leggi(Lavoro& l, int& ultimoAprog) {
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
    const Dialetto& d = l.c.dialetto();
    const int aprog = l.posizioni.value("APROG");
    QList<QVariantList> righe;
    while (blocco.Avanti()) {
        QVariantList riga(l.colonne.size());
        for (int i = 0; i < riga.size(); ++i)
            riga[i] = d.ValoreLetto(blocco.Valore(i), l.tipi.at(i));
        ultimoAprog = riga.at(aprog).toInt();
        righe << riga;
    }
    return righe;
}

// Tocca il file e la memoria, non il database: può girare su un altro filo.
Blocco ElaboraBlocco(Lavoro& l, const QList<QVariantList>& lette) {
    Blocco blocco;
    blocco.conNull = QList<bool>(l.colonne.size(), false);
    blocco.record.reserve(lette.size() * (LunghezzaRecord + 2));
    for (const QVariantList& riga : lette)
        blocco.righe << Elabora(l, riga, blocco);
    l.scrittura.controllo->Scritti(l.scrittura.file.Passa());
    return blocco;
}

// Mentre un altro filo elabora un blocco (i record nel file), questo registra nel database il
// blocco prima e legge il successivo: la connessione si usa solo da qui.
void ElaboraRighe(Lavoro& l, int totale, const Avanzamento& avanzamento) {
    int ultimoAprog = -1;
    QList<QVariantList> lette = Leggi(l, ultimoAprog);
    std::optional<Blocco> elaborato;
    while (!lette.isEmpty()) {
        std::future<Blocco> inElaborazione = std::async(
            std::launch::async, [&l, righe = std::move(lette)] { return ElaboraBlocco(l, righe); });
        if (elaborato)
            Registra(l, *elaborato);
        lette = Leggi(l, ultimoAprog);
        elaborato = inElaborazione.get();
        // Le righe del blocco sono pronte insieme: si dicono una per una, come sempre.
        for (qsizetype i = 0; i < elaborato->righe.size(); ++i) {
            ++l.fatti;
            if (avanzamento)
                avanzamento(l.fatti, totale);
        }
    }
    if (elaborato)
        Registra(l, *elaborato);
}

// Gli identificativi dati dalle comunicazioni scartate del soggetto.
QSet<QString> IdentificativiScartati(Connessione& c, const QString& ocod) {
    QSet<QString> identificativi;
    for (const VoceRegistro& v :
         RegistroComunicazioni::Leggi(c, ocod, RegistroComunicazioni::Scartata))
        for (int n = qMax(v.primo, 1); n <= qMin(v.ultimo, NumeroMassimo); ++n)
            identificativi.insert(Identificativo(v.ocod, v.anno, n).trimmed());
    return identificativi;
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

int ContaPrimeGiaComunicate(Connessione& c, const QString& ocod) {
    const QString dove =
        " FROM DANA WHERE " + Segnate +
        " AND OCOD=? AND COALESCE(ADACOT, '')<>'2' AND TRIM(COALESCE(IDREC, ''))<>''";
    // Le righe di una comunicazione scartata vanno di nuovo come prime: non sono reinvii.
    const QSet<QString> scartati = IdentificativiScartati(c, ocod);
    if (scartati.isEmpty())
        return c.Apri("SELECT COUNT(*)" + dove, {ocod}).Campo(0).toInt();
    int quante = 0;
    for (Lettore righe(c, "SELECT IDREC" + dove, {ocod}); righe.Avanti();)
        if (!scartati.contains(righe.Valore(0).toString().trimmed()))
            ++quante;
    return quante;
}

QString NomeFileProposto(const QString& ocod, const QString& anno) {
    return "CDR" + ocod + "_" + anno + ".TXT";
}

QString PercorsoProposto(Connessione& c, const QString& cartella, const QString& ocod,
                         const QString& anno) {
    const QDir dir(cartella);
    const QString predefinito = dir.absoluteFilePath(NomeFileProposto(ocod, anno));
    if (!QFileInfo::exists(predefinito) ||
        c.Apri("SELECT IDREG FROM DCOM WHERE FILE=?", {predefinito}).Fine())
        return predefinito;
    for (int n = 2;; ++n) {
        const QString altro =
            dir.absoluteFilePath(QString("CDR%1_%2_%3.TXT").arg(ocod, anno).arg(n));
        if (!QFileInfo::exists(altro))
            return altro;
    }
}

namespace {

QString TestoTotali(const QMap<QString, double>& totali) {
    QStringList parti;
    for (auto it = totali.cbegin(); it != totali.cend(); ++it)
        parti << (it.key().isEmpty() ? QString("?") : it.key()) + " " +
                     Italiano().toString(it.value(), 'f', 2);
    return parti.join("; ");
}

// Solo per le prove: il processo si ferma fra la conferma e lo spostamento del file.
void AttesaDiProva() {
    const int ms = qEnvironmentVariableIntValue("VELTA_PROVA_ATTESA_DOPO_CONFERMA");
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

// Un file in corso con lo stesso nome, registrato da un'altra creazione (anche di un'altra
// postazione) che non l'ha ancora portato al suo posto.
void ControllaNomeLibero(Connessione& c, const RichiestaComunicazione& r) {
    const QList<VoceRegistro> inCorso =
        RegistroComunicazioni::Leggi(c, QString(), RegistroComunicazioni::InCorso);
    for (const VoceRegistro& v : inCorso)
        if (v.file == r.percorso)
            throw ErroreVelta("Il file " + r.percorso + " è in scrittura per la comunicazione " +
                              QString::number(v.id) + " (postazione " + v.postazione +
                              "): scegliere un altro nome.");
    // Dopo l'attesa del blocco un'altra creazione può averlo già portato al suo posto.
    ControllaDestinazione(r.percorso, r.sovrascrivi);
}

} // namespace

namespace {

VoceRegistro NuovaVoce(const RichiestaComunicazione& r) {
    VoceRegistro voce;
    voce.ocod = r.ocod;
    voce.anno = r.anno;
    voce.creata = QDateTime::currentDateTime().toString(Qt::ISODate);
    voce.file = r.percorso;
    voce.postazione = QuestaPostazione();
    voce.processo = QCoreApplication::applicationPid();
    voce.provvisorio = NomeProvvisorio(r.percorso, voce.postazione, voce.processo);
    voce.sovrascrivi = r.sovrascrivi;
    return voce;
}

// Il lavoro nel database e nel file provvisorio, fino alla conferma.
EsitoComunicazione Scrivi(Connessione& c, const RichiestaComunicazione& r, VoceRegistro& voce,
                          const Avanzamento& avanzamento, bool& confermaIncerta) {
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
    ControllaNomeLibero(c, r);
    // Le tabelle dei codici, lette una volta per i due controlli.
    const TabelleCodici tabelle = LeggiTabelleCodici(c);
    const EsitoControlloRighe controllo = ControllaRigheDaComunicare(c, r.ocod, r.anno, tabelle);
    if (!controllo.Valido())
        throw ErroreVelta("La comunicazione non è stata creata: questi dati non si possono "
                          "scrivere nel file così come sono. Correggerli e ripetere la "
                          "creazione; nulla è stato cambiato.\n" +
                          ElencoProblemi(controllo));
    const QString testa = CreaRecordTesta(Soggetto::DaRecordSet(dope), r.anno, r.oggi);
    const int totale = ContaDaComunicare(c, r.ocod);
    const int primo = RiservaIdentificativi(c, r.ocod, totale) + 1;
    voce.testa = testa;
    voce.primo = primo;
    voce.ultimo = primo + totale - 1;

    Scrittura scrittura(c, voce);
    // Il file intero, come andrà all'Agenzia, passa il controllo prima che la comunicazione
    // sia registrata: un errore annulla tutto. Il controllo lo rilegge mentre si scrive.
    scrittura.controllo = std::make_unique<ControlloInCorso>(voce.provvisorio, tabelle);
    scrittura.Riga(testa);
    Lavoro lavoro{c, r, registro, scrittura, testa, primo};
    ElaboraRighe(lavoro, totale, avanzamento);
    if (lavoro.fatti != totale)
        throw ErroreVelta("Le righe da comunicare sono cambiate durante la creazione.");
    scrittura.Riga(CreaRecordCoda(testa));
    scrittura.conservato.Completa();
    scrittura.file.SulDisco();
    scrittura.controllo->Fine(scrittura.file.Passa());
    voce.record1 = scrittura.record1;
    voce.record2 = scrittura.record2;
    voce.totali = TestoTotali(scrittura.totali);
    voce.sha256 = scrittura.file.Impronta();
    RegistroComunicazioni::Registra(c, voce, scrittura.correzioni);
    PuntoDiConferma();
    try {
        transazione.Conferma();
    } catch (const ErroreVelta& e) {
        // Sul server la conferma può essere arrivata anche se la risposta si è persa: il
        // provvisorio e la prenotazione restano, e il prossimo avvio li sistema secondo
        // quello che il database ha davvero.
        scrittura.file.Tieni();
        confermaIncerta = true;
        throw ErroreVelta(e.messaggio() + "\nNon si sa se la comunicazione " +
                          QString::number(voce.id) +
                          " è stata registrata: il prossimo avvio del programma lo controlla e, "
                          "se lo è, porta il file " +
                          r.percorso + " al suo posto.");
    }
    // Registrata: il provvisorio resta finché non è al suo posto, anche se ci si ferma qui.
    scrittura.file.Tieni();
    voce.stato = RegistroComunicazioni::InCorso;
    esito.beneficiari = totale;
    return esito;
}

} // namespace

EsitoComunicazione CreaComunicazione(Connessione& c, const RichiestaComunicazione& r,
                                     const Avanzamento& avanzamento) {
    qCDebug(TracciaCreazione) << "comunicazione" << r.anno << "in" << r.percorso;
    ControllaDestinazione(r.percorso, r.sovrascrivi);
    ControllaIntegrita(c);
    VoceRegistro voce = NuovaVoce(r);
    RegistroComunicazioni::Prenota(c, voce);
    EsitoComunicazione esito;
    bool confermaIncerta = false;
    try {
        esito = Scrivi(c, r, voce, avanzamento, confermaIncerta);
    } catch (...) {
        if (confermaIncerta)
            throw;
        try {
            RegistroComunicazioni::Elimina(c, voce.id);
        } catch (const ErroreVelta&) {
            // Resta "in preparazione": il prossimo avvio la toglie.
        }
        throw;
    }
    if (!esito.soggettoTrovato) {
        RegistroComunicazioni::Elimina(c, voce.id);
        return esito;
    }
    qCDebug(TracciaCreazione) << "registrata" << voce.id << "-" << esito.beneficiari
                              << "record, provvisorio" << voce.provvisorio;
    AttesaDiProva();
    esito.voce = voce;
    try {
        SpostaAlSuoPosto(voce.provvisorio, voce.file, voce.sovrascrivi);
        RegistroComunicazioni::ImpostaStato(c, voce.id, RegistroComunicazioni::Completata);
        esito.voce.stato = RegistroComunicazioni::Completata;
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("La comunicazione " + QString::number(voce.id) +
                          " è stata registrata, ma il file " + r.percorso +
                          " non è al suo posto: " + e.messaggio() +
                          " Il prossimo avvio proverà a completarla.");
    }
    return esito;
}
