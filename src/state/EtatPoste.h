#pragma once

#include "Comptabilite.h"
#include "EtatJournee.h"
#include "Temps.h"

#include <QString>
#include <cstdint>
#include <optional>

// Post n as the counter sees it at `maintenant`: what the main window's
// tooltip and the board of the posts tell.
struct ApercuPoste
{
    bool Occupe = false;
    // An outage of the connection is running (for every post).
    bool Coupure = false;
    // The start, in seconds of its day.
    std::int32_t DebutJour = 0;
    // Since the start, and what the accounting would bill now: less the
    // outages already confirmed for this session.
    std::int32_t Ecoule = 0;
    std::int32_t Facture = 0;
    // The amount billed now at `prixHeure`; none without a price.
    std::optional<double> Montant;
};
ApercuPoste ApercevoirPoste(const EtatJournee &etat, int n, const Instant &maintenant,
                            std::optional<std::int32_t> prixHeure);

// "9 h 05": a start as the operator reads a clock.
QString HeureCourte(std::int32_t secondesJour);
// "1 h 12 mn", "25 mn": whole minutes, counted as a clock does.
QString DureeCourte(std::int32_t secondes);

// What the main window tells of post n when the pointer rests on its picture:
// free, or busy since its start with the time elapsed and the amount so far at
// the hourly price of the profile checked in its window (none when the tariff
// file cannot be read), and whether an outage is running.
QString BulleEtatPoste(const EtatJournee &etat, int n, const Instant &maintenant, Profil profil,
                       std::optional<std::int32_t> prixHeure);

// The warning of a refused "&Réinitialiser"; while an outage runs it says so
// in a second sentence.
QString TexteRefusDemarrage(const EtatJournee &etat);
