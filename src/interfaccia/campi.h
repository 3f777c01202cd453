#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class ContestoFinestre;
class QEvent;
class QLineEdit;
class QObject;
class QWidget;

// Lavoro sui campi delle finestre di dettaglio.

// DES della riga di DTAB con quel tipo e codice, "" se non c'è.
QString DescrizioneTab(ContestoFinestre& contesto, const QString& tipo, const QString& codice);
// Il messaggio centrato come lo mostra SegnalaErrore.
QString MessaggioCentrato(const QString& messaggio);
// Il campo in vista: la sua scheda aperta, l'area che scorre portata fin lì.
void PortaInVista(QWidget* campo);
// Campo rosso con testo bianco, messaggio "Errore", poi il campo torna giallo e riprende il fuoco.
void SegnalaErrore(ContestoFinestre& contesto, QWidget* campo, const QString& messaggio);
// Come SegnalaErrore, ma una volta sola per testo: lo stesso testo, lasciato com'è, non si
// segnala di nuovo a ogni uscita dal campo; dopo un cambio del testo sì.
void SegnalaErroreUnaVolta(ContestoFinestre& contesto, QLineEdit* campo, const QString& messaggio);
// All'uscita da un campo data non vuoto: la data normalizzata, o "Data non valida".
void ControllaCampoData(ContestoFinestre& contesto, QLineEdit* campo);
// Codice in maiuscolo e sua descrizione come suggerimento; suggerimento vuoto = codice ignoto.
void MostraDescrizione(ContestoFinestre& contesto, QLineEdit* campo, const QString& tipo);

// Su tutti i campi di una finestra, anche dentro le cornici.
void TogliSpaziSinistra(QWidget* finestra);
void PulisciCampi(QWidget* finestra);
void MaiuscoloCampi(QWidget* finestra);
void AbilitaCampi(QWidget* finestra, bool abilita);
void AzzeraCaselle(QWidget* finestra);

// I valori che l'utente può cambiare nei riquadri (testi, caselline e opzioni, elenchi), in
// ordine: due letture uguali vogliono dire nessuna modifica fra l'una e l'altra.
QStringList ValoriDeiCampi(std::initializer_list<QWidget*> riquadri);
// cambiato è chiamata a ogni cambio di un campo dei riquadri.
void SeguiCampi(std::initializer_list<QWidget*> riquadri, QObject* contesto,
                const std::function<void()>& cambiato);

// Vero se l'evento di fuoco viene dall'utente che entra nel campo o ne esce, falso se
// il fuoco cambia perché si apre o si chiude un'altra finestra (un messaggio, un menu):
// i controlli all'uscita non devono ripartire mentre il loro stesso messaggio è aperto.
bool UscitaDalCampo(const QEvent* evento);

// Sfondo ColoreFuoco mentre il campo ha il fuoco, ColoreNormale fuori.
void ColoriFuoco(QWidget* campo);
// Su ogni casella di testo della finestra: colori del fuoco, solo caratteri che i file
// del programma sanno portare (Windows-1252, niente a capo né "¦") e un avviso quando un
// carattere scritto o incollato viene rifiutato.
void PreparaCampi(QWidget* finestra);
QString CarattereRifiutato();
