#include "ComptabilisationPoste.h"

#include "abonnes/DebitAbonne.h"
#include "bilan/BilanJour.h"
#include "bilan/Registre.h"
#include "runtime/Erreur.h"
#include "state/Comptabilite.h"
#include "state/Journal.h"
#include "tarifs/Prix.h"

#include <utility>

namespace {

SeanceRegistre SeanceDe(const EtatJournee &etat, int n, Profil profil)
{
    const SessionPoste &session = etat.Sessions[static_cast<std::size_t>(n)];
    SeanceRegistre seance;
    seance.Poste = n;
    seance.DebutUtc = session.DebutUtc;
    seance.FinUtc = session.FinUtc;
    seance.Minutes = MinutesDuree(session.DureeSec);
    seance.CoupureDeduite = DureeSecondes(session.DebutUtc, session.FinUtc) - session.DureeSec;
    seance.Profil = session.Profil;
    seance.PrixHeure = PrixHoraire(etat, profil);
    seance.Somme = session.Somme;
    return seance;
}

} // namespace

ComptabilisationPoste ComptabiliserPoste(EtatJournee &etat, BilanJour &bilan, int n, Profil profil,
                                         const Instant &maintenant)
{
    ComptabilisationPoste resultat;
    if (etat.Sessions[static_cast<std::size_t>(n)].Occupe) {
        const Instant fin = FinComptabilisation(etat, n, maintenant, profil);
        // The tariff is read before anything else: when the file is missing
        // or wrong the session stays open, to be accounted once it is mended
        // up to this end, which the journal keeps.
        try {
            ChargePrix();
            ConvertitPrix();
        } catch (...) {
            try {
                NoterJournal();
            } catch (const Erreur &) {
                // The tariff's error is the one to show; the journal is
                // rewritten at the next change.
            }
            throw;
        }
        resultat.Compte = Comptabiliser(etat, n, fin, profil);
        bilan.AjouterLigne(etat, n, etat.Sessions[static_cast<std::size_t>(n)]);
        try {
            // The journal follows the day file: a kill between the two leaves
            // a row that the next start finds for this post.
            bilan.Sauver(etat, maintenant.jour);
        } catch (...) {
            // What was done stays done; the outage mark too.
            resultat.EchecSauvegarde = std::current_exception();
        }
        // The ledger follows: a kill before it leaves a day-file row that
        // the next start adds to the ledger.
        const SeanceRegistre seance = SeanceDe(etat, n, profil);
        PreparerDebitSeance();
        resultat.AvertissementRegistre = NoterSeance(seance);
        DebitSeance debit = AppliquerDebitSeance(IdentiteSeance(n, seance.DebutUtc));
        resultat.CodeAbonne = debit.CodeAbonne;
        resultat.SommeRestanteAbonne = debit.SommeRestante;
        resultat.AvertissementsAbonne = std::move(debit.Messages);
        // The receipt carries the debit, when there was one.
        resultat.Recu = RecuDeSeance(seance);
        if (resultat.CodeAbonne) {
            resultat.Recu->CodeAbonne = QString::number(*resultat.CodeAbonne);
            resultat.Recu->SoldeAbonne = resultat.SommeRestanteAbonne;
        }
        if (resultat.EchecSauvegarde)
            return resultat;
    }
    CloreComptabilisation(etat, n);
    return resultat;
}
