/*
 * Checks a backup file row by row and reports every problem, without ever touching the database.
 * VerificaFileBackup first reads the first line on its own to recognise the header, then reads the
 * file again from the start through LettoreBackup. LettoreBackup decodes each line from
 * Windows-1252, skips blank lines and splits the rest into table and values. Controllo passes each
 * row to ControlloRighe, adds the defects to Problemi and counts the rows of each table in
 * ContenutoBackup. ControlloRighe keeps state across calls (the subject code of the first row, the
 * keys already seen and the IDFUNI counter row), so rows must reach it in file order.
 */
#include "backup/lettura.h"

#include "backup/formato.h"
#include "base/cp1252.h"
#include "base/errore.h"
#include "base/spiegaerrore.h"
#include "regole/colonnebeneficiario.h"

#include <algorithm>
#include <utility>

namespace {

// Only this many messages are kept in full; Aggiungi still counts every later problem in totale.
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
        // With 25 problems the text lists the first 20 and ends with "... e altri 5 problemi".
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
    // value() gives an empty string when the row is too short, so a short row yields an empty code
    // here instead of failing.
    return riga.valori.value(riga.tabella == "DTAB" ? 1 : 0);
}

// La colonna dell'anno nelle righe dello storico.
qsizetype ColonnaAnno() {
    // The position is looked up once and kept for every later row.
    static const qsizetype colonna = ColonneBeneficiario::Posizione("UCANNO");
    return colonna;
}

class Controllo {
public:
    // Reads the header row with value(), so missing columns become empty strings. When column 2 is
    // blank, the name is built from columns 4 and 5 joined by a space.
    Controllo(const RigaBackup& intestazione, ContenutoBackup& contenuto) : c(contenuto) {
        c.ocod = intestazione.valori.value(0);
        c.secondo = intestazione.valori.value(1);
        c.nome = intestazione.valori.value(2).trimmed();
        if (c.nome.isEmpty())
            c.nome = (intestazione.valori.value(4) + " " + intestazione.valori.value(5)).trimmed();
    }

    // A defect with a column index gets that column's name as a prefix. Rows of tables outside the
    // backup (empty column list) are not counted, but rows of known tables are counted even when
    // they have defects.
    void Riga(const RigaBackup& riga) {
        const QList<Colonna>& colonne = Backup::Colonne(riga.tabella);
        for (const DifettoRiga& d : righe.Riga(riga))
            problemi.Aggiungi(riga, d.colonna < 0
                                        ? d.testo
                                        : "colonna " + colonne.at(d.colonna).nome + ": " + d.testo);
        if (colonne.isEmpty())
            return;
        c.righe[riga.tabella] += 1;
        ++c.totaleRighe;
    }

    Problemi problemi;

private:
    ContenutoBackup& c;
    ControlloRighe righe;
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

// L'anno di una riga dello storico in 64 bit (si veda ChiaveStorico).
quint64 AnnoInBit(QStringView anno) {
    // Each of the four UTF-16 units takes 16 bits, the first in the highest bits, and a shorter
    // year is padded with zeros on the right. For example "199" becomes 0x0031003900390000, which
    // is below "1990", as it is between the two texts.
    Q_ASSERT(anno.size() <= 4);
    quint64 bit = 0;
    for (qsizetype i = 0; i < 4; ++i)
        bit = bit << 16 | (i < anno.size() ? anno.at(i).unicode() : 0);
    return bit;
}

// Il numero progressivo che il ripristino scriverebbe.
int Progressivo(const RigaBackup& riga, const QList<Colonna>& colonne) {
    QString problema;
    // A value that cannot be read gives 0 from toInt; Ripetizioni only calls this for rows with no
    // other defect.
    static const int aprog = ColonneBeneficiario::Posizione("APROG");
    return Backup::ValoreDaTesto(riga.valori.at(aprog), colonne.at(aprog), &problema).toInt();
}

} // namespace

