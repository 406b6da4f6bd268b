#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class QLocale;

// The nine fields of the subscriber table, in table order.
enum class GenreChamp {
    Entier16, // -32768 to 32767
    Texte20,  // at most 20 characters
    Heure,    // time of day, to the second
    Reel,     // 64-bit floating point
};

struct ChampAbonne
{
    QString nom;
    GenreChamp genre;
};

constexpr int NbChampsAbonnes = 9;
const std::array<ChampAbonne, NbChampsAbonnes> &ChampsAbonnes();

constexpr int LongueurTexteChamp = 20;

// Value of a field from the text the operator typed, read the way the
// engine reads it: an empty text clears the field (null QVariant), a Code is
// an int, a time a QTime, an amount a double, a name a QString. Raises
// ErreurConversion with the engine's message when the text does not suit (a
// name longer than the field among them: it is never cut).
QVariant ValeurSaisie(int champ, const QString &texte);

// The value a field keeps of `valeur`: nullopt unless it is of the field's
// own type (an int in range, a QString, a valid QTime, a finite double); a
// text is cut to LongueurTexteChamp; a null value clears the field.
std::optional<QVariant> ValeurPropre(int champ, const QVariant &valeur);

// Text of a value as the grid shows and edits it, in the current locale.
QString TexteValeur(int champ, const QVariant &valeur);

// The locale's time format with seconds, without any time zone.
QString FormatHeure(const QLocale &locale);

// Conversion between the typed values above and what the SQLite table
// stores (times as "HH:mm:ss" text). A stored value that does not read as
// its field's type is kept as it is, so that nothing is lost or hidden.
QVariant VersStockage(int champ, const QVariant &valeur);
QVariant DepuisStockage(int champ, const QVariant &stocke);
