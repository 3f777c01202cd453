#include "interfaccia/comuni.h"

#include "base/valori.h"
#include "dati/recordset.h"
#include "interfaccia/campi.h"
#include "interfaccia/colori.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

void Scrivi(QLineEdit* casella, const QString& testo) {
    if (casella)
        casella->setText(testo);
}

void SfondoNormale(QLineEdit* casella) {
    QPalette p = casella->palette();
    p.setColor(QPalette::Active, QPalette::Base, ColoreNormale());
    p.setColor(QPalette::Inactive, QPalette::Base, ColoreNormale());
    casella->setPalette(p);
}

// Il nome si cerca fra i comuni italiani solo se lo stato lo permette: per la nascita del
// beneficiario lo stato "IT", per quella del soggetto lo stato vuoto o "IT".
bool ComuneItaliano(CasellaComune tipo, const CaselleComune& caselle) {
    const QString stato = caselle.stato ? caselle.stato->text() : QString();
    switch (tipo) {
    case CasellaComune::SedeLegale:
        return true;
    case CasellaComune::Nascita:
        return stato.trimmed().isEmpty() || stato == "IT";
    case CasellaComune::NascitaBeneficiario:
        return stato == "IT";
    }
    return false;
}

// Toglie gli spazi iniziali lasciando il cursore dopo la stessa lettera.
void TogliSpaziIniziali(QLineEdit* box) {
    const QString senza = SenzaSpaziIniziali(box->text());
    const int tolti = int(box->text().size() - senza.size());
    if (tolti == 0)
        return;
    const int cursore = std::max(0, box->cursorPosition() - tolti);
    box->setText(senza);
    box->setCursorPosition(cursore);
}

} // namespace

void CompletaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle,
                    int tasto) {
    QLineEdit* box = caselle.comune;
    if (!ComuneItaliano(tipo, caselle) || tasto < Qt::Key_A || tasto > Qt::Key_Z)
        return;
    // Con del testo selezionato il tasto non ha scritto nulla (Ctrl+A): la selezione resta,
    // e la lettera che segue la sostituisce.
    if (box->hasSelectedText())
        return;
    if (tipo != CasellaComune::NascitaBeneficiario)
        TogliSpaziIniziali(box);
    const QString testo = box->text();
    const int n = box->cursorPosition();
    if (SenzaSpaziIniziali(testo).isEmpty() || n <= 0)
        return;
    comuni.Primo();
    if (!comuni.Trova("COMUNE", RecordSet::Confronto::IniziaCon, testo.left(n)))
        return;
    const QString nome = comuni.Campo("COMUNE").toString();
    // In mezzo al nome le lettere dopo il cursore restano: vale solo un comune che le ha.
    const bool inFondo = n == testo.size();
    if (!inFondo && !nome.startsWith(testo, Qt::CaseInsensitive))
        return;
    box->setText(nome);
    if (tipo != CasellaComune::NascitaBeneficiario)
        Scrivi(caselle.provincia, comuni.Campo("PRO").toString());
    if (tipo == CasellaComune::Nascita)
        Scrivi(caselle.stato, "IT");
    if (inFondo)
        box->setSelection(n, int(nome.size()) - n);
    else
        box->setCursorPosition(n);
}

void VerificaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle) {
    QLineEdit* box = caselle.comune;
    SfondoNormale(box);
    box->setText(box->text().toUpper());
    if (box->text().trimmed().isEmpty() || tipo == CasellaComune::NascitaBeneficiario ||
        !ComuneItaliano(tipo, caselle))
        return;
    comuni.Primo();
    if (!comuni.Trova("COMUNE", RecordSet::Confronto::Uguale, box->text()))
        return;
    Scrivi(caselle.provincia, comuni.Campo("PRO").toString());
    if (tipo == CasellaComune::SedeLegale) {
        Scrivi(caselle.cap, comuni.Campo("CAP").toString());
        Scrivi(caselle.stato, "IT");
    }
}

CompletamentoComune::CompletamentoComune(RecordSet& rs, CasellaComune t, const CaselleComune& c)
    : QObject(c.comune), comuni(rs), tipo(t), caselle(c) {
    caselle.comune->installEventFilter(this);
}

bool CompletamentoComune::eventFilter(QObject*, QEvent* evento) {
    if (evento->type() == QEvent::KeyRelease)
        CompletaComune(comuni, tipo, caselle, static_cast<QKeyEvent*>(evento)->key());
    else if (evento->type() == QEvent::FocusOut && UscitaDalCampo(evento))
        VerificaComune(comuni, tipo, caselle);
    return false;
}
