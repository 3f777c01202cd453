/*
 * Builds the start screen as a child of the main window. It stacks the title image, title,
 * version, central image, an optional distributor box with the release, and the Entra button.
 * Sizes are given in twips and turned into pixels by PixelDaTwips. Entra is wired to FA::Entra,
 * and Enter does the same click. Focus moves to Entra every time the screen is shown.
 */
#include "principale/fini.h"
#include "interfaccia/moduli.h"

#include "avvio/dichiarazioni.h"
#include "dati/contesto.h"
#include "interfaccia/immagini.h"
#include "interfaccia/twips.h"
#include "principale/fa.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Members are built in declaration order, so riquadroDistributore must stay declared before
// logoDistributore, which uses it as parent.
FINI::FINI(const Contesto& ctx, FA* principale)
    : QWidget(principale), immagineTitolo(new QLabel(this)), immagineCentrale(new QLabel(this)),
      etichettaTitolo(new QLabel("VELTA  Comunicazione Direttiva Risparmio Ex Dlgs 84/2005", this)),
      etichettaVersione(new QLabel(TestoVersione(ctx.programma), this)),
      etichettaRelease(new QLabel(TestoRelease(), this)),
      riquadroDistributore(new QGroupBox("Distribuito da: ", this)),
      logoDistributore(new QLabel(riquadroDistributore)),
      bottoneEntra(new QPushButton("Entra", this)) {
    setObjectName("FINI");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{immagineTitolo, "Image2"},
            {immagineCentrale, "Image1"},
            {etichettaTitolo, "Versione"},
            {etichettaVersione, "LVersionePgm"},
            {etichettaRelease, "Nrel"},
            {riquadroDistributore, "FAPM"},
            {logoDistributore, "Image3"},
            {bottoneEntra, "Command1"}});
    // 14085 × 8280 twips, fixed so the user cannot resize it; later sizes such as the title image
    // width depend on it.
    setFixedSize(PixelDaTwips(14085, this), PixelDaTwips(8280, this));
    // Without auto fill the white Window colour of the palette would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette bianco = palette();
    bianco.setColor(QPalette::Window, Qt::white);
    setPalette(bianco);

    // Width is the fixed width minus 24 pixels, so this must come after setFixedSize.
    immagineTitolo->setPixmap(ImmagineTitolo(width() - 24, PixelDaTwips(1100, this)));
    immagineCentrale->setPixmap(
        ImmagineCentrale(PixelDaTwips(5000, this), PixelDaTwips(2800, this)));
    immagineCentrale->setAlignment(Qt::AlignCenter);
    QFont titolo = etichettaTitolo->font();
    titolo.setPointSize(16);
    titolo.setBold(true);
    etichettaTitolo->setFont(titolo);
    etichettaTitolo->setAlignment(Qt::AlignCenter);
    QFont grassetto = etichettaVersione->font();
    grassetto.setBold(true);
    etichettaVersione->setFont(grassetto);
    etichettaVersione->setAlignment(Qt::AlignCenter);
    etichettaRelease->setAlignment(Qt::AlignRight);
    logoDistributore->setPixmap(
        LogoDistributore(PixelDaTwips(2200, this), PixelDaTwips(700, this)));
    (new QHBoxLayout(riquadroDistributore))->addWidget(logoDistributore);
    // Hidden widgets take no room in the layout, so without the distributor the stretch still
    // pushes the release label to the right.
    riquadroDistributore->setVisible(ctx.programma.mostraDistributore);

    auto* basso = new QHBoxLayout;
    basso->addWidget(riquadroDistributore);
    basso->addStretch();
    basso->addWidget(etichettaRelease, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(immagineTitolo);
    layout->addWidget(etichettaTitolo);
    layout->addWidget(etichettaVersione);
    // Stretch factor 1 gives the central image all the spare height.
    layout->addWidget(immagineCentrale, 1);
    layout->addLayout(basso);
    layout->addWidget(bottoneEntra);
    bottoneEntra->setMinimumHeight(PixelDaTwips(500, this));
    connect(bottoneEntra, &QPushButton::clicked, principale, &FA::Entra);
}

// Both Return and the keypad Enter click the button; any other key goes to the base class.
void FINI::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        bottoneEntra->click();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// Focus is set after the base showEvent, on every show, so Enter always reaches Entra.
void FINI::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    bottoneEntra->setFocus();
}
