#include "Temps.h"

#include "runtime/Horloge.h"

#include <cmath>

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
    return std::fmod(bas, 2.0) == 0 ? bas : bas + 1;
}

} // namespace

Instant LireHeure()
{
    const QTime t = Horloge::Maintenant().time();
    return Instant{t.hour(), t.minute(), t.second()};
}

QString TexteHeure(int h, int m, int s)
{
    return QString::number(h) + QStringLiteral("  h ") + QString::number(m) + QStringLiteral("  mn ")
        + QString::number(s) + QStringLiteral("  s");
}

std::int32_t SecondesJour(int h, int m, int s)
{
    return static_cast<std::int32_t>(std::int64_t(h) * 3600 + std::int64_t(m) * 60 + s);
}

std::int32_t Estampille(const Instant &t)
{
    return SecondesJour(t.h, t.m, t.s);
}

std::int32_t DureeSecondes(std::int32_t debut, std::int32_t fin)
{
    constexpr std::int32_t SecondesParJour = 24 * 3600;
    return fin >= debut ? fin - debut : fin - debut + SecondesParJour;
}

std::int32_t MinutesDuree(std::int32_t secondes)
{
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
    const std::int64_t reste = std::int64_t(secondes) - std::int64_t(hm.heures) * 3600;
    hm.minutes = static_cast<std::int32_t>(ArrondiPair(static_cast<double>(reste) / 60.0));
    return hm;
}

QString TexteHeuresMinutes(std::int32_t secondes)
{
    const HeuresMin hm = HeuresMinutes(secondes);
    return QString::number(hm.heures) + QStringLiteral(" h ") + QString::number(hm.minutes) + QStringLiteral(" mn");
}
