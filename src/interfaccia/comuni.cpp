#include "interfaccia/comuni.h"

#include "common/valori.h"
#include "data/recordset.h"
#include "interfaccia/campi.h"
#include "interfaccia/colori.h"

#include <QKeyEvent>
#include <QLineEdit>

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

} // namespace

void CompletaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle,
                    int tasto) {
    QLineEdit* box = caselle.comune;
    if (tipo == CasellaComune::NascitaBeneficiario &&
        (!caselle.stato || caselle.stato->text() != "IT"))
        return;
    if (tasto < Qt::Key_A || tasto > Qt::Key_Z)
        return;
    if (tipo != CasellaComune::NascitaBeneficiario)
        box->setText(SenzaSpaziIniziali(box->text()));
    if (SenzaSpaziIniziali(box->text()).isEmpty())
        return;
    const int n = box->cursorPosition();
    if (n <= 0)
        return;
    comuni.Primo();
    if (!comuni.Trova("COMUNE", RecordSet::Confronto::IniziaCon, box->text().left(n)))
        return;
    const QString nome = comuni.Campo("COMUNE").toString();
    box->setText(nome);
    if (tipo != CasellaComune::NascitaBeneficiario)
        Scrivi(caselle.provincia, comuni.Campo("PRO").toString());
    if (tipo == CasellaComune::Nascita)
        Scrivi(caselle.stato, "IT");
    box->setSelection(n, int(nome.size()) - n);
}

void VerificaComune(RecordSet& comuni, CasellaComune tipo, const CaselleComune& caselle) {
    QLineEdit* box = caselle.comune;
    SfondoNormale(box);
    box->setText(box->text().toUpper());
    if (box->text().trimmed().isEmpty() || tipo == CasellaComune::NascitaBeneficiario)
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
