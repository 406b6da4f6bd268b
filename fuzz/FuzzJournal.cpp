// The journal: whatever bytes lie in the file, LireJournal reads a journal
// or refuses it, never more. A journal it reads holds instants a run can
// have, writes back to the same lines, and comes back unchanged from the
// day state it is restored into.

#include "FuzzCommun.h"

#include "bilan/FichierJour.h"
#include "runtime/Horloge.h"
#include "state/Comptabilite.h"
#include "state/EtatJournee.h"
#include "state/Journal.h"

#include <QDateTime>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const fuzz::DansDossier dossier;
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    fuzz::Ecrire(QStringLiteral("entree.txt"), octets);

    const LectureJournal lecture = LireJournal(QStringLiteral("entree.txt"));
    if (lecture.issue != LectureJournal::Lu)
        return 0;
    const ContenuJournal &contenu = lecture.contenu;
    FUZZ_VERIFIER(JournalVraisemblable(contenu, Horloge::Maintenant()), QStringLiteral("instants"));

    const QStringList lignes = LignesJournal(contenu);
    const auto relu = AnalyserJournal(lignes);
    FUZZ_VERIFIER(relu && *relu == contenu, lignes.join(u'|'));

    // Restored and taken back: the busy posts, their kept ends and the
    // outage as they were.
    EtatJournee etat;
    SuiviInterruption suivi;
    RestaurerJournal(contenu, etat, suivi, true);
    for (const CompteJournal &compte : contenu.Comptes) {
        etat.NonEnregistrees << SessionComptee{compte.Numero, SessionDeCompte(compte), compte.Profil};
        // The balance row of each session waiting for its save.
        const auto cellules = CellulesBilan(compte.Numero, SessionDeCompte(compte));
        FUZZ_VERIFIER(!cellules[0].trimmed().isEmpty(), cellules[0]);
    }
    etat.FichierEnregistre = contenu.FichierJour;
    etat.NbSessions = contenu.NbSessions;
    const ContenuJournal repris = JournalDepuisEtat(etat, suivi);
    FUZZ_VERIFIER(repris == contenu, LignesJournal(repris).join(u'|'));

    // What a resumed session would bill now stays within its 32 bits.
    const std::int64_t maintenant = Horloge::Maintenant().toSecsSinceEpoch();
    for (const PosteJournal &poste : contenu.Postes)
        FUZZ_VERIFIER(DureeSecondes(poste.DebutUtc, maintenant) >= 0, QString::number(poste.DebutUtc));
    return 0;
}
