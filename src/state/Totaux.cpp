#include "Totaux.h"

#include "Monnaie.h"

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
    etat.SecActuelle = Estampille(maintenant);
    // A program started the evening before still counts from its start.
    etat.TotalConnexion = DureeSecondes(etat.SecLancement, etat.SecActuelle);
    return TexteHeuresMinutes(etat.TotalConnexion);
}
