#include "principale/fini.h"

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

FINI::FINI(const Contesto& ctx, FA* principale)
    : QWidget(principale), Image2(new QLabel(this)), Image1(new QLabel(this)),
      Versione(new QLabel("VELTA  Comunicazione Direttiva Risparmio Ex Dlgs 84/2005", this)),
      LVersionePgm(new QLabel(TestoVersione(ctx.programma), this)),
      Nrel(new QLabel(TestoRelease(), this)), FAPM(new QGroupBox("Distribuito da: ", this)),
      Image3(new QLabel(FAPM)), Command1(new QPushButton("Entra", this)) {
    setObjectName("FINI");
    setFixedSize(PixelDaTwips(14085, this), PixelDaTwips(8280, this));
    setAutoFillBackground(true);
    QPalette bianco = palette();
    bianco.setColor(QPalette::Window, Qt::white);
    setPalette(bianco);

    Image2->setPixmap(ImmagineTitolo(width() - 24, PixelDaTwips(1100, this)));
    Image1->setPixmap(ImmagineCentrale(PixelDaTwips(5000, this), PixelDaTwips(2800, this)));
    Image1->setAlignment(Qt::AlignCenter);
    QFont titolo = Versione->font();
    titolo.setPointSize(16);
    titolo.setBold(true);
    Versione->setFont(titolo);
    Versione->setAlignment(Qt::AlignCenter);
    QFont grassetto = LVersionePgm->font();
    grassetto.setBold(true);
    LVersionePgm->setFont(grassetto);
    LVersionePgm->setAlignment(Qt::AlignCenter);
    Nrel->setAlignment(Qt::AlignRight);
    Image3->setPixmap(LogoDistributore(PixelDaTwips(2200, this), PixelDaTwips(700, this)));
    (new QHBoxLayout(FAPM))->addWidget(Image3);
    FAPM->setVisible(ctx.programma.mostraDistributore);

    auto* basso = new QHBoxLayout;
    basso->addWidget(FAPM);
    basso->addStretch();
    basso->addWidget(Nrel, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image2);
    layout->addWidget(Versione);
    layout->addWidget(LVersionePgm);
    layout->addWidget(Image1, 1);
    layout->addLayout(basso);
    layout->addWidget(Command1);
    Command1->setMinimumHeight(PixelDaTwips(500, this));
    connect(Command1, &QPushButton::clicked, principale, &FA::Entra);
}

void FINI::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        Command1->click();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void FINI::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    Command1->setFocus();
}
