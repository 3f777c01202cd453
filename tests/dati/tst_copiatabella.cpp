// La copia di una tabella dal server a un file: la via a blocchi su due fili scrive gli stessi
// valori, con gli stessi tipi, della via comune, e ferma la copia con gli stessi messaggi;
// l'impronta del file calcolata dai valori di SQLite è quella dei valori convertiti.
#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/copiatabella.h"
#include "dati/creadatabase.h"
#include "dati/improntatabella.h"
#include "dati/lettore.h"
#include "dati/letturatabella.h"
#include "supporto/bancadatiprova.h"

#include <QTest>

namespace {

constexpr int Righe = 12345; // più blocchi letti dal server, l'ultimo non pieno

// Con la chiave sola I, intera, su SQLite la chiave è il rowid.
Tabella TabellaDiProva(const QString& nome, const QStringList& chiave = {"I"}) {
    return {nome,
            {{"T", TipoColonna::Testo, 300},
             {"F", TipoColonna::Flag, 1},
             {"I", TipoColonna::Intero},
             {"K", TipoColonna::Check},
             {"D", TipoColonna::Doppio},
             {"G", TipoColonna::Data}},
            chiave,
            true,
            {}};
}

// Sul server la stessa tabella due volte: PROVA con i tipi del programma (la via a blocchi) e
// LENTA con I bigint, che la via a blocchi non prende (la via comune). I valori difficili
// nelle prime righe, poi righe qualunque.
void RigheSulServer(Connessione& s, const QString& tipoTesto = "varchar(300)") {
    s.Esegui("DROP TABLE IF EXISTS PROVA, LENTA");
    s.Esegui("CREATE TABLE PROVA (T " + tipoTesto +
             ", F varchar(1), I integer PRIMARY KEY, K integer, D double precision, G date)");
    s.Esegui("INSERT INTO PROVA VALUES "
             "(NULL, NULL, 1, NULL, NULL, NULL), "
             "('', '', 2, 0, 0, '1899-12-30'), "
             "('NULL', 'S', 3, 1, 5e-324, '9999-12-31'), "
             "(?, 'N', 4, -1, -2.5, '0999-01-01'), "
             "(?, ' ', 5, 2147483647, 1e308, '2008-02-29'), "
             "(?, 'X', -2147483648, 1, 0.30000000000000004, '1970-01-01'), "
             "(?, 'è', 6, 0, -1234.56, '2000-01-01')",
             {"O'BRIEN \"EL\" {A,B} \\ È€ 😀", QString(299, QChar(0xE0)) + "😀",
              "IN MEZZO " + QString(QChar(0xFEFF)), "  SPAZI  "});
    s.Esegui(QString("INSERT INTO PROVA SELECT 'RIGA ' || n, 'S', n, n % 2, n / 7.0, "
                     "DATE '2008-01-01' + n % 400 FROM generate_series(7, %1) AS n")
                 .arg(Righe - 1));
    s.Esegui("CREATE TABLE LENTA (T " + tipoTesto +
             ", F varchar(1), I bigint, K integer, D double precision, G date)");
    s.Esegui("INSERT INTO LENTA SELECT * FROM PROVA");
}

// Ogni valore con il tipo in cui SQLite lo tiene, riga per riga in ordine di I.
QStringList Contenuto(Connessione& c, const QString& tabella) {
    QStringList righe;
    Lettore l(c, "SELECT typeof(T), T, typeof(F), F, typeof(I), I, typeof(K), K, typeof(D), "
                 "printf('%!.17g', D), typeof(G), G FROM " +
                     tabella + " ORDER BY I");
    while (l.Avanti()) {
        QStringList valori;
        for (int i = 0; i < l.record().count(); ++i)
            valori << l.Valore(i).toString();
        righe << valori.join('|');
    }
    return righe;
}

// Nel file valori semplici e valori che la lettura converte o cambia (numeri scritti come
// testo, UTF-8 non valido, il segno d'ordine dei byte in testa, una data con l'ora zero),
// poi righe qualunque fino a I = fino.
void RigheStraneNelFile(Connessione& c, int fino) {
    c.Esegui("INSERT INTO PROVA VALUES "
             "(NULL, NULL, 1, NULL, NULL, NULL), "
             "('', '', 2, 0, 0, '1899-12-30'), "
             "(?, 'S', 3, 1, 5e-324, '2008-02-29 00:00:00'), "
             "(?, 'N', 4, -1, -2.5, '0999-01-01'), "
             "(CAST(x'41C0E8' AS TEXT), ' ', 5, 2147483647, 1e308, '2008-02-29'), "
             "(CAST(x'EFBBBF41' AS TEXT), 'X', -2147483648, '1', '0.5', '2000-01-01'), "
             "(7, 8, 6, '7.0', 3, '1970-01-01'), "
             "(?, 'è', 7, 0, 0.30000000000000004, '9999-12-31')",
             {"O'BRIEN \"EL\" {A,B} \\ È€ 😀", QString(QChar(0xFEFF)) + "BOM",
              QString(299, QChar(0xE0)) + "😀"});
    c.Esegui(QString("WITH RECURSIVE n(value) AS (SELECT 8 UNION ALL SELECT value + 1 FROM n "
                     "WHERE value < %1) INSERT INTO PROVA SELECT 'RIGA ' || value, 'S', value, "
                     "value % 2, value / 7.0, date('2008-01-01', '+' || (value % 400) || ' days') "
                     "FROM n")
                 .arg(fino));
}

struct Copia {
    ImpronteCopia impronte;
    qint64 avanzamento = -1;
    QString errore;
};

Copia CopiaNelFile(Connessione& server, Connessione& file, const Tabella& t,
                   const QString& primaDellaCopia = {}) {
    Copia copia;
    try {
        CreaTabella(file, t);
        if (!primaDellaCopia.isEmpty())
            file.Esegui(primaDellaCopia);
        Transazione scrittura(file);
        Transazione lettura(server);
        copia.impronte = CopiaTabella(server, file, t, [&](qint64 n) { copia.avanzamento = n; });
        scrittura.Conferma();
    } catch (const ErroreVelta& e) {
        copia.errore = e.messaggio();
    }
    return copia;
}

} // namespace

