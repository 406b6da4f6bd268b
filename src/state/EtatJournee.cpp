/*
 * Holds the single day state in a function-local static, and resets it by assigning a
 * default-built one.
 */
#include "EtatJournee.h"

#include <algorithm>

EtatJournee &Etat()
{
    static EtatJournee etat;
    return etat;
}

void ReinitialiserEtat()
{
    Etat() = EtatJournee{};
}

bool UnPosteOccupe(const EtatJournee &etat)
{
    return std::any_of(etat.Sessions.begin(), etat.Sessions.end(), [](const SessionPoste &s) { return s.Occupe; });
}
