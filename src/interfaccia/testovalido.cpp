/*
 * Refuses text with CR, LF, U+00A6 or any character Cp1252 cannot represent. There is no
 * Intermediate state, so an offending edit is rejected whole. LimitaTesto does not replace a
 * validator that is already installed.
 */
#include "interfaccia/testovalido.h"

#include "base/cp1252.h"

#include <QLineEdit>

bool ValidatoreTesto::Accettabile(const QString& testo) {
    for (QChar c : testo)
        if (c == '\r' || c == '\n' || c == QChar(0x00A6) || !Cp1252::Rappresentabile(c))
            return false;
    return true;
}

QValidator::State ValidatoreTesto::validate(QString& testo, int&) const {
    return Accettabile(testo) ? Acceptable : Invalid;
}

void LimitaTesto(QLineEdit* campo) {
    if (!campo->validator())
        campo->setValidator(new ValidatoreTesto(campo));
}
