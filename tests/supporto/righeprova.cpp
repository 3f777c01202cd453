#include "supporto/righeprova.h"

#include "dati/connessione.h"
#include "dati/recordset.h"
#include "dati/schema.h"

#include <QDate>
#include <QFile>

void InserisciSoggetto(Connessione& c, const QString& ocod) {
    c.Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, ODES, OSIND, OSCOM, OSPRO, OScap, OSsta, OOPZ) "
             "VALUES (?, '1', 'BANCA DI PROVA', 'BANCA DI PROVA', 'VIA ROMA 1', 'MILANO', 'MI', "
             "'20121', 'IT', 0)",
             {ocod});
}

void InserisciVoceDelRegistro(Connessione& c, int id, const QString& ocod) {
    c.Esegui("INSERT INTO DCOM (IDREG, OCOD, ANNO, CREATA, FILE, PROVVISORIO, PRIMO, ULTIMO, "
             "RECORD1, RECORD2, TOTALI, SHA256, STATO, POSTAZIONE, PROCESSO, SOVRASCRIVI, TESTA) "
             "VALUES (?, ?, '2008', '2009-04-20T09:05:00', '/a/CDR.TXT', '', 1, 1, 1, 0, '', '', "
             "'completata', 'pc1', 1, 0, '')",
             {id, ocod});
}

void InserisciBeneficiario(Connessione& c, const QString& ocod, int aprog,
                           const QMap<QString, QVariant>& valori) {
    QMap<QString, QVariant> v{{"OCOD", ocod},
                              {"APROG", aprog},
                              {"ACF", QString("TIN%1").arg(aprog)},
                              {"ASTATO", "DE"},
                              {"ACOG", QString("COGNOME%1").arg(aprog)},
                              {"ANOME", "NOME"},
                              {"CONOME", QString("COGNOME%1 NOME").arg(aprog)},
                              {"ANASD", QDate(1970, 3, 5)},
                              {"ANASSTA", "DE"},
                              {"TIPOSOG", "1"},
                              {"COI", 0},
                              {"TRC", 1},
                              {"ATP1", "0"},
                              {"A1VIA", "HAUPTSTRASSE 1"},
                              {"A1CITTA", "BERLINO"},
                              {"A1STATO", "DE"},
                              {"DCTIPO", "2"},
                              {"DCIMPO", 1500.0},
                              {"DCVAL", "EUR"},
                              {"DCANNO", "2008"},
                              {"DCMESE", "06"},
                              {"DCGIO", "30"},
                              {"IDCREDITO", "IBAN: DE89370400440532013000"},
                              {"ADACO", "1"},
                              {"ADACOT", "1"},
                              {"ADACOD", "Prima Comunicazione"},
                              {"AERR", "0"},
                              {"IDREC", ""}};
    for (auto it = valori.begin(); it != valori.end(); ++it)
        v.insert(it.key(), it.value());
    QStringList segnaposto(v.size(), "?");
    c.Esegui("INSERT INTO DANA (" + QStringList(v.keys()).join(", ") + ") VALUES (" +
                 segnaposto.join(", ") + ")",
             v.values());
}

QStringList Fotografia(Connessione& c, const QString& tranne) {
    QStringList righe;
    const QList<std::pair<QString, QString>> tabelle{
        {"DOPE", "OCOD"}, {"DANA", "OCOD, APROG"}, {"DSTO", "OCOD, APROG"}, {"DTAB", "TIPO, COD"}};
    for (const auto& [tabella, ordine] : tabelle) {
        if (tabella == tranne)
            continue;
        RecordSet rs = c.Apri("SELECT * FROM " + tabella + " ORDER BY " + ordine);
        for (; !rs.Fine(); rs.Successivo()) {
            QStringList valori{tabella};
            for (const QVariant& v : rs.Riga())
                valori << (v.isNull() ? QString("<Null>") : v.toString());
            righe << valori.join("|");
        }
    }
    return righe;
}

QByteArray ContenutoDelFile(const QString& percorso) {
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FileDiProva(const QTemporaryDir& cartella, const QString& nome, const QByteArray& byte) {
    const QString percorso = cartella.filePath(nome);
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly) || file.write(byte) != byte.size())
        qFatal("file di prova non scritto: %s", qPrintable(percorso));
    return percorso;
}

void CopieDellaPrimaRiga(Connessione& c, const QString& ocod, int n) {
    QStringList colonne, valori;
    for (const Colonna& colonna : Schema::TrovaTabella("DANA")->colonne) {
        colonne << colonna.nome;
        valori << (colonna.nome == "APROG" ? "APROG + ?" : colonna.nome);
    }
    for (int presenti = 1; presenti < n; presenti *= 2)
        c.Esegui("INSERT INTO DANA (" + colonne.join(", ") + ") SELECT " + valori.join(", ") +
                     " FROM DANA WHERE OCOD=? AND APROG<=?",
                 {presenti, ocod, qMin(presenti, n - presenti)});
}
