#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringView>
#include <optional>

// I formati italiani del programma in un posto solo: la lingua, gli importi (letti,
// arrotondati e scritti), le cifre, le date e i caratteri che i file possono portare.

// Le impostazioni italiane, qualunque sia quella della macchina.
const QLocale& Italiano();
// Le stesse senza il separatore delle migliaia.
const QLocale& ItalianoSenzaMigliaia();

// Un importo arrotondato ai centesimi: parte intera, centesimi (0-99) e segno. Si ricava
// dal testo decimale, mai da un conto in virgola mobile: 12345,675 dà 12345,68 e 1,005 dà
// 1,01 (metà lontano da zero).
struct Importo {
    qint64 unita = 0;
    int centesimi = 0;
    bool negativo = false;

    // Il numero in doppia precisione più vicino all'importo.
    double Doppio() const;
    // "1.500,00": migliaia col punto, due decimali.
    QString Testo() const;
    // Come lo porta il file della comunicazione: le sole cifre per un importo intero,
    // altrimenti la virgola e i decimali senza zeri finali (1500 · 1234,5 · 0,25).
    QString TestoNelFile() const;
    // I caratteri di TestoNelFile, senza scriverlo.
    qsizetype LunghezzaNelFile() const;
    bool operator==(const Importo&) const = default;
};

// Il testo all'italiana (1.500,00 · 1500 · 12345,675 · -3,5), arrotondato ai centesimi. Il
// punto del tastierino vale la virgola quando è uno solo e non separa le migliaia (12.5).
// Nessun valore se non è un numero o se la parte intera supera le 18 cifre.
std::optional<Importo> ImportoDaTesto(QStringView testo);
// Un numero conservato, arrotondato ai centesimi dal suo testo decimale più breve (1.005
// conservato come 1,00499999… vale 1,01). Nessun valore per infiniti, NaN e numeri oltre
// le 18 cifre intere.
std::optional<Importo> ImportoDaDoppio(double numero);
// Un numero conservato mostrato come "1.500,00"; vuoto se non si può mostrare.
QString TestoImporto(double numero);
// Gli importi per valuta come li dicono la distinta e il controllo del file:
// "Importi: EUR 1.500,00; USD 20,00", "Importi: nessuno" se non ce ne sono.
QString TestoImporti(const QMap<QString, long double>& totali);
// Il testo arrotondato, come numero da conservare.
std::optional<double> DoppioDaTesto(QStringView testo);

// Da minimo a massimo cifre ASCII, nient'altro.
bool SoloCifre(QStringView testo, int minimo, int massimo);
// Il giorno esiste nel calendario (anni da 1 a 9999).
bool DataEsiste(int anno, int mese, int giorno);

// CR, LF, TAB, NUL e gli altri caratteri di controllo (U+0000-U+001F, U+007F-U+009F).
bool CarattereDiControllo(QChar c);

// Il primo carattere che i file del programma non possono portare: un carattere di
// controllo (CR, LF, TAB, NUL…) o uno che Windows-1252 non ha. Vuoto se il testo va bene;
// altrimenti una frase come "contiene un a capo (LF) al carattere 3".
QString ProblemaCaratteri(const QString& testo);