QList<DifettoRiga> ControlloRighe::Riga(const RigaBackup& riga) {
    QList<DifettoRiga> difetti;
    // std::exchange makes primaRiga true only on the first call. The subject code is taken from
    // that row whatever its table, even if the row is rejected.
    const bool primaRiga = std::exchange(prima, false);
    if (primaRiga) {
        ocod = SoggettoDellaRiga(riga);
        if (!Backup::CodiceUsabileNelNome(ocod))
            difetti.append(
                {-1, "il codice del soggetto «" + ocod + "» non può stare nel nome di un file"});
    }
    // The row stops here, because the column list of an unknown table is empty and the checks
    // below would have nothing to compare with.
    if (!Backup::Tabelle().contains(riga.tabella)) {
        difetti.append(
            {-1, "«" + riga.tabella + "» non è una tabella del backup (DOPE, DANA, DSTO, DTAB)"});
        return difetti;
    }
    const QList<Colonna>& colonne = Backup::Colonne(riga.tabella);
    // The row stops here, because the value checks below pair values with columns by index.
    if (riga.valori.size() != colonne.size()) {
        difetti.append(
            {-1, QString("%1 valori invece di %2").arg(riga.valori.size()).arg(colonne.size())});
        return difetti;
    }
    // DOPE is accepted only as the first row. Whether the file actually begins with DOPE is
    // checked by VerificaFileBackup.
    if (riga.tabella == "DOPE" && !primaRiga)
        difetti.append({-1, "una seconda riga del soggetto obbligato"});
    if (SoggettoDellaRiga(riga) != ocod)
        difetti.append({-1, "la riga è del soggetto «" + SoggettoDellaRiga(riga) + "», non di «" +
                                ocod + "» della prima riga"});
    QString problema;
    // Each rejected value gets its own defect: the search starts again just after the last
    // rejected position until it returns -1.
    for (qsizetype i = Backup::ValoreRifiutato(riga.valori, colonne, 0, &problema); i >= 0;
         i = Backup::ValoreRifiutato(riga.valori, colonne, i + 1, &problema))
        difetti.append({i, problema});
    // Le chiavi ripetute si cercano fra le righe che per il resto vanno bene.
    if (difetti.isEmpty())
        Ripetizioni(riga, colonne, difetti);
    return difetti;
}

bool ControlloRighe::BeneficiarioAccettato(const QString& tabella, qint64 numero,
                                           QStringView soggetto, int aprog, QStringView anno) {
    // Before the first row ocod is not set yet, so nothing is accepted. A row of another subject
    // goes to Riga so that Riga can explain the mismatch.
    if (prima || soggetto != ocod)
        return false;
    // Una chiave ripetuta non si prende: Riga la ritrova e dice dove compariva.
    if (tabella == u"DANA")
        return progressivi.Vista(aprog, numero) == 0;
    // A year longer than four characters does not fit AnnoInBit, so the row is left to Riga.
    return tabella == u"DSTO" && anno.size() <= 4 &&
           storico.Vista({aprog, AnnoInBit(anno)}, numero) == 0;
}

// Hash keys are inserted only when they are below the last key of the list. The list only grows
// with larger keys, so every hash key stays below its last element, and a key greater than that
// last element is in neither container.
template <typename Chiave>
qint64 ControlloRighe::ChiaviViste<Chiave>::Vista(const Chiave& chiave, qint64 riga) {
    // Una chiave dell'hash è minore di una dell'elenco già al suo arrivo: una chiave più grande
    // dell'ultima dell'elenco è nuova.
    if (ordinate.isEmpty() || ordinate.constLast().first < chiave) {
        ordinate.append({chiave, riga});
        return 0;
    }
    // Here the key is at most the last key of the list, so lower_bound always finds an element and
    // it can be dereferenced.
    const auto it =
        std::lower_bound(ordinate.cbegin(), ordinate.cend(), chiave,
                         [](const auto& vista, const Chiave& c) { return vista.first < c; });
    // An equal key returns the row that gave it first; the current row is not recorded.
    if (it->first == chiave)
        return it->second;
    if (const auto altra = sparse.constFind(chiave); altra != sparse.constEnd())
        return altra.value();
    // A new key that arrives out of order: a file not written in ascending order ends up here.
    sparse.insert(chiave, riga);
    return 0;
}

// Una riga che ripete la chiave di una precedente: il ripristino la scriverebbe due volte.
void ControlloRighe::Ripetizioni(const RigaBackup& riga, const QList<Colonna>& colonne,
                                 QList<DifettoRiga>& difetti) {
    if (riga.tabella == "DANA") {
        const int aprog = Progressivo(riga, colonne);
        if (const qint64 precedente = progressivi.Vista(aprog, riga.numero))
            difetti.append({-1, QString("il numero progressivo %1 compare già alla riga %2")
                                    .arg(aprog)
                                    .arg(precedente)});
    } else if (riga.tabella == "DSTO") {
        const int aprog = Progressivo(riga, colonne);
        const QString& anno = riga.valori.at(ColonnaAnno());
        if (const qint64 precedente = storico.Vista({aprog, AnnoInBit(anno)}, riga.numero))
            difetti.append({-1, QString("il beneficiario %1 dell'anno %2 compare già alla riga %3")
                                    .arg(aprog)
                                    .arg(anno)
                                    .arg(precedente)});
    } else if (riga.tabella == "DTAB" && riga.valori.at(0) == "IDFUNI") {
        // The row number of the first IDFUNI row is stored here. Zero means none has been seen
        // yet, since row numbers start from 1.
        if (contatore != 0)
            difetti.append(
                {-1, QString("il contatore degli identificativi compare già alla riga %1")
                         .arg(contatore)});
        else
            contatore = riga.numero;
    }
}

