#pragma once

#include "common/beneficiario.h"
#include "common/soggetto.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Il tracciato del file della comunicazione: record di 2900 caratteri.
constexpr int LunghezzaRecord = 2900;

// Date di 8 cifre; una data mancante o la data zero danno "00000000".
QString DataGGMMAAAA(const QVariant& valore);
QString DataAAAAMMGG(const QVariant& valore);

// L'identificativo di un record: OCOD-anno-nnnnn, allineato a sinistra in 32 caratteri.
QString Identificativo(const QString& ocod, const QString& anno, int numero);
// L'importo in 18 caratteri, allineato a destra e completato con zeri;
// ErroreVelta se il suo testo supera i 18 caratteri.
QString CampoImporto(double importo, const Beneficiario& beneficiario);

// ErroreVelta se l'anno di riferimento non è di quattro cifre.
QString CreaRecordTesta(const Soggetto& soggetto, const QString& anno, const QDate& oggi);
QString CreaRecordBeneficiario(const Beneficiario& riga, const QString& testa,
                               const QString& identificativo);
QString CreaRecordCoda(const QString& testa);

// Il record in Windows-1252 seguito da CR LF.
QByteArray RigaDelFile(const QString& record);
