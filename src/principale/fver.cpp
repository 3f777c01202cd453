#include "principale/fver.h"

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

// I contatti si leggono dalla sezione "contatti" della configurazione.
QString Contatto(const ContestoFinestre& ctx, const char* chiave, const QString& predefinito) {
    const QString valore =
        LeggiIni(CartellaProgramma(ctx.programma.cartella).Configurazione(), "contatti", chiave);
    return valore.isEmpty() ? predefinito : valore;
}

QLabel* Indirizzo(const QString& testo, QWidget* padre) {
    auto* e = new QLabel(testo, padre);
    e->setStyleSheet("color: blue; font-weight: bold; font-style: italic; "
                     "text-decoration: underline;");
    e->setCursor(Qt::PointingHandCursor);
    return e;
}

} // namespace

FVer::FVer(ContestoFinestre& contesto, QWidget* padre)
    : QDialog(padre), Versione(new QLabel(TestoVersione(contesto.programma), this)),
      Nrel(new QLabel(TestoRelease(), this)), Label1(new QLabel("Contatti ", this)),
      Label2(new QLabel("Ufficio Commerciale:", this)),
      Label9(new QLabel(Contatto(contesto, "TelefonoCommerciale", "Tel. non indicato"), this)),
      Label11(Indirizzo(Contatto(contesto, "EmailCommerciale", "commerciale@example.com"), this)),
      Label12(new QLabel("Ufficio Tecnico:", this)),
      Label13(new QLabel(Contatto(contesto, "TelefonoTecnico", "Tel. non indicato"), this)),
      Label14(Indirizzo(Contatto(contesto, "EmailTecnico", "assistenza@example.com"), this)),
      Command1(new QPushButton("Chiudi", this)), ctx(contesto) {
    setObjectName("FVer");
    setWindowTitle("VELTA - Versione");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(PixelDaTwips(7785, this), PixelDaTwips(4560, this));
    QFont grande = Versione->font();
    grande.setPointSize(14);
    grande.setBold(true);
    Versione->setFont(grande);
    QFont grassetto = Nrel->font();
    grassetto.setBold(true);
    Nrel->setFont(grassetto);
    Label1->setFont(grassetto);
    for (QLabel* e : {Versione, Nrel})
        e->setAlignment(Qt::AlignCenter);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Versione, 0, 0, 1, 3);
    griglia->addWidget(Nrel, 1, 0, 1, 3);
    griglia->addWidget(Label1, 2, 0, 1, 3);
    griglia->addWidget(Label2, 3, 0);
    griglia->addWidget(Label9, 3, 1);
    griglia->addWidget(Label11, 3, 2);
    griglia->addWidget(Label12, 4, 0);
    griglia->addWidget(Label13, 4, 1);
    griglia->addWidget(Label14, 4, 2);
    griglia->addWidget(Command1, 5, 2, Qt::AlignRight);
    Label11->installEventFilter(this);
    Label14->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void FVer::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

bool FVer::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        (oggetto == Label11 || oggetto == Label14)) {
        ScriviA(static_cast<QLabel*>(oggetto)->text());
        return true;
    }
    return false;
}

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
