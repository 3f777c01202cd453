#pragma once

#include <QValidator>

class QLineEdit;

// Accetta solo ciò che i file del programma sanno portare: caratteri di Windows-1252,
// niente ritorni a capo né il separatore "¦" dei file di salvataggio.
class ValidatoreTesto : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& testo, int& posizione) const override;
    static bool Accettabile(const QString& testo);
};

void LimitaTesto(QLineEdit* campo);
