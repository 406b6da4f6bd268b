#pragma once

#include <QChar>
#include <QString>

// The decimal separator of the system's regional settings (the default
// QLocale, which tests set).
QChar SeparateurDecimal();

// An amount with two decimals ("0.00"): the value's 18-significant-digit
// decimal form rounded to two decimals, halves away from zero; no thousands
// separator; a negative amount that rounds to zero is shown unsigned.
QString TexteMonnaie(double montant);
