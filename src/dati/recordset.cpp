/*
 * Copies every row of an executed query into memory, converting each value through the
 * connection's dialect, then moves a cursor over those rows and stages edits to the current row.
 * Edits collect in a full copy of the row and reach the database only through Aggiorna, which
 * Primo, Successivo and Nuovo call first when edits are pending. The write is an INSERT or an
 * UPDATE matched on the key of the FROM table. Elimina deletes by the same key and leaves the
 * cursor on the following row.
 */
#include "dati/recordset.h"

#include "dati/campiquery.h"
#include "dati/connessione.h"
#include "base/errore.h"

#include <QSqlQuery>
#include <QSqlRecord>

// All rows are consumed here with next(), so the query must be executed and not yet read; names,
// types and source table come from DescriviCampi.
RecordSet::RecordSet(Connessione& connessione, const QString& sql, QSqlQuery& query)
    : c(&connessione) {
    CampiQuery campi = DescriviCampi(sql, query.record());
    tabella = campi.tabella;
    nomi = campi.nomi;
    tipi = campi.tipi;
    const Dialetto& d = c->dialetto();
    const int n = int(nomi.size());
    while (query.next()) {
        QVariantList riga;
        riga.reserve(n);
        for (int i = 0; i < n; ++i)
            riga << d.ValoreLetto(query.value(i), tipi.at(i));
        righe << riga;
    }
}

// Clearing c makes Aperto false and makes every row access throw through ControllaRiga.
void RecordSet::Chiudi() {
    c = nullptr;
    righe.clear();
    nomi.clear();
    tipi.clear();
}

int RecordSet::CodiceTipo(int indice) const {
    return c->dialetto().CodiceTipo(tipi.at(indice));
}

