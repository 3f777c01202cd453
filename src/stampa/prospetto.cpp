/*
 * Draws a Prospetto on a paged device, one page at a time. Impaginazione, built on a painter that
 * has already begun, measures the fonts and fixes the column widths from the titles and the first
 * rows. It then computes the rows per page and the page count before anything is drawn, so "Pagina
 * N di M" is right from the first page. DisegnaProspetto calls Pagina once per page, passing back
 * the row index each call returns. ScriviProspettoPdf wraps this in an A4 landscape PDF written
 * through FileCompleto, which gives the file its name only at the end.
 */
#include "stampa/prospetto.h"

#include "base/puntoconferma.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "dati/traccia.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

namespace {

// Le righe misurate per decidere le larghezze delle colonne.
constexpr qint64 RigheMisurate = 200;

// Senza legature ("fi" in un solo segno): il testo del PDF si cerca e si copia com'è.
QFont Carattere(int punti, bool grassetto) {
    QFont carattere("DejaVu Sans", punti);
    carattere.setBold(grassetto);
    carattere.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return carattere;
}

class Impaginazione {
public:
    // The metrics are declared after the fonts, so they are built from finished fonts. Both
    // Larghezze and Pagine run here, so pagine is final before the first call to Pagina.
    Impaginazione(const Prospetto& prospetto, QPainter& pittore)
        : p(prospetto), pittore(pittore), normale(Carattere(8, false)),
          grassetto(Carattere(8, true)), titolo(Carattere(12, true)), fm(normale, pittore.device()),
          fmGrassetto(grassetto, pittore.device()), fmTitolo(titolo, pittore.device()) {
        larghezzaPagina = pittore.device()->width();
        altezzaPagina = pittore.device()->height();
        // altezzaRiga is the line spacing plus 30%. margineCella, one average character wide, pads
        // each side of every cell.
        linea = fm.lineSpacing();
        altezzaRiga = linea * 1.3;
        margineCella = fm.averageCharWidth();
        Larghezze();
        Pagine();
    }

    qint64 pagine = 1;

    // Disegna la pagina numero (da 1) con le sue righe; dice dove è arrivata.
    qint64 Pagina(int numero, qint64 primaRiga) {
        qreal y = Cima(numero);
        // Example: with righeAltre 45, starting at row 85 of 100, rows 85 to 99 are drawn and 100
        // is returned.
        const qint64 quante = numero == 1 ? righePrima : righeAltre;
        const qint64 ultima = std::min(p.righe, primaRiga + quante);
        // Column titles appear only while rows remain, except on page 1 of an empty table, which
        // still shows them. A trailing page added only for the closure gets no titles.
        if (primaRiga < p.righe || (numero == 1 && p.righe == 0))
            y = TitoliTabella(y);
        for (qint64 r = primaRiga; r < ultima; ++r, y += altezzaRiga)
            Riga(p.riga(r), y, normale, fm);
        // The closure goes only on the last page, only after the final row, and one line below it.
        if (ultima == p.righe && numero == pagine)
            Chiusura(y + linea);
        Piede(numero);
        return ultima;
    }

private:
    const Prospetto& p;
    QPainter& pittore;
    QFont normale, grassetto, titolo;
    QFontMetricsF fm, fmGrassetto, fmTitolo;
    qreal larghezzaPagina = 0, altezzaPagina = 0, linea = 0, altezzaRiga = 0, margineCella = 0;
    QList<qreal> larghezze;
    QHash<QString, qreal> misure;
    qint64 righePrima = 0, righeAltre = 0;

    qreal AltezzaCima(bool prima) const {
        qreal h = fmTitolo.lineSpacing() + linea * 0.5;
        if (prima)
            h += p.intestazione.size() * linea + linea * 0.5;
        return h;
    }
    qreal AltezzaChiusura() const {
        return linea + p.chiusura.size() * linea + (p.firma ? linea * 5 : 0);
    }
    qreal AltezzaPiede() const { return linea * 2; }

    // Quante righe stanno in ogni pagina e quante pagine servono, prima di disegnare.
    void Pagine() {
        // The height of the title row: the altezzaRiga plus 0.2 that TitoliTabella advances.
        const qreal tabella = altezzaRiga * 1.2;
        auto righe = [&](bool prima) {
            const qreal spazio = altezzaPagina - AltezzaCima(prima) - tabella - AltezzaPiede();
            // At least one row per page, even when the header leaves no room, so the division
            // below never divides by zero.
            return std::max<qint64>(1, qint64(spazio / altezzaRiga));
        };
        righePrima = righe(true);
        righeAltre = righe(false);
        qint64 restanti = std::max<qint64>(0, p.righe - righePrima);
        // Ceiling division of the rows left after page 1. Example: righePrima 40, righeAltre 45
        // and 100 rows give restanti 60 and pagine 1 + 104/45 = 3, with 15 rows on the last page.
        // With 0 rows, pagine is 1.
        pagine = 1 + (restanti + righeAltre - 1) / righeAltre;
        // Le righe dell'ultima pagina, e se dopo di loro c'è posto per la chiusura.
        const qint64 sullUltima = pagine == 1 ? p.righe : restanti - (pagine - 2) * righeAltre;
        const qreal occupato = AltezzaCima(pagine == 1) + tabella + sullUltima * altezzaRiga;
        // If the closure does not fit under the last rows, one more page is counted. That page
        // carries only the title, the closure and the footer.
        if (occupato + AltezzaChiusura() > altezzaPagina - AltezzaPiede())
            ++pagine;
    }

