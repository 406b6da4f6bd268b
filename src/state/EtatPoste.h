#pragma once

#include "Comptabilite.h"
#include "EtatJournee.h"
#include "Temps.h"

#include <QString>
#include <cstdint>
#include <optional>

// What the main window tells of post n when the pointer rests on its picture:
// free, or busy since its start with the time elapsed and the amount so far at
// the hourly price of the profile checked in its window (none when the tariff
// file cannot be read), and whether an outage is running.
QString BulleEtatPoste(const EtatJournee &etat, int n, const Instant &maintenant, Profil profil,
                       std::optional<std::int32_t> prixHeure);

// The warning of a refused "&Réinitialiser"; while an outage runs it says so
// in a second sentence.
QString TexteRefusDemarrage(const EtatJournee &etat);