int RecordSet::Indice(const QString& nome) const {
    for (int i = 0; i < nomi.size(); ++i)
        if (nomi.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    throw ErroreVelta("Campo inesistente: " + nome);
}

// Right after Elimina the position already points at the following row, which counts as current
// only after Successivo or Primo.
void RecordSet::ControllaRiga() const {
    if (!c || Fine() || cancellata)
        throw ErroreVelta("Nessun record corrente");
}

void RecordSet::Primo() {
    if (!modifiche.isEmpty())
        Aggiorna();
    posizione = 0;
    cancellata = false;
}

void RecordSet::Successivo() {
    if (!modifiche.isEmpty())
        Aggiorna();
    // Dopo una cancellazione la riga successiva è già al posto di quella tolta.
    if (cancellata)
        cancellata = false;
    else if (!Fine())
        ++posizione;
}

// Staged values win only for fields set with Imposta; the rest of modifiche is a copy of the
// stored row.
QVariant RecordSet::Campo(int indice) const {
    ControllaRiga();
    if (!modifiche.isEmpty() && modificato.at(indice))
        return modifiche.at(indice);
    return righe.at(posizione).at(indice);
}

QVariantList RecordSet::Riga() const {
    ControllaRiga();
    return modifiche.isEmpty() ? righe.at(posizione) : modifiche;
}

// The first edit on a row copies the whole row into modifiche and clears every flag; later edits
// on the same row reuse that copy.
void RecordSet::Imposta(int indice, const QVariant& valore) {
    ControllaRiga();
    if (modifiche.isEmpty()) {
        modifiche = righe.at(posizione);
        modificato = QList<bool>(nomi.size(), false);
    }
    // Il valore come tornerà dalla lettura: una data vuota è Null, un numero è un numero.
    const Dialetto& d = c->dialetto();
    modifiche[indice] = d.ValoreLetto(d.ValoreDaScrivere(valore, tipi.at(indice)), tipi.at(indice));
    modificato[indice] = true;
}

// Indice throws for any key column missing from the fields read, so a query that omits part of the
// key is not updatable.
void RecordSet::ControllaAggiornabile() const {
    const Tabella* t = Schema::TrovaTabella(tabella);
    if (!c || !t || t->chiave.isEmpty())
        throw ErroreVelta("Il record set non è aggiornabile");
    for (const QString& k : t->chiave)
        Indice(k);
}

// The appended row is all Null; only fields later set with Imposta go into the INSERT when
// Aggiorna runs.
void RecordSet::Nuovo() {
    ControllaAggiornabile();
    if (!modifiche.isEmpty())
        Aggiorna();
    righe << QVariantList(nomi.size());
    posizione = righe.size() - 1;
    cancellata = false;
    nuova = true;
    modifiche = righe.last();
    modificato = QList<bool>(nomi.size(), false);
}

void RecordSet::Aggiorna() {
    ControllaRiga();
    if (modifiche.isEmpty())
        return;
    ControllaAggiornabile();
    if (nuova)
        Inserisci();
    else
        AggiornaEsistente();
    // The stored row takes the written values, so later key conditions use the new key.
    righe[posizione] = modifiche;
    modifiche.clear();
    nuova = false;
}

void RecordSet::Inserisci() {
    QStringList colonne, segnaposto;
    QVariantList parametri;
    for (int i = 0; i < nomi.size(); ++i) {
        if (!modificato.at(i))
            continue;
        colonne << nomi.at(i);
        segnaposto << "?";
        parametri << c->dialetto().ValoreDaScrivere(modifiche.at(i), tipi.at(i));
    }
    c->Esegui("INSERT INTO " + tabella + " (" + colonne.join(", ") + ") VALUES (" +
                  segnaposto.join(", ") + ")",
              parametri);
}

// Key values come from the stored row, not from staged edits, so an UPDATE that changes the key
// still finds the old row. Null keys become IS NULL because "= ?" never matches Null: with key A =
// 5 and B Null the result is "A = ? AND B IS NULL" with one parameter.
QString RecordSet::CondizioneChiave(QVariantList& parametri) const {
    QStringList condizioni;
    for (const QString& k : Schema::TrovaTabella(tabella)->chiave) {
        const int i = Indice(k);
        const QVariant valore = righe.at(posizione).at(i);
        if (valore.isNull()) {
            condizioni << k + " IS NULL";
        } else {
            condizioni << k + " = ?";
            parametri << c->dialetto().ValoreDaScrivere(valore, tipi.at(i));
        }
    }
    return condizioni.join(" AND ");
}

void RecordSet::AggiornaEsistente() {
    QStringList assegnazioni;
    QVariantList parametri;
    for (int i = 0; i < nomi.size(); ++i) {
        if (!modificato.at(i))
            continue;
        assegnazioni << nomi.at(i) + " = ?";
        parametri << c->dialetto().ValoreDaScrivere(modifiche.at(i), tipi.at(i));
    }
    // The key parameters are appended after the SET parameters, matching the order of the
    // placeholders.
    const QString condizione = CondizioneChiave(parametri);
    if (c->Esegui("UPDATE " + tabella + " SET " + assegnazioni.join(", ") + " WHERE " + condizione,
                  parametri) == 0)
        throw ErroreVelta("Il record da aggiornare non esiste più nella tabella " + tabella);
}

void RecordSet::Elimina() {
    ControllaRiga();
    ControllaAggiornabile();
    // A new row never written exists only in memory, so no DELETE is run for it.
    if (!nuova) {
        QVariantList parametri;
        const QString condizione = CondizioneChiave(parametri);
        c->Esegui("DELETE FROM " + tabella + " WHERE " + condizione, parametri);
    }
    // posizione stays put so the next row slides into it; cancellata tells Successivo not to
    // advance.
    righe.removeAt(posizione);
    modifiche.clear();
    nuova = false;
    cancellata = true;
}

// The search includes the current row. A Null cell reads as an empty string, so an empty valore
// matches it with Uguale and matches every row with IniziaCon.
bool RecordSet::Trova(const QString& colonna, Confronto confronto, const QString& valore) {
    const int i = Indice(colonna);
    const QString cercato = valore.toUpper();
    cancellata = false;
    for (; !Fine(); ++posizione) {
        const QString testo = righe.at(posizione).at(i).toString().toUpper();
        if (confronto == Confronto::Uguale ? testo == cercato : testo.startsWith(cercato))
            return true;
    }
    return false;
}
