#include "backup/scrittura.h"

#include "backup/formato.h"
#include "base/cp1252.h"
#include "base/errore.h"
#include "base/filecompleto.h"
#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/recordset.h"
#include "dati/sqlitediretto.h"
#include "regole/colonnebeneficiario.h"

#include <QSqlDriver>
#include <charconv>
#include <string>

namespace {

QString Condizione(const QString& tabella) {
    return tabella == "DTAB" ? " WHERE COD=?" : " WHERE OCOD=?";
}

QString Ordine(const QString& tabella) {
    if (tabella == "DANA")
        return " ORDER BY APROG";
    if (tabella == "DSTO")
        return " ORDER BY APROG, UCANNO";
    if (tabella == "DTAB")
        return " ORDER BY TIPO";
    return {};
}

// Chi è la riga, per i messaggi: il beneficiario con il suo numero e, se si può mostrare, il
// suo nome; o la tabella.
QString DescriviRiga(const QString& tabella, const QStringList& valori) {
    if (tabella != "DANA" && tabella != "DSTO")
        return "della riga di " + tabella;
    constexpr int Aprog = 1, Cognome = 4, Nome = 5; // le colonne in DANA e DSTO
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    QString nome;
    for (int i : {Cognome, Nome}) {
        QString problema;
        if (!Backup::TestoAccettato(valori.value(i), colonne.at(i), &problema))
            return "del beneficiario " + valori.value(Aprog) + " (" + tabella + ")";
        nome += " " + valori.value(i);
    }
    nome = nome.simplified();
    return "del beneficiario " + valori.value(Aprog) +
           (nome.isEmpty() ? QString() : " «" + nome + "»") + " (" + tabella + ")";
}

[[noreturn]] void ValoreNonScrivibile(const QString& tabella, const Colonna& colonna,
                                      const QStringList& valori, const QString& perche) {
    throw ErroreVelta("Nella colonna " + colonna.nome + " " + DescriviRiga(tabella, valori) +
                      " c'è " + perche +
                      ", che il file di backup non può contenere: correggere il valore e "
                      "ripetere il salvataggio.");
}

// Quello che il ripristino rifiuterebbe non va nel file.
[[noreturn]] void RigaRifiutata(const RigaBackup& riga, const DifettoRiga& difetto) {
    const QString chi = DescriviRiga(riga.tabella, riga.valori);
    if (difetto.colonna < 0)
        throw ErroreVelta("Nei dati " + chi +
                          " c'è un difetto che il ripristino non accetterebbe: " + difetto.testo +
                          ". Correggere i dati e ripetere il salvataggio.");
    throw ErroreVelta("Nella colonna " + Backup::Colonne(riga.tabella).at(difetto.colonna).nome +
                      " " + chi + " c'è un valore che il ripristino non accetterebbe: " +
                      difetto.testo + ". Correggere il valore e ripetere il salvataggio.");
}

// La riga del file, già codificata e con il suo CR LF. Il separatore, gli a capo e i
// caratteri fuori da Windows-1252 si cercano sulla riga intera (solo quando qualcosa non va
// si cerca la colonna da nominare); poi la riga passa dagli stessi controlli della lettura.
class RigaInCodifica {
public:
    explicit RigaInCodifica(ControlloRighe& controllo) : controllo(controllo) {}

