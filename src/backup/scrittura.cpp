#include "backup/scrittura.h"

#include "backup/formato.h"
#include "common/cp1252.h"
#include "common/filecompleto.h"
#include "data/connessione.h"
#include "data/errore.h"
#include "data/lettore.h"
#include "data/recordset.h"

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

// Chi è la riga, per i messaggi: il numero del beneficiario, o la tabella.
QString DescriviRiga(const QString& tabella, const QStringList& valori) {
    if (tabella == "DANA" || tabella == "DSTO")
        return "del beneficiario " + valori.value(1) + " (" + tabella + ")";
    return "della riga di " + tabella;
}

[[noreturn]] void ValoreNonScrivibile(const QString& tabella, const Colonna& colonna,
                                      const QStringList& valori, const QString& perche) {
    throw ErroreVelta("Nella colonna " + colonna.nome + " " + DescriviRiga(tabella, valori) +
                      " c'è " + perche +
                      ", che il file di backup non può contenere: correggere il valore e "
                      "ripetere il salvataggio.");
}

// La riga del file, già codificata e con il suo CR LF. Il controllo dei valori si fa sulla
// riga intera: solo quando qualcosa non va si cerca la colonna da nominare.
class RigaInCodifica {
public:
    RigaInCodifica(const QString& tabella, const QList<Colonna>& colonne)
        : tabella(tabella), colonne(colonne) {}

    const QByteArray& Codifica(const QStringList& valori) {
        testo.resize(0);
        testo += QChar(Backup::Separatore);
        testo += tabella;
        for (const QString& v : valori) {
            testo += QChar(Backup::Separatore);
            testo += v;
        }
        if (testo.count(QChar(Backup::Separatore)) != valori.size() + 1 || testo.contains('\r') ||
            testo.contains('\n'))
            CercaSeparatore(valori);
        bool nonValidi = false;
        byte = Cp1252::Codifica(testo, &nonValidi);
        if (nonValidi)
            CercaCarattereNonValido(valori);
        byte += "\r\n";
        return byte;
    }

private:
    void CercaSeparatore(const QStringList& valori) const {
        for (qsizetype i = 0; i < valori.size(); ++i) {
            const QString& v = valori.at(i);
            if (v.contains(QChar(Backup::Separatore)) || v.contains('\r') || v.contains('\n'))
                ValoreNonScrivibile(tabella, colonne.at(i), valori, "un a capo o il carattere ¦");
        }
    }
    void CercaCarattereNonValido(const QStringList& valori) const {
        for (qsizetype i = 0; i < valori.size(); ++i)
            if (!Cp1252::Rappresentabile(valori.at(i)))
                ValoreNonScrivibile(tabella, colonne.at(i), valori,
                                    "un carattere fuori da Windows-1252");
    }

    const QString tabella;
    const QList<Colonna>& colonne;
    QString testo;
    QByteArray byte;
};

int SalvaTabella(Connessione& c, FileCompleto& file, const QString& tabella, const QString& ocod,
                 const std::function<void()>& avanza) {
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    QStringList nomi;
    for (const Colonna& colonna : colonne)
        nomi << colonna.nome;
    Lettore righe(
        c, "SELECT " + nomi.join(", ") + " FROM " + tabella + Condizione(tabella) + Ordine(tabella),
        {ocod});
    RigaInCodifica riga(tabella, colonne);
    int scritte = 0;
    QStringList valori(colonne.size());
    while (righe.Avanti()) {
        for (qsizetype i = 0; i < colonne.size(); ++i)
            valori[i] = Backup::TestoValore(righe.Valore(int(i)), colonne.at(i).tipo);
        file.Scrivi(riga.Codifica(valori));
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
    RighePerTabella scritte;
    for (const QString& tabella : Backup::Tabelle())
        scritte[tabella] = SalvaTabella(c, file, tabella, ocod, avanza);
    file.Completa();
    if (avanzamento)
        avanzamento(totale, totale);
    return scritte;
}
