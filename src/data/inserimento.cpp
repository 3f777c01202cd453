#include "data/inserimento.h"

#include "data/connessione.h"
#include "data/errore.h"
#include "data/recordset.h"

namespace {

constexpr qsizetype RighePerBlocco = 1000;
constexpr qsizetype RighePerIstruzioneServer = 40;

} // namespace

InserimentoRighe::InserimentoRighe(Connessione& connessione, const QString& tabella,
                                   const QList<Colonna>& colonne)
    : c(connessione) {
    QStringList nomi;
    for (const Colonna& colonna : colonne) {
        nomi << colonna.nome;
        tipi << colonna.tipo;
    }
    inserimento = "INSERT INTO " + tabella + " (" + nomi.join(", ") + ") VALUES ";
    segnaposto = "(" + QStringList(nomi.size(), "?").join(", ") + ")";
}

void InserimentoRighe::Aggiungi(const QVariantList& riga) {
    QVariantList valori(riga.size());
    for (qsizetype i = 0; i < riga.size(); ++i)
        valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
    inAttesa << valori;
    if (inAttesa.size() >= RighePerBlocco)
        Completa();
}

void InserimentoRighe::Completa() {
    if (inAttesa.isEmpty())
        return;
    if (c.dialetto().motore() == Motore::SQLite) {
        inserite += c.EseguiPerOgniRiga(inserimento + segnaposto, inAttesa);
    } else {
        for (qsizetype i = 0; i < inAttesa.size(); i += RighePerIstruzioneServer) {
            const auto blocco = inAttesa.mid(i, RighePerIstruzioneServer);
            QVariantList parametri;
            for (const QVariantList& riga : blocco)
                parametri << riga;
            inserite += c.Esegui(inserimento + QStringList(blocco.size(), segnaposto).join(", "),
                                 parametri);
        }
    }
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
