#pragma once

#include <QObject>

class QLineEdit;
class RecordSet;

// Le tre caselle con il nome di un comune italiano e quello che ciascuna riempie.
enum class CasellaComune {
    SedeLegale, // vOSCOM: completa comune e provincia; all'uscita provincia, CAP, "IT"
    // vONCOM: solo con lo stato vuoto o "IT" completa comune, provincia e "IT" e all'uscita
    // scrive la provincia; con uno stato estero il nome resta com'è scritto
    Nascita,
    NascitaBeneficiario // vANASCOM: completa solo se lo stato è "IT"; all'uscita nulla
};

struct CaselleComune {
    QLineEdit* comune = nullptr;
    QLineEdit* provincia = nullptr;
    QLineEdit* cap = nullptr;
    QLineEdit* stato = nullptr; // per la nascita: lo stato che abilita il completamento
};

// Al rilascio di un tasto: completa il nome con il primo comune che comincia con ciò che
// precede il cursore e seleziona la parte aggiunta. Con il cursore in mezzo al nome il
// cursore resta dov'è e il nome cambia solo con un comune che continua tutto il testo.
// Con del testo selezionato (Ctrl+A) non fa nulla.
void CompletaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle, int tasto);
// All'uscita: maiuscolo e, se il nome esiste, le caselle collegate.
void VerificaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle);

// Collega le due funzioni agli eventi della casella del comune.
class CompletamentoComune : public QObject {
public:
    CompletamentoComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle);
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    RecordSet& comuni;
    CasellaComune tipo;
    CaselleComune caselle;
};
