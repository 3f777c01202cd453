#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// Passaggio dei valori fra colonne del database, caselle di testo e testo SQL.

// La data zero: il valore di una data vuota.
QDate DataZero();
bool EDataZero(const QDate& data);

// Null diventa il testo vuoto; ogni altro valore resta com'è.
QVariant SenzaNull(const QVariant& valore);
// Il testo di un valore come lo mostrerebbe il programma: una data gg/mm/aaaa (la data zero
// "00:00:00"), un numero all'italiana senza separatore delle migliaia.
QString TestoDi(const QVariant& valore);
// Una data letta come giorno/mese/anno; il testo vuoto dà la data zero.
// Un testo che non è una data dà ErroreVelta("Data non valida").
QDate DataDaTesto(const QVariant& valore);
// Il testo di una data o di un valore; Null e la data zero danno "".
QString TestoData(const QVariant& valore);
// Il valore senza "/".
QString SenzaBarre(const QVariant& valore);

// Controllo di una data digitata: il testo gg/mm/aaaa di una data valida, "" se non c'è
// nessuna data (vuoto, Null, data zero), nullopt se non è una data.
std::optional<QString> AnalizzaData(const QVariant& valore);

// Il testo senza gli spazi iniziali (quelli finali restano).
QString SenzaSpaziIniziali(const QString& testo);

QString ModelloLike(const QString& testo);
QString TraApici(const QString& testo);
QString RaddoppiaApici(const QString& testo);
