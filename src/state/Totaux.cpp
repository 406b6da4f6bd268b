/*
 * Records the start in the day state and formats its totals: revenue, disconnection, and a
 * connection total recomputed from the start's UTC stamp at each call.
 */
#include "Totaux.h"

#include "Monnaie.h"

void NoterLancement(EtatJournee &etat, const Instant &lancement)
{
    // SecLancement is the local time of day; the connection total counts from LancementUtc
    // instead.
    etat.SecLancement = SecondesJour(lancement.h, lancement.m, lancement.s);
    etat.LancementUtc = Estampille(lancement);
    etat.JourLancement = lancement.jour;
}

QString TexteRecette(const EtatJournee &etat)
{
    return TexteMonnaie(etat.RecetteJour) + QStringLiteral(" DA");
}

QString TexteDeconnexion(const EtatJournee &etat)
{
    return TexteHeuresMinutes(etat.TotalDeconnexion);
}

QString CalculerConnexion(EtatJournee &etat, const Instant &maintenant)
{
    // SecActuelle is only the time of day, so it goes back to small values after midnight, while
    // TotalConnexion keeps growing.
    etat.SecActuelle = SecondesJour(maintenant.h, maintenant.m, maintenant.s);
    // A program started the evening before still counts from its start.
    etat.TotalConnexion = DureeSecondes(etat.LancementUtc, Estampille(maintenant));
    return TexteHeuresMinutes(etat.TotalConnexion);
}
