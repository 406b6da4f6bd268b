#pragma once

#include "EtatJournee.h"
#include "Temps.h"

#include <QString>

// The program's start (SecLancement, and the full instant the connection
// total counts from).
void NoterLancement(EtatJournee &etat, const Instant &lancement);

// "R": the day's revenue, "187.50 DA".
QString TexteRecette(const EtatJournee &etat);
// "Td": the disconnection total, "1 h 30 mn".
QString TexteDeconnexion(const EtatJournee &etat);
// "Tc": the connection total is computed afresh, from the program's start to
// the given instant (SecActuelle and TotalConnexion take their new values),
// and given in the same form.
QString CalculerConnexion(EtatJournee &etat, const Instant &maintenant);
