#include "EtatPoste.h"

#include "Monnaie.h"

#include <algorithm>

namespace {

// "9 h 05": the start as the operator reads a clock.
QString HeureCourte(std::int32_t secondesJour)
{
    const std::int32_t h = secondesJour / 3600;
    const std::int32_t m = secondesJour / 60 % 60;
    return QStringLiteral("%1 h %2").arg(h).arg(m, 2, 10, QLatin1Char('0'));
}

// "1 h 12 mn", "25 mn": whole minutes, counted as a clock does.
QString DureeCourte(std::int32_t secondes)
{
    const std::int32_t minutes = secondes / 60;
    if (minutes < 60)
        return QStringLiteral("%1 mn").arg(minutes);
    return QStringLiteral("%1 h %2 mn").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BulleEtatPoste(const EtatJournee &etat, int n, const Instant &maintenant, Profil profil,
                       std::optional<std::int32_t> prixHeure)
{
    const SessionPoste &session = etat.Sessions[static_cast<std::size_t>(n)];
    QString texte = QStringLiteral("Poste %1 : ").arg(n);
    if (!session.Occupe) {
        texte += QStringLiteral("libre.");
    } else {
        const std::int32_t ecoule = DureeSecondes(session.DebutUtc, Estampille(maintenant));
        texte += QStringLiteral("occupé depuis %1 (%2).").arg(HeureCourte(session.SecDebut), DureeCourte(ecoule));
        // As the accounting would bill it now: less the outages already
        // confirmed for this session.
        std::int32_t facture = ecoule;
        if (etat.InterSignalee[static_cast<std::size_t>(n)])
            facture = std::max(0, facture - etat.TempsInter[static_cast<std::size_t>(n)]);
        texte += QStringLiteral("\nProfil %1 : ").arg(TexteProfil(profil));
        if (prixHeure)
            texte += TexteMonnaie(MontantSession(*prixHeure, facture)) + QStringLiteral(" DA à ce jour.");
        else
            texte += QStringLiteral("montant inconnu (fichier des prix illisible).");
    }
    if (etat.DeconnexionEnCours)
        texte += QStringLiteral("\nUne coupure de la connexion est en cours.");
    return texte;
}

QString TexteRefusDemarrage(const EtatJournee &etat)
{
    QString texte = QStringLiteral(" Le poste ne peut être fonctionnel puisqu'il y a une déconnexion, ou bien vous "
                                   "avez oublier de comptabiliser!");
    if (etat.DeconnexionEnCours)
        texte += QStringLiteral(" Une coupure de la connexion est en cours.");
    return texte;
}
