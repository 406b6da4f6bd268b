/*
 * Builds what the operator is shown about a post, without changing the day state. ApercevoirPoste
 * measures the elapsed and billable time of a busy post and prices it at a given hourly rate.
 * BulleEtatPoste and the two clock formatters turn that result into the tooltip text.
 */
#include "EtatPoste.h"

#include "Monnaie.h"

#include <algorithm>

QString HeureCourte(std::int32_t secondesJour)
{
    const std::int32_t h = secondesJour / 3600;
    // Minutes are truncated: 32700 s gives 9 h and 545 % 60 = 5 minutes, shown as "9 h 05".
    const std::int32_t m = secondesJour / 60 % 60;
    return QStringLiteral("%1 h %2").arg(h).arg(m, 2, 10, QLatin1Char('0'));
}

QString DureeCourte(std::int32_t secondes)
{
    // Seconds are dropped: 4350 s gives 72 minutes, shown as "1 h 12 mn".
    const std::int32_t minutes = secondes / 60;
    if (minutes < 60)
        return QStringLiteral("%1 mn").arg(minutes);
    return QStringLiteral("%1 h %2 mn").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

ApercuPoste ApercevoirPoste(const EtatJournee &etat, int n, const Instant &maintenant,
                            std::optional<std::int32_t> prixHeure)
{
    const auto i = static_cast<std::size_t>(n);
    const SessionPoste &session = etat.Sessions[i];
    ApercuPoste apercu;
    apercu.Coupure = etat.DeconnexionEnCours;
    if (!session.Occupe)
        return apercu;
    apercu.Occupe = true;
    apercu.DebutJour = session.SecDebut;
    apercu.Ecoule = DureeSecondes(session.DebutUtc, Estampille(maintenant));
    // Confirmed outage time is deducted but never below zero, since a post's outage time can
    // exceed the time elapsed since its start.
    apercu.Facture = etat.InterSignalee[i] ? std::max(0, apercu.Ecoule - etat.TempsInter[i]) : apercu.Ecoule;
    // Without a price the amount stays empty, and the tooltip reports it as unknown.
    if (prixHeure)
        apercu.Montant = MontantSession(*prixHeure, apercu.Facture);
    return apercu;
}

QString BulleEtatPoste(const EtatJournee &etat, int n, const Instant &maintenant, Profil profil,
                       std::optional<std::int32_t> prixHeure)
{
    const ApercuPoste apercu = ApercevoirPoste(etat, n, maintenant, prixHeure);
    QString texte = QStringLiteral("Poste %1 : ").arg(n);
    if (!apercu.Occupe) {
        texte += QStringLiteral("libre.");
    } else {
        texte +=
            QStringLiteral("occupé depuis %1 (%2).").arg(HeureCourte(apercu.DebutJour), DureeCourte(apercu.Ecoule));
        texte += QStringLiteral("\nProfil %1 : ").arg(TexteProfil(profil));
        if (apercu.Montant)
            texte += TexteMonnaie(*apercu.Montant) + QStringLiteral(" DA à ce jour.");
        else
            texte += QStringLiteral("montant inconnu (fichier des prix illisible).");
    }
    if (apercu.Coupure)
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