    const QByteArray& Codifica(const RigaBackup& riga) {
        const QStringList& valori = riga.valori;
        testo.resize(0);
        testo += QChar(Backup::Separatore);
        testo += riga.tabella;
        for (const QString& v : valori) {
            testo += QChar(Backup::Separatore);
            testo += v;
        }
        if (testo.count(QChar(Backup::Separatore)) != valori.size() + 1 || testo.contains('\r') ||
            testo.contains('\n'))
            CercaSeparatore(riga);
        bool nonValidi = false;
        byte = Cp1252::Codifica(testo, &nonValidi);
        if (nonValidi)
            CercaCarattereNonValido(riga);
        const QList<DifettoRiga> difetti = controllo.Riga(riga);
        if (!difetti.isEmpty())
            RigaRifiutata(riga, difetti.first());
        byte += "\r\n";
        return byte;
    }

private:
    static void CercaSeparatore(const RigaBackup& riga) {
        for (qsizetype i = 0; i < riga.valori.size(); ++i) {
            const QString& v = riga.valori.at(i);
            if (v.contains(QChar(Backup::Separatore)) || v.contains('\r') || v.contains('\n'))
                ValoreNonScrivibile(riga.tabella, Backup::Colonne(riga.tabella).at(i), riga.valori,
                                    "un a capo o il carattere ¦");
        }
    }
    static void CercaCarattereNonValido(const RigaBackup& riga) {
        for (qsizetype i = 0; i < riga.valori.size(); ++i)
            if (!Cp1252::Rappresentabile(riga.valori.at(i)))
                ValoreNonScrivibile(riga.tabella, Backup::Colonne(riga.tabella).at(i), riga.valori,
                                    "un carattere fuori da Windows-1252");
    }

    ControlloRighe& controllo;
    QString testo;
    QByteArray byte;
};

QString Selezione(const QString& tabella) {
    QStringList nomi;
    for (const Colonna& colonna : Backup::Colonne(tabella))
        nomi << colonna.nome;
    return "SELECT " + nomi.join(", ") + " FROM " + tabella + Condizione(tabella) + Ordine(tabella);
}

// Dove scrive ogni riga: il file, il controllo comune a lettura e scrittura, il numero.
struct Uscita {
    FileCompleto& file;
    RigaInCodifica& codifica;
    qint64& numero;
    std::function<void()> avanza;

    void Scrivi(const RigaBackup& riga) {
        file.Scrivi(codifica.Codifica(riga));
        avanza();
    }
};

int SalvaTabella(Connessione& c, Uscita& uscita, const QString& tabella, const QString& ocod) {
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    Lettore righe(c, Selezione(tabella), {ocod});
    RigaBackup riga;
    riga.tabella = tabella;
    riga.valori.resize(colonne.size());
    int scritte = 0;
    while (righe.Avanti()) {
        for (qsizetype i = 0; i < colonne.size(); ++i)
            riga.valori[i] = Backup::TestoValore(righe.Valore(int(i)), colonne.at(i).tipo);
        riga.numero = ++uscita.numero;
        uscita.Scrivi(riga);
        ++scritte;
    }
    return scritte;
}

// Beneficiari e storico su SQLite, che sono quasi tutto il file: la riga si scrive dai byte
// che dà SQLite quando ogni testo è fatto di ASCII stampabile e di lettere Latin-1 e sta
// nella sua colonna (allora in Windows-1252 ogni carattere è un byte e non c'è nulla da
// cercare), e i numeri e le date passano dagli stessi controlli della lettura; ogni altra
// riga va per la via comune, che dice che cosa non va.
class RigheDiBeneficiari {
public:
    RigheDiBeneficiari(IstruzioneSqlite& righe, const QString& tabella, ControlloRighe& controllo)
        : q(righe), tabella(tabella), nome(tabella.toLatin1()), colonne(Backup::Colonne(tabella)),
          controllo(controllo) {}

