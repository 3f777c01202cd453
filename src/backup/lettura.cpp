#include "backup/lettura.h"

#include "backup/formato.h"
#include "common/cp1252.h"
#include "data/errore.h"
#include "data/spiegaerrore.h"

#include <QHash>

namespace {

constexpr int ProblemiMostrati = 20;

// I problemi del file, ciascuno con la sua riga; dopo i primi si contano soltanto.
class Problemi {
public:
    void Aggiungi(const RigaBackup& riga, const QString& testo) {
        if (elenco.size() < ProblemiMostrati)
            elenco << QString("riga %1%2: %3")
                          .arg(riga.numero)
                          .arg(riga.tabella.isEmpty() ? QString() : " (" + riga.tabella + ")")
                          .arg(testo);
        ++totale;
    }
    bool Vuoto() const { return totale == 0; }
    QString Testo() const {
        QString t = "Il file indicato non può essere ripristinato:\n" + elenco.join("\n");
        if (totale > elenco.size())
            t += QString("\n... e altri %1 problemi").arg(totale - elenco.size());
        return t + "\nIl database non è stato modificato. Operazione annullata";
    }

private:
    QStringList elenco;
    qint64 totale = 0;
};

// Il codice del soggetto a cui la riga appartiene: OCOD, o COD nella tabella dei codici.
QString SoggettoDellaRiga(const RigaBackup& riga) {
    return riga.valori.value(riga.tabella == "DTAB" ? 1 : 0);
}

void ControllaValori(const RigaBackup& riga, Problemi& problemi) {
    const QList<Colonna>& colonne = Backup::Colonne(riga.tabella);
    for (qsizetype i = 0; i < colonne.size(); ++i) {
        QString problema;
        if (!Backup::ValoreDaTesto(riga.valori.at(i), colonne.at(i), &problema).isValid())
            problemi.Aggiungi(riga, "colonna " + colonne.at(i).nome + ": " + problema);
    }
}

class Controllo {
public:
    Controllo(const RigaBackup& intestazione, ContenutoBackup& contenuto) : c(contenuto) {
        c.ocod = intestazione.valori.value(0);
        c.secondo = intestazione.valori.value(1);
        c.nome = intestazione.valori.value(2).trimmed();
        if (c.nome.isEmpty())
            c.nome = (intestazione.valori.value(4) + " " + intestazione.valori.value(5)).trimmed();
        if (!Backup::CodiceUsabileNelNome(c.ocod))
            problemi.Aggiungi(intestazione, "il codice del soggetto «" + c.ocod +
                                                "» non può stare nel nome di un file");
    }

    void Riga(const RigaBackup& riga, bool prima) {
        if (!Backup::Tabelle().contains(riga.tabella)) {
            problemi.Aggiungi(riga, "«" + riga.tabella +
                                        "» non è una tabella del backup (DOPE, DANA, DSTO, DTAB)");
            return;
        }
        const qsizetype attesi = Backup::Colonne(riga.tabella).size();
        if (riga.valori.size() != attesi) {
            problemi.Aggiungi(
                riga, QString("%1 valori invece di %2").arg(riga.valori.size()).arg(attesi));
            return;
        }
        if (riga.tabella == "DOPE" && !prima)
            problemi.Aggiungi(riga, "una seconda riga del soggetto obbligato");
        if (SoggettoDellaRiga(riga) != c.ocod)
            problemi.Aggiungi(riga, "la riga è del soggetto «" + SoggettoDellaRiga(riga) +
                                        "», non di «" + c.ocod + "» della prima riga");
        ControllaValori(riga, problemi);
        if (riga.tabella == "DANA")
            ControllaProgressivo(riga);
        c.righe[riga.tabella] += 1;
        ++c.totaleRighe;
    }

    Problemi problemi;

private:
    void ControllaProgressivo(const RigaBackup& riga) {
        const int aprog = riga.valori.at(1).trimmed().toInt();
        const auto precedente = progressivi.constFind(aprog);
        if (precedente != progressivi.constEnd())
            problemi.Aggiungi(riga, QString("il numero progressivo %1 compare già alla riga %2")
                                        .arg(aprog)
                                        .arg(*precedente));
        else
            progressivi.insert(aprog, riga.numero);
    }

    ContenutoBackup& c;
    QHash<int, qint64> progressivi;
};

bool Vuota(const QString& riga) {
    for (QChar c : riga)
        if (!c.isSpace())
            return false;
    return true;
}

bool Intestazione(const QString& riga) {
    const QString dope = "DOPE";
    for (QChar s : {QChar(Backup::Separatore), QChar(Backup::SeparatoreVecchio)})
        if (riga.startsWith(s + dope + s))
            return true;
    return false;
}

} // namespace

LettoreBackup::LettoreBackup(const QString& percorso) : file(percorso) {
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
}

bool LettoreBackup::Avanti(RigaBackup& riga) {
    while (!file.atEnd()) {
        QByteArray byte = file.readLine();
        ++numero;
        while (byte.endsWith('\n') || byte.endsWith('\r'))
            byte.chop(1);
        const QString testo = Cp1252::Decodifica(byte);
        if (Vuota(testo))
            continue;
        riga.numero = numero;
        riga.valori = testo.split(testo.at(0));
        riga.tabella = riga.valori.value(1);
        riga.valori.remove(0, qMin<qsizetype>(2, riga.valori.size()));
        return true;
    }
    if (file.error() != QFileDevice::NoError)
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", file.fileName(), file.errorString()));
    return false;
}

VerificaBackup VerificaFileBackup(const QString& percorso, const AvanzamentoBackup& avanzamento) {
    VerificaBackup v;
    try {
        QFile primo(percorso);
        if (!primo.open(QIODevice::ReadOnly))
            throw ErroreVelta(
                SpiegaErroreFile("Impossibile leggere il file", percorso, primo.errorString()));
        const QString intestazione = Cp1252::Decodifica(primo.readLine());
        if (intestazione.isEmpty()) {
            v.messaggio = "Il file " + percorso + " è vuoto.";
            return v;
        }
        if (!Intestazione(intestazione)) {
            v.esito = VerificaBackup::Esito::NonBackup;
            v.messaggio = TestoNonBackup;
            return v;
        }
        LettoreBackup lettore(percorso);
        RigaBackup riga;
        lettore.Avanti(riga);
        Controllo controllo(riga, v.contenuto);
        controllo.Riga(riga, true);
        while (lettore.Avanti(riga)) {
            controllo.Riga(riga, false);
            if (avanzamento && riga.numero % 1000 == 0)
                avanzamento(lettore.Letti(), lettore.Dimensione());
        }
        v.esito = controllo.problemi.Vuoto() ? VerificaBackup::Esito::Valido
                                             : VerificaBackup::Esito::Difettoso;
        if (!controllo.problemi.Vuoto())
            v.messaggio = controllo.problemi.Testo();
    } catch (const ErroreVelta& e) {
        v.esito = VerificaBackup::Esito::Illeggibile;
        v.messaggio = e.messaggio();
    }
    return v;
}
