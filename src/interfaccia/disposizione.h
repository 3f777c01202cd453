#pragma once

#include <QMap>
#include <QString>

class ListaVista;
class QSplitter;
class QWidget;

// La disposizione delle finestre di ciascun utente: misure, finestra massimizzata, divisori,
// larghezze e ordinamento delle colonne, ultime cartelle scelte. Sta nella cartella di
// configurazione dell'utente (VELTA/disposizione.ini, cartella 0700 e file 0600), mai in
// configurazione_VELTA.ini. Non è un dato: se il file non si può scrivere si lascia stare.

// Il percorso del file (sotto XDG_CONFIG_HOME, di solito ~/.config).
QString FileDisposizione();
// Toglie tutto quello che si è ricordato.
void DimenticaDisposizione();

// Finestra principale o dialogo: posto, misura e stato massimizzato (chiave: il nome
// dell'oggetto). Ripristina dice se c'era qualcosa da riprendere.
void RicordaFinestra(const QWidget* finestra);
bool RipristinaFinestra(QWidget* finestra);
// Solo la misura: i dialoghi si centrano da soli.
void RicordaMisura(const QWidget* dialogo);
bool RipristinaMisura(QWidget* dialogo);

// Le parti di un divisore (chiave: finestra e divisore); un divisore che ora ha un altro
// numero di parti resta com'è.
void RicordaDivisore(const QSplitter* divisore);
bool RipristinaDivisore(QSplitter* divisore);

// Le colonne di una lista, per titolo: una colonna che non c'è più si ignora, una nuova
// tiene la larghezza calcolata. Chiave vuota (lista o finestra senza nome): niente.
QString ChiaveLista(const ListaVista* lista);
void RicordaLarghezze(const QString& chiave, const QMap<QString, int>& twipsPerTitolo);
void RipristinaLarghezze(ListaVista* lista);
// L'ordinamento scelto con un clic sull'intestazione; si riprende solo in una lista che non
// ne ha già uno suo.
void RicordaOrdinamento(const ListaVista* lista);
void RipristinaOrdinamento(ListaVista* lista);

// L'ultima cartella di una scelta di file (la chiave è il titolo del dialogo); predefinita se
// non c'è o non esiste più.
QString UltimaCartella(const QString& chiave, const QString& predefinita = {});
void RicordaCartella(const QString& chiave, const QString& fileScelto);
