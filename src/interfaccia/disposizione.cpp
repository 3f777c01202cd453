/*
 * Saves and restores each user's window layout in an INI file under the generic configuration
 * location. Every write goes through Scrivi, which first restricts the folder and file to their
 * owner and quietly gives up if that fails. Each read opens a new QSettings and gets an empty
 * value when nothing is stored. Keys are grouped by kind (finestre, dialoghi, divisori, liste,
 * cartelle). Splitters and lists are also keyed by the enclosing window's name, so widgets or
 * windows without an object name are never remembered.
 */
#include "interfaccia/disposizione.h"

#include "elenchi/caricamento.h"
#include "interfaccia/finestraarchivio.h"
#include "interfaccia/listavista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr QFile::Permissions SoloUtente = QFile::ReadOwner | QFile::WriteOwner;

QString CartellaDisposizione() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/VELTA";
}

// La cartella 0700 e il file 0600 prima che QSettings ci scriva: il salvataggio di QSettings
// tiene i permessi del file che c'è già.
bool PreparaFile() {
    const QString cartella = CartellaDisposizione();
    // Owner read, write and execute (0700); the execute bit lets the owner enter the folder.
    if (!QDir().mkpath(cartella) || !QFile::setPermissions(cartella, SoloUtente | QFile::ExeOwner))
        return false;
    QFile file(FileDisposizione());
    // NewOnly creates the file with the given permissions; an existing file keeps its own until
    // the next line.
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, SoloUtente))
        return false;
    // Runs before every write, so a file whose mode was changed elsewhere goes back to 0600.
    return QFile::setPermissions(FileDisposizione(), SoloUtente);
}

// Il file si apre a ogni lettura o scrittura: è piccolo, e così vale sempre la cartella di
// configurazione di adesso (le prove ne danno una propria).
QVariant Leggi(const QString& chiave) {
    return QSettings(FileDisposizione(), QSettings::IniFormat).value(chiave);
}

void Scrivi(const std::function<void(QSettings&)>& scrittura) {
    if (!PreparaFile())
        return;
    QSettings impostazioni(FileDisposizione(), QSettings::IniFormat);
    scrittura(impostazioni);
    // sync writes the file now instead of waiting for destruction.
    impostazioni.sync();
}

void Scrivi(const QString& chiave, const QVariant& valore) {
    Scrivi([&](QSettings& s) { s.setValue(chiave, valore); });
}

// Titoli e nomi di dialoghi diventano chiavi senza "/" né "\".
QString Chiave(const QString& testo) {
    // Percent-encoding escapes everything but letters, digits and "-._~"; "Apri file/CSV" becomes
    // "Apri%20file%2FCSV", so it makes no subgroup.
    return QString::fromLatin1(QUrl::toPercentEncoding(testo));
}

// La finestra a cui appartiene un controllo: la finestra d'archivio dentro la principale,
// altrimenti la finestra vera e propria.
QString NomeFinestra(const QWidget* w) {
    // Walks up the parents: the first top-level window or archive window gives the name, which may
    // be empty and then means no key.
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const FinestraArchivio*>(w))
            return w->objectName();
    return {};
}

QString ChiaveDivisore(const QSplitter* divisore) {
    const QString finestra = NomeFinestra(divisore);
    if (finestra.isEmpty() || divisore->objectName().isEmpty())
        return {};
    return "divisori/" + finestra + "/" + divisore->objectName();
}

int Colonna(const ListaVista* lista, const QString& titolo) {
    // Column 0 is never matched; the first column with that title wins, and -1 means none.
    for (int c = 1; c < lista->Colonne(); ++c)
        if (lista->Titolo(c) == titolo)
            return c;
    return -1;
}

} // namespace

QString FileDisposizione() {
    return CartellaDisposizione() + "/disposizione.ini";
}

void DimenticaDisposizione() {
    // Without a file there is nothing to forget, so no folder or file is created just to be
    // cleared.
    if (!QFileInfo::exists(FileDisposizione()))
        return;
    Scrivi([](QSettings& s) { s.clear(); });
}

void RicordaFinestra(const QWidget* finestra) {
    if (!finestra->objectName().isEmpty())
        Scrivi("finestre/" + finestra->objectName(), finestra->saveGeometry());
}

bool RipristinaFinestra(QWidget* finestra) {
    const QByteArray geometria = Leggi("finestre/" + finestra->objectName()).toByteArray();
    // False when the window has no name, nothing is stored, or Qt rejects the stored geometry.
    return !finestra->objectName().isEmpty() && !geometria.isEmpty() &&
           finestra->restoreGeometry(geometria);
}

void RicordaMisura(const QWidget* dialogo) {
    if (!dialogo->objectName().isEmpty())
        Scrivi("dialoghi/" + dialogo->objectName(), dialogo->size());
}

