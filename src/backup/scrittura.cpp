#include "backup/scrittura.h"

#include "backup/formato.h"
#include "base/cp1252.h"
#include "base/filecompleto.h"
#include "dati/connessione.h"
#include "base/errore.h"
#include "dati/lettore.h"
#include "dati/recordset.h"

namespace {

QString Condizione(const QString& tabella) {
    return tabella == "DTAB" ? " WHERE COD=?" : " WHERE OCOD=?";
}

QString Ordine(const QString& tabella) {
    if (tabella == "DANA")
        return " ORDER BY APROG";
    if (tabella == "DSTO")
        return " ORDER BY APROG, UCANNO";
    if (tabella == "DTAB")
        return " ORDER BY TIPO";
    return {};
}

// Chi è la riga, per i messaggi: il beneficiario con il suo numero e, se si può mostrare, il
// suo nome; o la tabella.
QString DescriviRiga(const QString& tabella, const QStringList& valori) {
    if (tabella != "DANA" && tabella != "DSTO")
        return "della riga di " + tabella;
    constexpr int Aprog = 1, Cognome = 4, Nome = 5; // le colonne in DANA e DSTO
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    QString nome;
    for (int i : {Cognome, Nome}) {
        QString problema;
        if (!Backup::TestoAccettato(valori.value(i), colonne.at(i), &problema))
            return "del beneficiario " + valori.value(Aprog) + " (" + tabella + ")";
        nome += " " + valori.value(i);
    }
    nome = nome.simplified();
    return "del beneficiario " + valori.value(Aprog) +
           (nome.isEmpty() ? QString() : " «" + nome + "»") + " (" + tabella + ")";
}

[[noreturn]] void ValoreNonScrivibile(const QString& tabella, const Colonna& colonna,
                                      const QStringList& valori, const QString& perche) {
    throw ErroreVelta("Nella colonna " + colonna.nome + " " + DescriviRiga(tabella, valori) +
                      " c'è " + perche +
                      ", che il file di backup non può contenere: correggere il valore e "
                      "ripetere il salvataggio.");
}

// Quello che il ripristino rifiuterebbe non va nel file.
[[noreturn]] void RigaRifiutata(const RigaBackup& riga, const DifettoRiga& difetto) {
    const QString chi = DescriviRiga(riga.tabella, riga.valori);
    if (difetto.colonna < 0)
        throw ErroreVelta("Nei dati " + chi +
                          " c'è un difetto che il ripristino non accetterebbe: " + difetto.testo +
                          ". Correggere i dati e ripetere il salvataggio.");
    throw ErroreVelta("Nella colonna " + Backup::Colonne(riga.tabella).at(difetto.colonna).nome +
                      " " + chi + " c'è un valore che il ripristino non accetterebbe: " +
                      difetto.testo + ". Correggere il valore e ripetere il salvataggio.");
}

// La riga del file, già codificata e con il suo CR LF. Il separatore, gli a capo e i
// caratteri fuori da Windows-1252 si cercano sulla riga intera (solo quando qualcosa non va
// si cerca la colonna da nominare); poi la riga passa dagli stessi controlli della lettura.
class RigaInCodifica {
public:
    explicit RigaInCodifica(ControlloRighe& controllo) : controllo(controllo) {}

    const QByteArray& Codifica(const RigaBackup& riga) {
        const QStringList& valori = riga.valori;
        testo.resize(0);
        testo += QChar(Backup::Separatore);
        testo += riga.tabella;
        for (const QString& v : valori) {
            testo += QChar(Backup::Separatore);
            testo += v;
        }
        if (testo.count(QChar(Backup::Separatore)) != valori.size() + 1 || testo.contains('\r') ||
            testo.contains('\n'))
            CercaSeparatore(riga);
        bool nonValidi = false;
        byte = Cp1252::Codifica(testo, &nonValidi);
        if (nonValidi)
            CercaCarattereNonValido(riga);
        const QList<DifettoRiga> difetti = controllo.Riga(riga);
        if (!difetti.isEmpty())
            RigaRifiutata(riga, difetti.first());
        byte += "\r\n";
        return byte;
    }

private:
    static void CercaSeparatore(const RigaBackup& riga) {
        for (qsizetype i = 0; i < riga.valori.size(); ++i) {
            const QString& v = riga.valori.at(i);
            if (v.contains(QChar(Backup::Separatore)) || v.contains('\r') || v.contains('\n'))
                ValoreNonScrivibile(riga.tabella, Backup::Colonne(riga.tabella).at(i), riga.valori,
                                    "un a capo o il carattere ¦");
        }
    }
    static void CercaCarattereNonValido(const RigaBackup& riga) {
        for (qsizetype i = 0; i < riga.valori.size(); ++i)
            if (!Cp1252::Rappresentabile(riga.valori.at(i)))
                ValoreNonScrivibile(riga.tabella, Backup::Colonne(riga.tabella).at(i), riga.valori,
                                    "un carattere fuori da Windows-1252");
    }

    ControlloRighe& controllo;
    QString testo;
    QByteArray byte;
};

int SalvaTabella(Connessione& c, FileCompleto& file, RigaInCodifica& codifica,
                 const QString& tabella, const QString& ocod, qint64& numero,
                 const std::function<void()>& avanza) {
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    QStringList nomi;
    for (const Colonna& colonna : colonne)
        nomi << colonna.nome;
    Lettore righe(
        c, "SELECT " + nomi.join(", ") + " FROM " + tabella + Condizione(tabella) + Ordine(tabella),
        {ocod});
    RigaBackup riga;
    riga.tabella = tabella;
    riga.valori.resize(colonne.size());
    int scritte = 0;
    while (righe.Avanti()) {
        for (qsizetype i = 0; i < colonne.size(); ++i)
            riga.valori[i] = Backup::TestoValore(righe.Valore(int(i)), colonne.at(i).tipo);
        riga.numero = ++numero;
        file.Scrivi(codifica.Codifica(riga));
        ++scritte;
        avanza();
    }
    return scritte;
}

} // namespace

RighePerTabella ContaRighe(Connessione& c, const QString& ocod) {
    RighePerTabella righe;
    for (const QString& tabella : Backup::Tabelle())
        righe[tabella] = c.Apri("SELECT COUNT(*) FROM " + tabella + Condizione(tabella), {ocod})
                             .Campo(0)
                             .toInt();
    return righe;
}

RighePerTabella CreaBackup(Connessione& c, const QString& ocod, const QString& percorso,
                           const AvanzamentoBackup& avanzamento) {
    qint64 totale = 0, fatte = 0;
    if (avanzamento)
        for (int n : ContaRighe(c, ocod))
            totale += n;
    const auto avanza = [&] {
        if (avanzamento && ++fatte % 500 == 0)
            avanzamento(fatte, totale);
    };
    FileCompleto file(percorso, "Impossibile scrivere il file di backup");
    ControlloRighe controllo;
    RigaInCodifica codifica(controllo);
    qint64 numero = 0;
    RighePerTabella scritte;
    for (const QString& tabella : Backup::Tabelle())
        scritte[tabella] = SalvaTabella(c, file, codifica, tabella, ocod, numero, avanza);
    file.Completa();
    if (avanzamento)
        avanzamento(totale, totale);
    return scritte;
}
