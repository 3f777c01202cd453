#pragma once

#include <QString>
#include <functional>

class ContestoFinestre;
class QWidget;

// Il confine degli errori delle finestre: ogni azione che può toccare il database passa
// di qui. Un errore non ferma il programma: diventa un messaggio "Errore" in italiano
// (che cosa non è riuscito, la causa, le parole del database) e la finestra resta
// usabile. Sul server, prima dell'azione, un collegamento interrotto si riapre senza dire
// nulla. Un'azione protetta dentro un'altra lascia passare l'errore a quella più
// esterna, che lo mostra una volta sola. Restituisce vero se l'azione è riuscita.
// Con cosa vuoto il messaggio dell'errore sta da solo (è già una frase completa).
bool AzioneProtetta(ContestoFinestre& contesto, QWidget* finestra, const QString& cosa,
                    const std::function<void()>& azione, const QString& titolo = "Errore");

// Il messaggio di un errore come lo mostra AzioneProtetta (per un errore arrivato da un
// lavoro su un altro filo): causa è il messaggio dell'errore.
void MostraErrore(ContestoFinestre& contesto, QWidget* finestra, const QString& cosa, const QString& causa,
                  const QString& titolo = "Errore");
