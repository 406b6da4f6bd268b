/*
 * Follows an outage of the connection through three steps on the day state and on the outage
 * window's record. A start sets the outage running. Its end adds the outage's length to the day's
 * total and to every post's outage time. The OK then marks the busy posts so that their accounting
 * deducts that time. A start while an outage runs, or an end while none runs, changes nothing.
 */
#include "Interruption.h"

DebutInterruption DebuterInterruption(EtatJournee &etat, SuiviInterruption &suivi, const Instant &debut)
{
    if (suivi.InterEnCours)
        return DebutInterruption{};
    suivi.InterEnCours = true;
    suivi.AttenteOk = false;
    etat.DeconnexionEnCours = true;
    suivi.SecDebutInter = SecondesJour(debut.h, debut.m, debut.s);
    suivi.DebutInterUtc = Estampille(debut);
    return DebutInterruption{true, TexteHeure(debut.h, debut.m, debut.s)};
}

FinInterruption TerminerInterruption(EtatJournee &etat, SuiviInterruption &suivi, const Instant &fin)
{
    if (!suivi.InterEnCours)
        return FinInterruption{};
    suivi.InterEnCours = false;
    etat.DeconnexionEnCours = false;
    suivi.AttenteOk = true;
    suivi.SecFinInter = SecondesJour(fin.h, fin.m, fin.s);
    suivi.FinInterUtc = Estampille(fin);
    // The length is measured between the two full instants, not between the seconds of the day.
    etat.DerniereInter = DureeSecondes(suivi.DebutInterUtc, Estampille(fin));
    etat.TotalDeconnexion = AjouterSecondes(etat.TotalDeconnexion, etat.DerniereInter);
    for (int n = 1; n <= NbPostes; ++n) {
        std::int32_t &temps = etat.TempsInter[static_cast<std::size_t>(n)];
        temps = AjouterSecondes(temps, etat.DerniereInter);
    }
    return FinInterruption{true, TexteHeure(fin.h, fin.m, fin.s), TexteMinutes(etat.DerniereInter)};
}

void ConfirmerInterruption(EtatJournee &etat, SuiviInterruption &suivi, const PostesOccupes &occupes)
{
    suivi.AttenteOk = false;
    for (int n = 1; n <= NbPostes; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (occupes[i])
            etat.InterSignalee[i] = true;
    }
}
