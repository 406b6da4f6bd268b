#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// Integer syntax of the run-time library: leading spaces, an optional sign,
// then decimal digits, or a hexadecimal number introduced by "$", "x", "X",
// "0x" or "0X" (no sign then, up to eight significant digits, taken as the
// 32-bit pattern). Returns false on anything else, and on a text longer than
// LongueurMaxEntier, whatever it holds.
bool ValEntier(QStringView texte, std::int32_t &valeur);

// No number needs more: a longer text (spaces before the digits included) is
// refused without being looked at.
constexpr qsizetype LongueurMaxEntier = 4096;

// Same, raising ErreurConversion "'%s' n'est pas une valeur entière correcte"
// with the text as CitationTexte quotes it.
std::int32_t StrToInt(const QString &texte);

// A text as a message quotes it: whole up to 40 characters, else its first
// 40 and "…", so that a message box stays readable whatever was read.
QString CitationTexte(const QString &texte);

// Real-number token: optional sign, digits, optional "." and digits,
// optional "E"/"e", optional sign and digits. The "." does not follow the
// locale.
bool ValReel(QStringView texte, double &valeur);

// The 23-character real-number text of the day file:
// sign, digit, ".", 14 digits, "E", exponent sign, 4 exponent digits.
QString TexteReel(double valeur);