    // Vero se la riga corrente è in linea, con il suo CR LF.
    bool Semplice(qint64 numero) {
        linea.clear();
        linea += char(0xA6); // ¦
        linea.append(nome.constData(), size_t(nome.size()));
        for (int i = 0; i < colonne.size(); ++i) {
            linea += char(0xA6);
            if (!Valore(i))
                return false;
        }
        static const int ocod = ColonneBeneficiario::Posizione("OCOD"),
                         aprog = ColonneBeneficiario::Posizione("APROG"),
                         ucanno = ColonneBeneficiario::Posizione("UCANNO");
        if (q.TipoValore(ocod) != IstruzioneSqlite::Tipo::Testo ||
            q.TipoValore(aprog) != IstruzioneSqlite::Tipo::Intero)
            return false;
        const QString soggetto = QString::fromUtf8(q.Utf8(ocod));
        const QString anno = q.TipoValore(ucanno) == IstruzioneSqlite::Tipo::Testo
                                 ? QString::fromUtf8(q.Utf8(ucanno))
                                 : QString();
        if (!controllo.BeneficiarioAccettato(tabella, numero, soggetto, int(q.Intero(aprog)), anno))
            return false;
        linea += "\r\n";
        return true;
    }
    // Valida fino alla riga dopo.
    QByteArray Linea() const {
        return QByteArray::fromRawData(linea.data(), qsizetype(linea.size()));
    }

private:
    // Aggiunge alla linea i byte Windows-1252 di un testo UTF-8 di soli caratteri stampabili
    // fra U+0020 e U+00FF (non U+007F-U+009F, non ¦), al più larghezza; falso per ogni altro.
    bool TestoLatin1(QByteArrayView utf8, qsizetype larghezza) {
        qsizetype caratteri = 0, tratto = 0; // tratto: dove comincia l'ASCII da copiare
        for (qsizetype i = 0; i < utf8.size(); ++i, ++caratteri) {
            const uchar c = uchar(utf8[i]);
            if (c >= 0x20 && c <= 0x7E)
                continue;
            if ((c != 0xC2 && c != 0xC3) || i + 1 == utf8.size())
                return false;
            const uchar seguito = uchar(utf8[i + 1]);
            const uint punto = uint(c & 0x1F) << 6 | (seguito & 0x3F);
            if ((seguito & 0xC0) != 0x80 || punto < 0xA0 || punto == 0xA6)
                return false;
            linea.append(utf8.data() + tratto, size_t(i - tratto));
            linea += char(punto);
            tratto = ++i + 1;
        }
        linea.append(utf8.data() + tratto, size_t(utf8.size() - tratto));
        return caratteri <= larghezza;
    }

    // Una data come SQLite la tiene (aaaa-mm-gg), scritta gg/mm/aaaa; falso per ogni altra
    // forma e per la data zero, che vanno per la via comune.
    bool DataIso(QByteArrayView iso) {
        if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-')
            return false;
        const auto cifre = [&iso](qsizetype da, qsizetype quante, int& numero) {
            numero = 0;
            for (qsizetype i = da; i < da + quante; ++i) {
                if (iso[i] < '0' || iso[i] > '9')
                    return false;
                numero = numero * 10 + (iso[i] - '0');
            }
            return true;
        };
        int anno, mese, giorno;
        if (!cifre(0, 4, anno) || !cifre(5, 2, mese) || !cifre(8, 2, giorno))
            return false;
        const QDate data(anno, mese, giorno);
        if (!data.isValid() || EDataZero(data))
            return false;
        const char* d = iso.data();
        const char testo[10] = {d[8], d[9], '/', d[5], d[6], '/', d[0], d[1], d[2], d[3]};
        linea.append(testo, sizeof testo);
        return true;
    }

    static bool AsciiStampabile(QByteArrayView byte) {
        for (const char c : byte)
            if (uchar(c) < 0x20 || uchar(c) > 0x7E)
                return false;
        return true;
    }

    // Il testo di un numero o di una data, se la lettura lo accetta ed è ASCII.
    bool Testo(const QVariant& valore, const Colonna& colonna) {
        const QString testo = Backup::TestoValore(valore, colonna.tipo);
        QString problema;
        for (const QChar c : testo)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return false;
        if (!Backup::TestoAccettato(testo, colonna, &problema))
            return false;
        const QByteArray latin1 = testo.toLatin1();
        linea.append(latin1.constData(), size_t(latin1.size()));
        return true;
    }

