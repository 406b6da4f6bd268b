#include "EtatJournee.h"

EtatJournee &Etat()
{
    static EtatJournee etat;
    return etat;
}

void ReinitialiserEtat()
{
    Etat() = EtatJournee{};
}
