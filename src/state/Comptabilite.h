#pragma once

#include "EtatJournee.h"
#include "Temps.h"

#include <QString>
#include <array>
#include <cstdint>

// "Simple", "Abonné" or "Privilégié".
QString TexteProfil(Profil profil);
// The hourly price of the profile, as last converted from the tariff file.
std::int32_t PrixHoraire(const EtatJournee &etat, Profil profil);
// The hourly price times the billed seconds, over 3600.
double MontantSession(std::int32_t prixHeure, std::int32_t dureeSec);

// What "&Réinitialiser" on a post gives.
struct DebutSession
{
    // The post is busy or an outage runs: the session is not started.
    bool Refuse = false;
    // The start time of day, for TempDebut.
    QString TexteDebut;
    // Refused on a busy post that kept the end of an accounting the tariff
    // file stopped: that end is dropped, the retry will bill up to its own
    // time.
    bool FinAbandonnee = false;
};
// Starts a session on post n at the given instant.
DebutSession DemarrerSession(EtatJournee &etat, int n, const Instant &debut);

// What "&Comptabiliser" on a busy post gives, for the window's labels.
struct Comptabilisation
{
    // False when the post was free: nothing changed.
    bool Faite = false;
    QString TexteFin;
    QString TexteDuree;
    QString TextePrix;
};
// The end that an accounting request on busy post n bills up to: the end
// kept from an attempt that the tariff file stopped, whatever profile is
// checked now; otherwise `maintenant`, kept in its turn until the session is
// accounted.
Instant FinComptabilisation(EtatJournee &etat, int n, const Instant &maintenant, Profil profil);

// Ends the session of post n at the given instant and prices it by the
// profile at the prices held in the state: the session record, the session
// count and the day's revenue take their new values, and the session awaits
// its save.
Comptabilisation Comptabiliser(EtatJournee &etat, int n, const Instant &fin, Profil profil);
// The last step of every accounting request on post n that ran to its end,
// busy post or not: an outage confirmed earlier is no longer pending.
void CloreComptabilisation(EtatJournee &etat, int n);