class TestCopiaTabella : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        if (Prova::Motori().contains("postgresql"))
            BancaDatiProva("postgresql").c().Esegui("DROP TABLE IF EXISTS PROVA, LENTA");
    }

    // Le due vie scrivono nel file gli stessi valori con gli stessi tipi, e le impronte del
    // server e del file sono uguali fra loro e fra le due vie. L'impronta del file presa
    // blocco per blocco durante la copia è quella della tabella riletta tutta, anche quando
    // la chiave è il rowid e i blocchi non si separano per rowid.
    void dalServerComeLaViaComune_data() {
        QTest::addColumn<QStringList>("chiave");
        QTest::newRow("chiave di due colonne") << QStringList{"I", "K"};
        QTest::newRow("chiave rowid") << QStringList{"I"};
    }
    void dalServerComeLaViaComune() {
        QFETCH(QStringList, chiave);
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        BancaDatiProva server("postgresql");
        BancaDatiProva file("sqlite");
        RigheSulServer(server.c());

        const Tabella prova = TabellaDiProva("PROVA", chiave);
        const Copia veloce = CopiaNelFile(server.c(), file.c(), prova);
        const Copia comune = CopiaNelFile(server.c(), file.c(), TabellaDiProva("LENTA", chiave));
        QCOMPARE(veloce.errore, QString());
        QCOMPARE(comune.errore, QString());
        QCOMPARE(veloce.avanzamento, Righe);
        QCOMPARE(veloce.impronte.origine.righe, Righe);
        QCOMPARE(veloce.impronte.destinazione, veloce.impronte.origine);
        QCOMPARE(veloce.impronte.destinazione, ImprontaDi(file.c(), prova));
        QCOMPARE(comune.impronte.destinazione, comune.impronte.origine);
        QCOMPARE(veloce.impronte.origine, comune.impronte.origine);

        const QStringList scritte = Contenuto(file.c(), "PROVA");
        QCOMPARE(scritte, Contenuto(file.c(), "LENTA"));
        QCOMPARE(scritte.at(0), QString("text|IN MEZZO \uFEFF|text|X|integer|-2147483648|integer|1|"
                                        "real|0.30000000000000004|text|1970-01-01"));
        QCOMPARE(scritte.at(1), QString("null||null||integer|1|null||null|0.0|null|"));
        QCOMPARE(scritte.at(2),
                 QString("text||text||integer|2|integer|0|real|0.0|text|1899-12-30"));
        // Più lungo del buffer del driver: riletto intero.
        QCOMPARE(scritte.at(5).section('|', 1, 1), QString(299, QChar(0xE0)) + "😀");
    }

    // Una riga che nel file c'era già non passa inosservata: l'impronta presa a blocchi vale
    // solo se la tabella ha le righe dei blocchi e nessun'altra.
    void rigaChiNelFileCeraGia() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        BancaDatiProva server("postgresql");
        BancaDatiProva file("sqlite");
        RigheSulServer(server.c());
        const Tabella prova = TabellaDiProva("PROVA", {"I", "K"});
        const Copia copia =
            CopiaNelFile(server.c(), file.c(), prova,
                         "INSERT INTO PROVA (T, I, K) VALUES ('GIÀ QUI', 999999, 0)");
        QCOMPARE(copia.errore, QString());
        QCOMPARE(copia.impronte.destinazione.righe, Righe + 1);
        QVERIFY(copia.impronte.destinazione != copia.impronte.origine);
        QCOMPARE(copia.impronte.destinazione, ImprontaDi(file.c(), prova));
    }

    // Sul server una colonna più larga di quella del programma: la copia si ferma alla riga
    // troppo lunga con lo stesso messaggio per le due vie, e il carattere fuori dal piano di
    // base conta uno.
    void testoTroppoLungoDalServer() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        BancaDatiProva server("postgresql");
        BancaDatiProva file("sqlite");
        RigheSulServer(server.c(), "varchar(400)");
        server.c().Esegui("UPDATE PROVA SET T = T || '😀' WHERE I = 5000");
        server.c().Esegui("UPDATE LENTA SET T = T || '😀' WHERE I = 5000");
        server.c().Esegui("UPDATE PROVA SET T = repeat('A', 300) || '😀' WHERE I = 9000");
        server.c().Esegui("UPDATE LENTA SET T = repeat('A', 300) || '😀' WHERE I = 9000");

        const QString atteso = "Tabella %1, I 9000: la colonna T ha 301 caratteri e ne può "
                               "tenere 300.";
        QCOMPARE(CopiaNelFile(server.c(), file.c(), TabellaDiProva("PROVA")).errore,
                 atteso.arg("PROVA"));
        QCOMPARE(CopiaNelFile(server.c(), file.c(), TabellaDiProva("LENTA")).errore,
                 atteso.arg("LENTA"));
    }

    // L'impronta di una tabella del file, presa dai valori di SQLite dove si può, è quella
    // dei valori convertiti uno per uno, anche per i testi e le date che la lettura cambia.
    void improntaDaiValoriDiSqlite() {
        BancaDatiProva db("sqlite");
        Connessione& c = db.c();
        const Tabella t = TabellaDiProva("PROVA");
        CreaTabella(c, t);
        RigheStraneNelFile(c, 2000);
        CalcoloImpronta attesa(t);
        LetturaTabella lettura(c, t);
        while (lettura.Avanti())
            attesa.Aggiungi(lettura.Riga());
        QCOMPARE(ImprontaDi(c, t), attesa.Risultato());
        QCOMPARE(attesa.Risultato().righe, 2001);
    }

    // Dal file al server le righe di valori semplici vanno come sono, le altre convertite:
    // il server ha le righe della lettura convertita (le impronte coincidono), i testi con
    // virgolette, barre e graffe intatti, i caratteri contati come li conta il server.
    void alServerDaiValoriDiSqlite() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        BancaDatiProva server("postgresql");
        BancaDatiProva file("sqlite");
        const Tabella t = TabellaDiProva("PROVA");
        CreaTabella(file.c(), t);
        RigheStraneNelFile(file.c(), Righe);
        const auto copia = [&] {
            server.c().Esegui("DROP TABLE IF EXISTS PROVA");
            CreaTabella(server.c(), t);
            Transazione scrittura(server.c());
            const ImpronteCopia impronte = CopiaTabella(file.c(), server.c(), t, {});
            scrittura.Conferma();
            return impronte;
        };
        const ImpronteCopia impronte = copia();
        QCOMPARE(impronte.origine.righe, Righe + 1); // e la riga con I negativo
        QCOMPARE(impronte.destinazione, impronte.origine);
        const QStringList attesi{"1|N|N|true|true",
                                 "2|0:|0:|false|false",
                                 "3|31:O'BRIEN \"EL\" {A,B} \\ È€ 😀|1:S|false|false",
                                 "4|3:BOM|1:N|false|false",
                                 "5|7:A\uFFFD\uFFFD|1: |false|false",
                                 "6|1:7|1:8|false|false",
                                 "7|602:" + QString(299, QChar(0xE0)) + "😀|2:è|false|false",
                                 "-2147483648|1:A|1:X|false|false"};
        QStringList letti;
        Lettore l(server.c(), "SELECT I || '|' || COALESCE(octet_length(T) || ':' || T, 'N') || "
                              "'|' || COALESCE(octet_length(F) || ':' || F, 'N') || '|' || "
                              "(G IS NULL) || '|' || (D IS NULL) FROM PROVA WHERE I < 8 ORDER BY "
                              "I > 0 DESC, I");
        while (l.Avanti())
            letti << l.Valore(0).toString();
        QCOMPARE(letti, attesi);

        file.c().Esegui("UPDATE PROVA SET T = T || '😀' WHERE I = 5000");
        file.c().Esegui("UPDATE PROVA SET T = printf('%.300c', 'A') || '😀' WHERE I = 9000");
        try {
            copia();
            QFAIL("la copia doveva fermarsi");
        } catch (const ErroreVelta& e) {
            QCOMPARE(e.messaggio(),
                     QString("Tabella PROVA, I 9000: la colonna T ha 301 caratteri e ne può "
                             "tenere 300."));
        }
    }
};

QTEST_GUILESS_MAIN(TestCopiaTabella)
#include "tst_copiatabella.moc"