    // Larghezza di ogni colonna: quanto chiedono il titolo e le prime righe; se la pagina non
    // basta, le colonne strette restano intere e le larghe si dividono il resto.
    void Larghezze() {
        // Each column starts from its title's width in bold, plus a margin on both sides.
        for (const ColonnaProspetto& c : p.colonne)
            larghezze << fmGrassetto.horizontalAdvance(c.titolo) + 2 * margineCella;
        for (qint64 r = 0; r < std::min(p.righe, RigheMisurate); ++r) {
            const QStringList celle = p.riga(r);
            // Cells beyond the number of columns are ignored. A row with fewer cells leaves the
            // remaining widths unchanged.
            for (qsizetype c = 0; c < larghezze.size() && c < celle.size(); ++c)
                larghezze[c] =
                    std::max(larghezze[c], fm.horizontalAdvance(celle.at(c)) + 2 * margineCella);
        }
        qreal totale = std::accumulate(larghezze.begin(), larghezze.end(), qreal(0));
        if (totale <= larghezzaPagina)
            return;
        // Columns are visited from the narrowest, and each gets at most an equal share of the
        // width left. Example: widths 30, 50 and 400 on a page of 300 give shares of 100, 135 and
        // 220, so the first two keep 30 and 50 and the widest gets 220.
        QList<qsizetype> ordine(larghezze.size());
        std::iota(ordine.begin(), ordine.end(), 0);
        std::sort(ordine.begin(), ordine.end(),
                  [&](qsizetype a, qsizetype b) { return larghezze[a] < larghezze[b]; });
        qreal resto = larghezzaPagina;
        for (qsizetype i = 0; i < ordine.size(); ++i) {
            const qreal parte = resto / qreal(ordine.size() - i);
            qreal& l = larghezze[ordine.at(i)];
            l = std::min(l, parte);
            resto -= l;
        }
    }

    // Draws the title on every page and the header lines on page 1 only, then returns the y where
    // the table starts. The heights match AltezzaCima.
    qreal Cima(int numero) {
        pittore.setFont(titolo);
        qreal y = fmTitolo.ascent();
        pittore.drawText(QPointF(0, y), p.titolo);
        y += fmTitolo.descent() + linea * 0.5;
        if (numero == 1) {
            pittore.setFont(normale);
            for (const QString& riga : p.intestazione) {
                pittore.drawText(QPointF(0, y + fm.ascent()), riga);
                y += linea;
            }
            y += linea * 0.5;
        }
        return y;
    }

    qreal TitoliTabella(qreal y) {
        QStringList titoli;
        for (const ColonnaProspetto& c : p.colonne)
            titoli << c.titolo;
        Riga(titoli, y, grassetto, fmGrassetto);
        y += altezzaRiga;
        pittore.drawLine(QPointF(0, y), QPointF(larghezzaPagina, y));
        return y + altezzaRiga * 0.2;
    }

    // La larghezza di un testo: i testi brevi si ripetono (stati, valute, date, tipi) e si
    // misurano una volta sola; la misura costa quanto il disegno.
    qreal Larghezza(const QString& testo, const QFontMetricsF& m) {
        // The cache is keyed by text alone, so it can hold widths for only one font, the normal
        // one. Bold titles are measured every time.
        if (testo.size() > 12 || &m != &fm) // i titoli, in grassetto, non si ripetono
            return m.horizontalAdvance(testo);
        auto trovata = misure.constFind(testo);
        if (trovata == misure.cend())
            trovata = misure.insert(testo, m.horizontalAdvance(testo));
        return *trovata;
    }

