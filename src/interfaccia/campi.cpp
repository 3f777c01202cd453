/*
 * Helpers for the fields of detail windows. They colour a field by focus through a per-field event
 * filter. They signal errors by bringing the field into view and flashing it red around a modal
 * message, and they suppress repeats of the same error until the text changes. Bulk operations
 * clear, uppercase, trim or enable the fields that findChildren finds in a window. The focus
 * filter and the error marker are QObject children of their field, found again by object name, so
 * repeated setup adds no duplicates and both go away with the field.
 */
#include "interfaccia/campi.h"

#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "interfaccia/colori.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/testovalido.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolTip>
#include <cmath>
#include <utility>

namespace {

// Solo i colori del campo attivo: un campo disabilitato resta grigio come vuole lo stile.
void Colora(QWidget* campo, const QColor& sfondo, const QColor& testo) {
    // Only the Active and Inactive groups change, so the Disabled colours stay as the style sets
    // them.
    QPalette p = campo->palette();
    for (QPalette::ColorGroup gruppo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(gruppo, QPalette::Base, sfondo);
        p.setColor(gruppo, QPalette::Text, testo);
    }
    campo->setPalette(p);
}

QColor TestoNormale(const QWidget* campo) {
    return QApplication::palette(campo).color(QPalette::Active, QPalette::Text);
}

class FiltroFuoco : public QObject {
public:
    using QObject::QObject;
    // Always returns false, so the field still receives every focus event.
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        auto* campo = qobject_cast<QWidget*>(oggetto);
        if (!campo)
            return false;
        // Il fuoco che va a un messaggio non è un'uscita: un campo segnalato resta rosso.
        if (evento->type() == QEvent::FocusIn)
            Colora(campo, ColoreFuoco(), TestoNormale(campo));
        else if (evento->type() == QEvent::FocusOut && UscitaDalCampo(evento))
            Colora(campo, ColoreNormale(), TestoNormale(campo));
        return false;
    }
};

// Ricorda che il testo del campo è già stato segnalato, finché il testo non cambia.
class ErroreDetto : public QObject {
public:
    // Parented to the field; any text change clears the flag.
    explicit ErroreDetto(QLineEdit* campo) : QObject(campo) {
        setObjectName("ErroreDetto");
        connect(campo, &QLineEdit::textChanged, this, [this] { detto = false; });
    }
    bool detto = false;
};

} // namespace

bool UscitaDalCampo(const QEvent* evento) {
    if (evento->type() != QEvent::FocusIn && evento->type() != QEvent::FocusOut)
        return false;
    // The cast is valid because the type was checked just above.
    const Qt::FocusReason motivo = static_cast<const QFocusEvent*>(evento)->reason();
    // Activation or popup reasons mean another window took focus or gave it back; any other reason
    // counts as the user moving.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

QString DescrizioneTab(ContestoFinestre& ctx, const QString& tipo, const QString& codice) {
    // The values are bound to the placeholders. With no matching row, Fine is true and the result
    // is "".
    RecordSet rs = ctx.Db().Apri("SELECT * From DTAB where TIPO=? AND COD=?", {tipo, codice});
    return rs.Fine() ? QString("") : SenzaNull(rs.Campo("DES")).toString();
}

QString MessaggioCentrato(const QString& messaggio) {
    // Messages of 50 characters or more are returned unpadded.
    if (messaggio.size() >= 50)
        return messaggio;
    // Arrotondamento al pari delle metà, come l'originale.
    const int n = int(std::nearbyint(50.0 - messaggio.size() / 2.0));
    // The same n spaces go on both sides. For example, 10 characters gives 50 - 5 = 45, and 11
    // characters gives 44.5, which rounds to 44.
    return QString(n, ' ') + messaggio + QString(n, ' ');
}

void PortaInVista(QWidget* campo) {
    // Walks every ancestor, so nested tabs and scroll areas are all adjusted, innermost first.
    for (QWidget* sopra = campo->parentWidget(); sopra; sopra = sopra->parentWidget()) {
        if (auto* schede = qobject_cast<QTabWidget*>(sopra)) {
            for (int i = 0; i < schede->count(); ++i)
                if (schede->widget(i)->isAncestorOf(campo))
                    schede->setCurrentIndex(i);
        } else if (auto* scorrimento = qobject_cast<QScrollArea*>(sopra)) {
            scorrimento->ensureWidgetVisible(campo);
        }
    }
}

void SegnalaErrore(ContestoFinestre& ctx, QWidget* campo, const QString& messaggio) {
    // Prima il fuoco, poi il rosso: l'ingresso nel campo lo colorerebbe di giallo.
    PortaInVista(campo);
    campo->setFocus();
    Colora(campo, Qt::red, Qt::white);
    Messaggi(ctx).Informa(campo->window(), "Errore", MessaggioCentrato(messaggio), Icona::Nessuna);
    // The message box took focus, so the field takes it back. The focus colour is then set
    // explicitly, because the filter ignored the window-activation focus change.
    campo->setFocus();
    Colora(campo, ColoreFuoco(), TestoNormale(campo));
}

void SegnalaErroreUnaVolta(ContestoFinestre& ctx, QLineEdit* campo, const QString& messaggio) {
    // The marker is looked up among direct children by name and created on first use.
    auto* ricordo = campo->findChild<ErroreDetto*>("ErroreDetto", Qt::FindDirectChildrenOnly);
    if (!ricordo)
        ricordo = new ErroreDetto(campo);
    // exchange sets the flag and returns its old value, so a second call on unchanged text returns
    // before the message.
    if (std::exchange(ricordo->detto, true))
        return;
    SegnalaErrore(ctx, campo, messaggio);
}

void ControllaCampoData(ContestoFinestre& ctx, QLineEdit* campo) {
    // An empty normalized result is treated as invalid too.
    if (const std::optional<QString> data = AnalizzaData(campo->text()); data && !data->isEmpty())
        campo->setText(*data);
    else
        SegnalaErrore(ctx, campo, "Data non valida");
}

void MostraDescrizione(ContestoFinestre& ctx, QLineEdit* campo, const QString& tipo) {
    // Uppercased before the lookup, and the tooltip is cleared so an empty field keeps no stale
    // description.
    campo->setText(campo->text().toUpper());
    campo->setToolTip("");
    if (!campo->text().isEmpty())
        campo->setToolTip(DescrizioneTab(ctx, tipo, campo->text()));
}

void TogliSpaziSinistra(QWidget* finestra) {
    for (QLineEdit* c : finestra->findChildren<QLineEdit*>())
        c->setText(SenzaSpaziIniziali(c->text()));
    for (QComboBox* c : finestra->findChildren<QComboBox*>())
        if (c->isEditable())
            c->setEditText(SenzaSpaziIniziali(c->currentText()));
}

void PulisciCampi(QWidget* finestra) {
    // Line edits inside combo boxes are skipped; the combo loop below clears them.
    for (QLineEdit* c : finestra->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(c->parent()))
            c->clear();
    for (QComboBox* c : finestra->findChildren<QComboBox*>()) {
        // Index -1 leaves no item selected.
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText("");
    }
    for (QCheckBox* c : finestra->findChildren<QCheckBox*>())
        c->setChecked(false);
    for (QRadioButton* r : finestra->findChildren<QRadioButton*>()) {
        // Un gruppo esclusivo non lascia spegnere il pulsante acceso.
        QButtonGroup* gruppo = r->group();
        // The original group and button exclusivity are saved and restored after unchecking.
        const bool esclusivo = gruppo && gruppo->exclusive();
        const bool autoEsclusivo = r->autoExclusive();
        if (esclusivo)
            gruppo->setExclusive(false);
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(autoEsclusivo);
        if (esclusivo)
            gruppo->setExclusive(true);
    }
}

void MaiuscoloCampi(QWidget* finestra) {
    for (QLineEdit* c : finestra->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(c->parent()))
            c->setText(c->text().toUpper().trimmed());
}

void AbilitaCampi(QWidget* finestra, bool abilita) {
    for (QLineEdit* c : finestra->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(c->parent()))
            c->setEnabled(abilita);
    // Only radio buttons, check boxes and push buttons change; other buttons keep their state.
    for (QAbstractButton* b : finestra->findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b) ||
            qobject_cast<QPushButton*>(b))
            b->setEnabled(abilita);
}

