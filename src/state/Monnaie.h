#pragma once

#include <QChar>
#include <QString>

// The decimal separator of the system's regional settings (the default
// QLocale, which tests set); "." when Windows-1252 cannot hold it.
QChar SeparateurDecimal();

// An amount with two decimals ("0.00"): the value's 18-significant-digit
// decimal form rounded to two decimals, halves away from zero; no thousands
// separator; a negative amount that rounds to zero is shown unsigned. The
// digits are always 0 to 9, whatever the locale's own digits.
QString TexteMonnaie(double montant);
