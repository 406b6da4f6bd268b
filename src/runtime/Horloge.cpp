/*
 * An optional fixed instant, kept in a function-local static, replaces the system's local time in
 * Maintenant while it is set.
 */
#include "Horloge.h"

#include <optional>

namespace {
std::optional<QDateTime> &InstantFixe()
{
    static std::optional<QDateTime> instant;
    return instant;
}
} // namespace

namespace Horloge {

QDateTime Maintenant()
{
    const auto &fixe = InstantFixe();
    return fixe ? *fixe : QDateTime::currentDateTime();
}

void Fixer(const QDateTime &instant)
{
    InstantFixe() = instant;
}

void Avancer(int secondes)
{
    // On a real clock this freezes time at now plus secondes.
    InstantFixe() = Maintenant().addSecs(secondes);
}

void Reelle()
{
    InstantFixe().reset();
}

} // namespace Horloge