    bool Valore(int i) {
        const Colonna& colonna = colonne.at(i);
        const IstruzioneSqlite::Tipo tipo = q.TipoValore(i);
        if (tipo == IstruzioneSqlite::Tipo::Null)
            return true; // un valore vuoto, che la lettura accetta in ogni colonna
        switch (colonna.tipo) {
        case TipoColonna::Testo:
        case TipoColonna::Flag: {
            return tipo == IstruzioneSqlite::Tipo::Testo &&
                   TestoLatin1(q.Utf8(i), colonna.larghezza);
        }
        case TipoColonna::Intero:
        case TipoColonna::Check: {
            if (tipo != IstruzioneSqlite::Tipo::Intero)
                return false;
            const qint64 numero = q.Intero(i);
            if (numero < 0 || numero > 999999999 ||
                (colonna.tipo == TipoColonna::Check && numero > 1))
                return false;
            char cifre[24];
            const auto fine = std::to_chars(cifre, cifre + sizeof cifre, numero).ptr;
            linea.append(cifre, size_t(fine - cifre));
            return true;
        }
        case TipoColonna::Doppio:
            if (tipo != IstruzioneSqlite::Tipo::Doppio && tipo != IstruzioneSqlite::Tipo::Intero)
                return false;
            return Testo(q.Doppio(i), colonna);
        case TipoColonna::Data:
            if (tipo != IstruzioneSqlite::Tipo::Testo || !AsciiStampabile(q.Utf8(i)))
                return false;
            return DataIso(q.Utf8(i)) || Testo(QString::fromLatin1(q.Utf8(i)), colonna);
        case TipoColonna::Binario:
            break;
        }
        return false;
    }

    IstruzioneSqlite& q;
    const QString tabella;
    const QByteArray nome;
    const QList<Colonna>& colonne;
    ControlloRighe& controllo;
    std::string linea;
};

int SalvaBeneficiariSqlite(Connessione& c, Uscita& uscita, ControlloRighe& controllo,
                           const QString& tabella, const QString& ocod) {
    const QList<Colonna>& colonne = Backup::Colonne(tabella);
    IstruzioneSqlite q(IstruzioneSqlite::Handle(c.database().driver()->handle()),
                       Selezione(tabella));
    q.Lega(1, ocod);
    RigheDiBeneficiari veloci(q, tabella, controllo);
    RigaBackup riga;
    riga.tabella = tabella;
    riga.valori.resize(colonne.size());
    int scritte = 0;
    while (q.Passo()) {
        riga.numero = ++uscita.numero;
        if (veloci.Semplice(riga.numero)) {
            uscita.file.Scrivi(veloci.Linea());
            uscita.avanza();
        } else {
            for (qsizetype i = 0; i < colonne.size(); ++i)
                riga.valori[i] = Backup::TestoValore(q.Valore(int(i)), colonne.at(i).tipo);
            uscita.Scrivi(riga);
        }
        ++scritte;
    }
    return scritte;
}

} // namespace

RighePerTabella ContaRighe(Connessione& c, const QString& ocod) {
    RighePerTabella righe;
    for (const QString& tabella : Backup::Tabelle())
        righe[tabella] = c.Apri("SELECT COUNT(*) FROM " + tabella + Condizione(tabella), {ocod})
                             .Campo(0)
                             .toInt();
    return righe;
}

RighePerTabella CreaBackup(Connessione& c, const QString& ocod, const QString& percorso,
                           const AvanzamentoBackup& avanzamento) {
    qint64 totale = 0, fatte = 0;
    if (avanzamento)
        for (int n : ContaRighe(c, ocod))
            totale += n;
    const auto avanza = [&] {
        if (avanzamento && ++fatte % 500 == 0)
            avanzamento(fatte, totale);
    };
    FileCompleto file(percorso, "Impossibile scrivere il file di backup");
    ControlloRighe controllo;
    RigaInCodifica codifica(controllo);
    qint64 numero = 0;
    Uscita uscita{file, codifica, numero, avanza};
    const bool sqlite = c.dialetto().motore() == Motore::SQLite;
    RighePerTabella scritte;
    for (const QString& tabella : Backup::Tabelle())
        scritte[tabella] = sqlite && (tabella == "DANA" || tabella == "DSTO")
                               ? SalvaBeneficiariSqlite(c, uscita, controllo, tabella, ocod)
                               : SalvaTabella(c, uscita, tabella, ocod);
    file.Completa();
    if (avanzamento)
        avanzamento(totale, totale);
    return scritte;
}
