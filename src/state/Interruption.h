#pragma once

#include "EtatJournee.h"
#include "Temps.h"

#include <QString>
#include <array>
#include <cstdint>

// The outage window's own record, kept for the whole run.
struct SuiviInterruption
{
    // An outage started and not yet ended (follows DeconnexionEnCours).
    bool InterEnCours = false;
    // Start of the running or last outage: seconds since midnight, and the
    // full instant its length is measured from.
    std::int32_t SecDebutInter = 0;
    std::int64_t DebutInterUtc = 0;
    // An outage ended and not yet confirmed by OK, with its end: its time
    // reaches the busy posts' bills only through that OK.
    bool AttenteOk = false;
    std::int32_t SecFinInter = 0;
    std::int64_t FinInterUtc = 0;
};

// What "&Début d'interruption" gives.
struct DebutInterruption
{
    // False when an outage already runs: nothing changed.
    bool Fait = false;
    QString TexteDebut;
};
DebutInterruption DebuterInterruption(EtatJournee &etat, SuiviInterruption &suivi, const Instant &debut);

// What "&Fin d'interruption" gives.
struct FinInterruption
{
    // False when no outage runs: nothing changed.
    bool Fait = false;
    QString TexteFin;
    QString TexteDuree;
};
// Ends the running outage: its length goes to the day's disconnection total
// and to the outage time of every post, busy or free.
FinInterruption TerminerInterruption(EtatJournee &etat, SuiviInterruption &suivi, const Instant &fin);

// Busy or free, per post number 1 to 18 (index 0 unused).
using PostesOccupes = std::array<bool, NbPostes + 1>;
// The outage window's OK: every busy post will have its outage time
// deducted at its accounting. No mark is ever cleared here.
void ConfirmerInterruption(EtatJournee &etat, SuiviInterruption &suivi, const PostesOccupes &occupes);