// Mai più grande dello schermo di adesso, che può essere un altro.
bool RipristinaMisura(QWidget* dialogo) {
    QSize misura = Leggi("dialoghi/" + dialogo->objectName()).toSize();
    // A missing value converts to an invalid QSize, so nothing stored means false.
    if (dialogo->objectName().isEmpty() || !misura.isValid())
        return false;
    if (const QScreen* schermo = dialogo->screen())
        misura = misura.boundedTo(schermo->availableGeometry().size());
    dialogo->resize(misura);
    return true;
}

void RicordaDivisore(const QSplitter* divisore) {
    const QString chiave = ChiaveDivisore(divisore);
    if (chiave.isEmpty())
        return;
    QVariantList parti;
    for (int parte : divisore->sizes())
        parti << parte;
    // The part sizes are stored as a list in the splitter's order.
    Scrivi(chiave, parti);
}

bool RipristinaDivisore(QSplitter* divisore) {
    const QString chiave = ChiaveDivisore(divisore);
    if (chiave.isEmpty())
        return false;
    const QVariantList ricordate = Leggi(chiave).toList();
    // A stored list of a different length, or nothing stored, leaves the splitter alone.
    if (ricordate.size() != divisore->count())
        return false;
    QList<int> parti;
    for (const QVariant& parte : ricordate)
        parti << parte.toInt();
    divisore->setSizes(parti);
    return true;
}

QString ChiaveLista(const ListaVista* lista) {
    const QString finestra = NomeFinestra(lista);
    if (finestra.isEmpty() || lista->objectName().isEmpty())
        return {};
    return "liste/" + finestra + "/" + lista->objectName();
}

void RicordaLarghezze(const QString& chiave, const QMap<QString, int>& twipsPerTitolo) {
    // An empty key or an empty map writes nothing; stored titles missing from the map keep their
    // old values.
    if (chiave.isEmpty() || twipsPerTitolo.isEmpty())
        return;
    Scrivi([&](QSettings& s) {
        s.beginGroup(chiave + "/larghezze");
        for (auto i = twipsPerTitolo.begin(); i != twipsPerTitolo.end(); ++i)
            s.setValue(Chiave(i.key()), i.value());
        s.endGroup();
    });
}

// Le colonne nascoste restano nascoste; una colonna stretta fino a sparire non si riprende.
void RipristinaLarghezze(ListaVista* lista) {
    const QString chiave = ChiaveLista(lista);
    if (chiave.isEmpty())
        return;
    // One QSettings stays open inside the group for the whole loop, instead of a new one for each
    // column through Leggi.
    QSettings impostazioni(FileDisposizione(), QSettings::IniFormat);
    impostazioni.beginGroup(chiave + "/larghezze");
    for (int c = 1; c < lista->Colonne(); ++c) {
        const QString titolo = lista->Titolo(c);
        const int twips = impostazioni.value(Chiave(titolo)).toInt();
        // A missing title reads as 0, so anything under 100 twips is skipped. Columns that
        // ColonnaNascosta reports as hidden keep their current width.
        if (twips >= 100 && !ColonnaNascosta(titolo))
            lista->ImpostaLarghezza(c, twips);
    }
}

void RicordaOrdinamento(const ListaVista* lista) {
    const QString chiave = ChiaveLista(lista);
    // An unsorted list saves nothing, so an earlier saved sort stays.
    if (chiave.isEmpty() || !lista->ordinata)
        return;
    Scrivi([&](QSettings& s) {
        // Saved by title, not index, so the sort follows the column if the columns move.
        s.setValue(chiave + "/ordinamento", lista->Titolo(lista->chiaveOrdinamento));
        s.setValue(chiave + "/discendente", lista->ordine == Qt::DescendingOrder);
    });
}

// La freccia sull'intestazione come dopo il clic, così il clic seguente inverte l'ordine.
void RipristinaOrdinamento(ListaVista* lista) {
    const QString chiave = ChiaveLista(lista);
    // A list that already has its own sort keeps it.
    if (chiave.isEmpty() || lista->ordinata)
        return;
    const int colonna = Colonna(lista, Leggi(chiave + "/ordinamento").toString());
    // A saved title that is no longer a column, or no saved sort, does nothing.
    if (colonna < 0)
        return;
    const bool discendente = Leggi(chiave + "/discendente").toBool();
    lista->ordinata = true;
    lista->chiaveOrdinamento = colonna;
    lista->ordine = discendente ? Qt::DescendingOrder : Qt::AscendingOrder;
    lista->modello()->ImpostaIconaIntestazione(colonna, discendente ? "ZA" : "AZ");
    // colonnaOrdinata holds the column plus one, unlike chiaveOrdinamento.
    lista->colonnaOrdinata = colonna + 1;
}

QString UltimaCartella(const QString& chiave, const QString& predefinita) {
    const QString cartella = Leggi("cartelle/" + Chiave(chiave)).toString();
    // The stored folder must still exist as a directory; otherwise predefinita is returned.
    return !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella : predefinita;
}

void RicordaCartella(const QString& chiave, const QString& fileScelto) {
    if (!fileScelto.isEmpty())
        Scrivi("cartelle/" + Chiave(chiave), QFileInfo(fileScelto).absolutePath());
}
