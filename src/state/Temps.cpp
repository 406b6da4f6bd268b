/*
 * Reads the clock into Instant values and turns seconds into texts while keeping durations within
 * 32 bits. Durations are measured between UTC stamps with DureeSecondes and summed with
 * AjouterSecondes, both clamping rather than wrapping. Minutes are rounded half to even by
 * ArrondiPair.
 */
#include "Temps.h"

#include "runtime/Horloge.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest integer, a half going to the even neighbour, independent of the
// floating-point rounding mode.
double ArrondiPair(double x)
{
    const double bas = std::floor(x);
    const double reste = x - bas;
    if (reste > 0.5)
        return bas + 1;
    if (reste < 0.5)
        return bas;
    // Exactly half: an even floor stays and an odd one goes up, so 2.5 gives 2 and 3.5 gives 4;
    // fmod of -3 is -1, so -2.5 gives -2.
    return std::fmod(bas, 2.0) == 0 ? bas : bas + 1;
}

} // namespace

Instant LireHeure()
{
    return InstantDe(Horloge::Maintenant());
}

Instant InstantDe(const QDateTime &dateHeure)
{
    // The texts show local time, while utc is the same whatever the time zone.
    const QDateTime local = dateHeure.toLocalTime();
    const QTime t = local.time();
    // toSecsSinceEpoch drops the milliseconds.
    return Instant{t.hour(), t.minute(), t.second(), dateHeure.toSecsSinceEpoch(), local.date()};
}

QString TexteHeure(int h, int m, int s)
{
    return QString::number(h) + QStringLiteral("  h ") + QString::number(m) + QStringLiteral("  mn ") +
        QString::number(s) + QStringLiteral("  s");
}

std::int32_t SecondesJour(int h, int m, int s)
{
    // Computed in 64 bits, then narrowed.
    return static_cast<std::int32_t>(std::int64_t(h) * 3600 + std::int64_t(m) * 60 + s);
}

std::int64_t Estampille(const Instant &t)
{
    return t.utc;
}

std::int32_t DureeSecondes(std::int64_t debut, std::int64_t fin)
{
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    if (fin <= debut)
        return 0;
    // Instants read back from a file may lie anywhere in 64 bits: a
    // difference that does not hold there is beyond the largest anyway.
    std::int64_t ecart = 0;
    // fin - debut can overflow 64 bits when the stamps lie far apart; the builtin reports this
    // instead of wrapping.
    if (__builtin_sub_overflow(fin, debut, &ecart))
        return static_cast<std::int32_t>(Max);
    return static_cast<std::int32_t>(std::min(ecart, Max));
}

std::int32_t AjouterSecondes(std::int32_t a, std::int32_t b)
{
    // The sum is taken in 64 bits, then clamped: INT32_MAX + 1 stays INT32_MAX.
    const std::int64_t somme = std::int64_t(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(somme, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

QString TexteSecondesJour(std::int32_t secondes)
{
    // Negative seconds give negative fields, since / and % truncate toward zero.
    return TexteHeure(secondes / 3600, secondes / 60 % 60, secondes % 60);
}

std::int32_t MinutesDuree(std::int32_t secondes)
{
    // 90 s is 1.5 minutes and rounds to 2; 150 s is 2.5 minutes and also rounds to 2.
    return static_cast<std::int32_t>(ArrondiPair(secondes / 60.0));
}

QString TexteMinutes(std::int32_t secondes)
{
    return QString::number(MinutesDuree(secondes)) + QStringLiteral(" mn");
}

HeuresMin HeuresMinutes(std::int32_t secondes)
{
    HeuresMin hm;
    hm.heures = secondes / 3600;
    // Done in 64 bits so the subtraction cannot overflow; for -4000 s, heures is -1, reste is
    // -400, and -6.67 minutes round to -7.
    const std::int64_t reste = std::int64_t(secondes) - std::int64_t(hm.heures) * 3600;
    hm.minutes = static_cast<std::int32_t>(ArrondiPair(static_cast<double>(reste) / 60.0));
    return hm;
}

QString TexteHeuresMinutes(std::int32_t secondes)
{
    const HeuresMin hm = HeuresMinutes(secondes);
    return QString::number(hm.heures) + QStringLiteral(" h ") + QString::number(hm.minutes) + QStringLiteral(" mn");
}
