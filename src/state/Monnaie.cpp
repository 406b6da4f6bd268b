/*
 * Formats amounts with two decimals and the system's decimal separator, replacing a separator that
 * Windows-1252 cannot hold with a point. The rounding is done on the decimal digits that
 * std::to_chars gives, so it does not depend on the C locale.
 */
#include "Monnaie.h"

#include "runtime/Cp1252.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

QChar SeparateurDecimal()
{
    // Amounts end up in the day file, in Windows-1252: a separator the code
    // page cannot hold (the Arabic one) would reach it as "?".
    const QString point = QLocale().decimalPoint();
    // A separator longer than one character, or one that changes in a round trip through the code
    // page, falls back to '.'.
    if (point.size() != 1 || DepuisAnsi(VersAnsi(point)) != point)
        return u'.';
    return point.front();
}

QString TexteMonnaie(double montant)
{
    // Non-finite values get fixed words, with no separator.
    if (!std::isfinite(montant))
        return std::isnan(montant) ? QStringLiteral("NAN")
            : montant < 0          ? QStringLiteral("-INF")
                                   : QStringLiteral("INF");

    // 18 significant digits: d.ddddddddddddddddde±x, whatever the C locale.
    char tampon[64];
    const auto [fin, ec] =
        std::to_chars(tampon, tampon + sizeof tampon, std::fabs(montant), std::chars_format::scientific, 17);
    // A failed conversion shows zero, with the current separator.
    if (ec != std::errc())
        return QStringLiteral("0") + SeparateurDecimal() + QStringLiteral("00");
    const std::string forme(tampon, fin);
    const auto e = forme.find('e');
    // Drops the point from d.ddd…: 18 digits, the first one worth 10^exposant.
    std::string chiffres = forme.substr(0, 1) + forme.substr(2, e - 2);
    const int exposant = std::atoi(forme.c_str() + e + 1);

    // Digits kept: those down to the hundredths.
    const long garder = static_cast<long>(exposant) + 3;
    std::string centimes;
    bool arrondirHaut = false;
    // The value is below a hundredth; only at garder 0 (from 0.001 up to 0.01) can a first digit
    // of 5 or more round it up to "1", that is 0.01.
    if (garder <= 0) {
        arrondirHaut = garder == 0 && chiffres[0] >= '5';
    } else if (garder >= static_cast<long>(chiffres.size())) {
        centimes = chiffres + std::string(static_cast<std::size_t>(garder) - chiffres.size(), '0');
    } else {
        centimes = chiffres.substr(0, static_cast<std::size_t>(garder));
        // The first dropped digit decides, on the magnitude only; the sign is added afterwards, so
        // halves go away from zero.
        arrondirHaut = chiffres[static_cast<std::size_t>(garder)] >= '5';
    }
    if (arrondirHaut) {
        std::size_t i = centimes.size();
        // Carries through trailing nines: 1.999 gives centimes 199, and rounding up turns it into
        // 200, that is 2.00.
        while (i > 0 && centimes[i - 1] == '9')
            centimes[--i] = '0';
        if (i == 0)
            centimes.insert(centimes.begin(), '1');
        else
            ++centimes[i - 1];
    }
    // Pads to one integer digit and two decimals: 5 cents become 005.
    if (centimes.size() < 3)
        centimes.insert(0, 3 - centimes.size(), '0');
    const auto premier = centimes.find_first_not_of('0');
    const bool nul = premier == std::string::npos;
    // Skips leading zeros but keeps the last integer digit: 005 starts at index 0 and gives 0.05;
    // for zero, premier is npos and the start is 0.
    const std::size_t debutEntier = std::min(premier, centimes.size() - 3);

    QString texte;
    // A negative amount that rounds to zero gets no sign.
    if (montant < 0 && !nul)
        texte += u'-';
    texte += QLatin1String(centimes.data() + debutEntier, static_cast<qsizetype>(centimes.size() - 2 - debutEntier));
    texte += SeparateurDecimal();
    texte += QLatin1String(centimes.data() + centimes.size() - 2, 2);
    return texte;
}