void AzzeraCaselle(QWidget* finestra) {
    for (QCheckBox* c : finestra->findChildren<QCheckBox*>())
        c->setChecked(false);
}

void ColoriFuoco(QWidget* campo) {
    // Un filtro per campo, di proprietà del campo; una seconda chiamata non ne aggiunge.
    const QString nome = QStringLiteral("FiltroFuoco");
    // The name lookup among direct children is what prevents a second filter.
    if (!campo->findChild<QObject*>(nome, Qt::FindDirectChildrenOnly)) {
        auto* filtro = new FiltroFuoco(campo);
        filtro->setObjectName(nome);
        campo->installEventFilter(filtro);
    }
    campo->setAutoFillBackground(true);
}

void PreparaCampi(QWidget* finestra) {
    for (QLineEdit* c : finestra->findChildren<QLineEdit*>()) {
        ColoriFuoco(c);
        LimitaTesto(c);
        // Un carattere rifiutato non sparisce in silenzio: la casella lo dice.
        QObject::connect(c, &QLineEdit::inputRejected, c, [c] {
            // The tooltip appears just below the field's bottom-left corner.
            QToolTip::showText(c->mapToGlobal(QPoint(0, c->height())), CarattereRifiutato(), c);
        });
    }
}

QString CarattereRifiutato() {
    return "Carattere non ammesso in questa casella";
}

QStringList ValoriDeiCampi(std::initializer_list<QWidget*> riquadri) {
    QStringList valori;
    for (QWidget* riquadro : riquadri)
        for (QWidget* w : riquadro->findChildren<QWidget*>()) {
            if (auto* testo = qobject_cast<QLineEdit*>(w))
                valori << testo->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                valori << (b->isChecked() ? "1" : "0");
            else if (auto* elenco = qobject_cast<QComboBox*>(w); elenco && !elenco->isEditable())
                valori << elenco->currentText();
        }
    return valori;
}

void SeguiCampi(std::initializer_list<QWidget*> riquadri, QObject* contesto,
                const std::function<void()>& cambiato) {
    for (QWidget* riquadro : riquadri)
        for (QWidget* w : riquadro->findChildren<QWidget*>()) {
            if (auto* testo = qobject_cast<QLineEdit*>(w))
                QObject::connect(testo, &QLineEdit::textChanged, contesto, cambiato);
            else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                QObject::connect(b, &QAbstractButton::toggled, contesto, cambiato);
            else if (auto* elenco = qobject_cast<QComboBox*>(w))
                QObject::connect(elenco, &QComboBox::currentIndexChanged, contesto, cambiato);
        }
}