    // Una cella allineata a sinistra si misura solo se potrebbe non starci.
    void Riga(const QStringList& celle, qreal y, const QFont& carattere, const QFontMetricsF& m) {
        pittore.setFont(carattere);
        // Centres the text vertically within the row height.
        const qreal base = y + (altezzaRiga - m.height()) / 2 + m.ascent();
        const qreal carattereMassimo = m.maxWidth();
        qreal x = 0;
        for (qsizetype c = 0; c < p.colonne.size(); ++c) {
            const qreal spazio = larghezze.at(c) - 2 * margineCella;
            QString testo = celle.value(c);
            const Qt::Alignment a = p.colonne.at(c).allineamento;
            const bool aSinistra = !(a & (Qt::AlignRight | Qt::AlignHCenter));
            // For a left-aligned cell, the character count times the widest glyph is an upper
            // bound. If that bound fits, the true width is not needed, because left placement
            // ignores ampiezza. Right-aligned and centred cells always need it.
            qreal ampiezza =
                aSinistra && testo.size() * carattereMassimo <= spazio ? 0 : Larghezza(testo, m);
            // Text that is too wide is cut with an ellipsis and measured again, so right and
            // centred placement use the shortened width.
            if (ampiezza > spazio) {
                testo = m.elidedText(testo, Qt::ElideRight, spazio);
                ampiezza = m.horizontalAdvance(testo);
            }
            // Right-aligned text ends one margin before the column's right edge. Centring ignores
            // the margins.
            const qreal inizio = a & Qt::AlignRight ? x + larghezze.at(c) - margineCella - ampiezza
                                 : a & Qt::AlignHCenter ? x + (larghezze.at(c) - ampiezza) / 2
                                                        : x + margineCella;
            pittore.drawText(QPointF(inizio, base), testo);
            x += larghezze.at(c);
        }
    }

    void Chiusura(qreal y) {
        pittore.setFont(normale);
        for (const QString& riga : p.chiusura) {
            pittore.drawText(QPointF(0, y + fm.ascent()), riga);
            y += linea;
        }
        if (!p.firma)
            return;
        // Two blank lines sit above the Data and Firma rules, within the five lines that
        // AltezzaChiusura reserves for the signature.
        y += linea * 2;
        const qreal base = y + fm.ascent();
        pittore.drawText(QPointF(0, base), "Data");
        // The date rule runs from just after "Data " to a quarter of the width. The signature rule
        // runs from just after "Firma ", at half the width, to the right edge.
        pittore.drawLine(QPointF(fm.horizontalAdvance("Data "), base),
                         QPointF(larghezzaPagina * 0.25, base));
        const qreal firma = larghezzaPagina * 0.5;
        pittore.drawText(QPointF(firma, base), "Firma");
        pittore.drawLine(QPointF(firma + fm.horizontalAdvance("Firma "), base),
                         QPointF(larghezzaPagina, base));
    }

    void Piede(int numero) {
        pittore.setFont(normale);
        // The footer text on the left and the right-aligned page counter share one baseline at the
        // bottom edge, inside the two lines that AltezzaPiede reserves.
        const qreal base = altezzaPagina - fm.descent();
        pittore.drawText(QPointF(0, base), p.piede);
        const QString pagina = QString("Pagina %1 di %2").arg(numero).arg(pagine);
        pittore.drawText(QPointF(larghezzaPagina - fm.horizontalAdvance(pagina), base), pagina);
    }
};

} // namespace

void DisegnaProspetto(const Prospetto& prospetto, QPagedPaintDevice& dispositivo,
                      const AvanzamentoStampa& avanzamento) {
    QPainter pittore;
    // If painting cannot begin on the device, nothing is drawn and an error is thrown.
    if (!pittore.begin(&dispositivo))
        throw ErroreVelta("Impossibile preparare la stampa del prospetto.");
    Impaginazione impaginazione(prospetto, pittore);
    qint64 riga = 0;
    for (int numero = 1; numero <= impaginazione.pagine; ++numero) {
        // The first page exists as soon as painting begins, so newPage is needed only from page 2.
        if (numero > 1 && !dispositivo.newPage())
            throw ErroreVelta("Impossibile aggiungere una pagina alla stampa del prospetto.");
        riga = impaginazione.Pagina(numero, riga);
        // After each page, progress reports the rows drawn so far, so a page holding only the
        // closure repeats the total.
        if (avanzamento)
            avanzamento(riga, prospetto.righe);
    }
    pittore.end();
}

void ScriviProspettoPdf(const Prospetto& prospetto, const QString& percorso,
                        const AvanzamentoStampa& avanzamento) {
    qCDebug(TracciaStampa) << "PDF" << percorso << "-" << prospetto.righe << "righe";
    FileCompleto file(percorso, "Impossibile scrivere il PDF");
    {
        // The writer lives only in this block and is destroyed on leaving it, before the file is
        // confirmed and completed.
        QPdfWriter pdf(&file.Dispositivo());
        pdf.setTitle(prospetto.titolo);
        pdf.setCreator("VELTA");
        // 300 dots per inch on A4 landscape with 12 mm margins. Impaginazione reads its page width
        // and height from this device.
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        DisegnaProspetto(prospetto, pdf, avanzamento);
    }
    // Da qui il file prende il suo nome: un annullamento chiesto prima lo lascia provvisorio.
    PuntoDiConferma();
    file.Completa();
}