LettoreBackup::LettoreBackup(const QString& percorso) : file(percorso) {
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
}

// La riga divisa al suo primo carattere: la tabella, poi i valori. Come QString::split, ma i
// testi dei valori riusano lo spazio di quelli della riga prima: le righe sono centinaia di
// migliaia, i valori decine per riga.
void LettoreBackup::Dividi(const QString& testo, RigaBackup& riga) {
    // The first character is taken as the separator, so files with "¦" and files with "#" split
    // the same way. Avanti never passes an empty text. Example: "¦DANA¦a¦¦b" gives the table
    // "DANA" and the values {"a", "", "b"}.
    const QChar separatore = testo.at(0);
    qsizetype campo = 0, inizio = 1;
    for (qsizetype fine = 1;; ++fine) {
        if (fine < testo.size() && testo.at(fine) != separatore)
            continue;
        const QStringView valore = QStringView(testo).sliced(inizio, fine - inizio);
        if (campo == 0) {
            riga.tabella = valore.toString();
        } else {
            // valori is reused from one row to the next and grows only when this row has more
            // fields.
            if (riga.valori.size() < campo)
                riga.valori.emplace_back();
            QString& v = riga.valori[campo - 1];
            // Resizing the existing string and copying into it can reuse the memory the same field
            // had in the previous row.
            v.resize(valore.size());
            std::copy(valore.begin(), valore.end(), v.begin());
        }
        ++campo;
        inizio = fine + 1;
        if (fine >= testo.size())
            break;
    }
    // Drops leftover values when the previous row had more fields than this one.
    riga.valori.resize(qMax<qsizetype>(0, campo - 1));
}

void LettoreBackup::Riprendi(qint64 inizio, qint64 numero) {
    if (!file.seek(inizio))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", file.fileName(), file.errorString()));
    // One less than the given number, because Avanti increments numero before assigning it to the
    // row.
    this->numero = numero - 1;
}

bool LettoreBackup::Avanti(RigaBackup& riga) {
    while (!file.atEnd()) {
        const qint64 inizio = file.pos();
        // Blank lines are counted too, so riga.numero matches the line number in the file. Line
        // terminators are removed even when repeated.
        QByteArray byte = file.readLine();
        ++numero;
        while (byte.endsWith('\n') || byte.endsWith('\r'))
            byte.chop(1);
        const QString testo = Cp1252::Decodifica(byte);
        if (Vuota(testo))
            continue;
        riga.numero = numero;
        riga.inizio = inizio;
        Dividi(testo, riga);
        return true;
    }
    // atEnd can also be reached because of a read error, so the error is checked before reporting
    // the normal end of the file.
    if (file.error() != QFileDevice::NoError)
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", file.fileName(), file.errorString()));
    return false;
}

VerificaBackup VerificaFileBackup(const QString& percorso, const AvanzamentoBackup& avanzamento,
                                  const RigaControllata& ogniRiga) {
    VerificaBackup v;
    try {
        QFile primo(percorso);
        if (!primo.open(QIODevice::ReadOnly))
            throw ErroreVelta(
                SpiegaErroreFile("Impossibile leggere il file", percorso, primo.errorString()));
        // When the first read returns nothing, esito stays at its default, Illeggibile, with the
        // "vuoto" message. A first line that contains only a newline is not empty and is reported
        // as NonBackup instead.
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
        // The first line is known to start with a separator followed by DOPE, so it is not blank
        // and this call returns it.
        lettore.Avanti(riga);
        Controllo controllo(riga, v.contenuto);
        controllo.Riga(riga);
        if (ogniRiga)
            ogniRiga(riga, controllo.problemi.Vuoto());
        while (lettore.Avanti(riga)) {
            controllo.Riga(riga);
            if (ogniRiga)
                ogniRiga(riga, controllo.problemi.Vuoto());
            // Progress is reported only for rows whose line number is a multiple of 1000; if that
            // line is blank, no report is made for it.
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
