#pragma once

#include "data/schema.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class Connessione;

// Righe aggiunte a una tabella in gran numero: su SQLite un'istruzione preparata una volta
// per tutte le righe, sul server più righe per istruzione, per risparmiare andate e ritorni.
// I valori arrivano nella forma comune ai due motori (testo, numero, QDate, Null).
class InserimentoRighe {
public:
    InserimentoRighe(Connessione& connessione, const QString& tabella,
                     const QList<Colonna>& colonne);
    void Aggiungi(const QVariantList& riga);
    // Scrive le righe ancora in attesa.
    void Completa();
    int Inserite() const { return inserite; }

private:
    void Scrivi(qsizetype quante);

    Connessione& c;
    QList<TipoColonna> tipi;
    QString inserimento;
    QString segnaposto;
    QList<QVariantList> inAttesa;
    int inserite = 0;
};

// Sul file SQLite, PRAGMA quick_check: ErroreVelta se il database è danneggiato.
// Prima dei lavori che riscrivono molte righe, perché non peggiorino un file già rovinato.
void ControllaIntegrita(Connessione& c);
