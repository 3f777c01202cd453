/*
 * Shows version, release and the contacts of the two offices, read from the "contatti" section of
 * the configuration. An office row is hidden when it has neither phone nor address, and the
 * "Contatti" heading is hidden when both offices are. The dialog filters the events of the two
 * address labels. A mouse release on one of them calls ScriviA, which opens a mail with the
 * subject given by Oggetto.
 */
#include "principale/fver.h"
#include "interfaccia/moduli.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "avvio/dichiarazioni.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/twips.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

namespace {

// I contatti si leggono dalla sezione "contatti" della configurazione; "" se non ci sono.
QString Contatto(const ContestoFinestre& ctx, const char* chiave) {
    // The configuration is read again on each call, four times while the dialog is built. trimmed
    // makes a blank value count as missing.
    return LeggiIni(CartellaProgramma(ctx.programma.cartella).Configurazione(), "contatti", chiave)
        .trimmed();
}

// Un ufficio si mostra solo con i contatti che ha; senza nessuno, non si mostra. Dice se si
// vede.
bool MostraUfficio(QLabel* ufficio, QLabel* telefono, QLabel* indirizzo) {
    // isVisibleTo on the parent is used instead of isVisible because the dialog is not shown yet
    // in the constructor, where isVisible would be false for every label.
    telefono->setVisible(!telefono->text().isEmpty());
    indirizzo->setVisible(!indirizzo->text().isEmpty());
    ufficio->setVisible(telefono->isVisibleTo(ufficio->parentWidget()) ||
                        indirizzo->isVisibleTo(ufficio->parentWidget()));
    return ufficio->isVisibleTo(ufficio->parentWidget());
}

// Styled like a link, with the hand cursor; the click itself is handled by FVer::eventFilter.
QLabel* Indirizzo(const QString& testo, QWidget* padre) {
    auto* e = new QLabel(testo, padre);
    e->setStyleSheet("color: blue; font-weight: bold; font-style: italic; "
                     "text-decoration: underline;");
    e->setCursor(Qt::PointingHandCursor);
    return e;
}

} // namespace

// The contact texts are read while the members are built, so the labels already hold them when
// MostraUfficio checks for empty text.
FVer::FVer(ContestoFinestre& contesto, QWidget* padre)
    : QDialog(padre), etichettaVersione(new QLabel(TestoVersione(contesto.programma), this)),
      etichettaRelease(new QLabel(TestoRelease(), this)),
      etichettaContatti(new QLabel("Contatti ", this)),
      etichettaCommerciale(new QLabel("Ufficio Commerciale:", this)),
      etichettaTelefonoCommerciale(new QLabel(Contatto(contesto, "TelefonoCommerciale"), this)),
      indirizzoCommerciale(Indirizzo(Contatto(contesto, "EmailCommerciale"), this)),
      etichettaTecnico(new QLabel("Ufficio Tecnico:", this)),
      etichettaTelefonoTecnico(new QLabel(Contatto(contesto, "TelefonoTecnico"), this)),
      indirizzoTecnico(Indirizzo(Contatto(contesto, "EmailTecnico"), this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto) {
    setObjectName("FVer");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{etichettaVersione, "Versione"},
            {etichettaRelease, "Nrel"},
            {etichettaContatti, "Label1"},
            {etichettaCommerciale, "Label2"},
            {etichettaTelefonoCommerciale, "Label9"},
            {indirizzoCommerciale, "Label11"},
            {etichettaTecnico, "Label12"},
            {etichettaTelefonoTecnico, "Label13"},
            {indirizzoTecnico, "Label14"},
            {bottoneChiudi, "Command1"}});
    setWindowTitle("VELTA - Versione");
    // Only title and close buttons; together with setFixedSize the window cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(PixelDaTwips(7785, this), PixelDaTwips(4560, this));
    QFont grande = etichettaVersione->font();
    grande.setPointSize(14);
    grande.setBold(true);
    etichettaVersione->setFont(grande);
    QFont grassetto = etichettaRelease->font();
    grassetto.setBold(true);
    etichettaRelease->setFont(grassetto);
    etichettaContatti->setFont(grassetto);
    for (QLabel* e : {etichettaVersione, etichettaRelease})
        e->setAlignment(Qt::AlignCenter);

    auto* griglia = new QGridLayout(this);
    // Three columns: version, release and the heading span all of them, and each office row is
    // name, phone, address.
    griglia->addWidget(etichettaVersione, 0, 0, 1, 3);
    griglia->addWidget(etichettaRelease, 1, 0, 1, 3);
    griglia->addWidget(etichettaContatti, 2, 0, 1, 3);
    griglia->addWidget(etichettaCommerciale, 3, 0);
    griglia->addWidget(etichettaTelefonoCommerciale, 3, 1);
    griglia->addWidget(indirizzoCommerciale, 3, 2);
    griglia->addWidget(etichettaTecnico, 4, 0);
    griglia->addWidget(etichettaTelefonoTecnico, 4, 1);
    griglia->addWidget(indirizzoTecnico, 4, 2);
    griglia->addWidget(bottoneChiudi, 5, 2, Qt::AlignRight);
    // Both offices are checked before the heading, which stays visible if at least one office is.
    const bool commerciale =
        MostraUfficio(etichettaCommerciale, etichettaTelefonoCommerciale, indirizzoCommerciale);
    const bool tecnico =
        MostraUfficio(etichettaTecnico, etichettaTelefonoTecnico, indirizzoTecnico);
    etichettaContatti->setVisible(commerciale || tecnico);
    // Only these two labels are filtered; eventFilter ignores every other object.
    indirizzoCommerciale->installEventFilter(this);
    indirizzoTecnico->installEventFilter(this);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void FVer::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

// A mouse release on an address opens the mail and consumes the event. Every other event returns
// false and goes on as usual.
bool FVer::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        (oggetto == indirizzoCommerciale || oggetto == indirizzoTecnico)) {
        // The cast holds because both filtered objects are QLabel.
        ScriviA(static_cast<QLabel*>(oggetto)->text());
        return true;
    }
    return false;
}

// Builds a URL such as mailto:address?subject=…, with the subject encoded by QUrlQuery. When no
// mail program opens it, the address is shown so it can be written by hand.
void FVer::ScriviA(const QString& indirizzo) {
    QUrl messaggio("mailto:" + indirizzo);
    QUrlQuery oggetto;
    oggetto.addQueryItem("subject", Oggetto());
    messaggio.setQuery(oggetto);
    if (!QDesktopServices::openUrl(messaggio))
        Messaggi(ctx).Informa(this, "VELTA - Versione",
                              "Nessun programma di posta può aprire il messaggio.\n"
                              "Scrivere a: " +
                                  indirizzo,
                              Icona::Informazione);
}
