#include "dati/inserimento.h"

#include "base/errore.h"
#include "dati/caricamentoserver.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

namespace {

constexpr qsizetype RighePerBlocco = 1000;

} // namespace

InserimentoRighe::InserimentoRighe(Connessione& connessione, const QString& tabella,
                                   const QList<Colonna>& colonne)
    : c(connessione) {
    QStringList nomi;
    for (const Colonna& colonna : colonne) {
        nomi << colonna.nome;
        tipi << colonna.tipo;
        unaPerVolta = unaPerVolta || colonna.tipo == TipoColonna::Binario;
    }
    inserimento = "INSERT INTO " + tabella + " (" + nomi.join(", ") + ") VALUES (" +
                  QStringList(nomi.size(), "?").join(", ") + ")";
    if (c.dialetto().motore() != Motore::SQLite && !unaPerVolta)
        server = std::make_unique<CaricamentoServer>(c, tabella, colonne);
}

InserimentoRighe::~InserimentoRighe() = default;

void InserimentoRighe::Aggiungi(const QVariantList& riga) {
    if (unaPerVolta) {
        QVariantList valori(riga.size());
        for (qsizetype i = 0; i < riga.size(); ++i)
            valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
        inserite += c.Esegui(inserimento, valori);
        return;
    }
    if (server) {
        server->Aggiungi(riga);
        inserite = server->Inserite();
        return;
    }
    QVariantList valori(riga.size());
    for (qsizetype i = 0; i < riga.size(); ++i)
        valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
    inAttesa << valori;
    if (inAttesa.size() >= RighePerBlocco)
        Completa();
}

void InserimentoRighe::Completa() {
    if (server) {
        server->Completa();
        inserite = server->Inserite();
        return;
    }
    if (inAttesa.isEmpty())
        return;
    inserite += c.EseguiPerOgniRiga(inserimento, inAttesa);
    inAttesa.clear();
}

void ControllaIntegrita(Connessione& c) {
    if (c.dialetto().motore() != Motore::SQLite)
        return;
    RecordSet esito = c.Apri("PRAGMA quick_check");
    const QString primo = esito.Fine() ? QString() : esito.Campo(0).toString();
    if (primo != "ok")
        throw ErroreVelta("Il file del database è danneggiato (" + primo +
                          "): il lavoro non è stato eseguito e nulla è cambiato. Ripristinare "
                          "il database da una copia o da un backup.");
}
