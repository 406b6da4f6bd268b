#include "BilanJour.h"

#include "FichierJour.h"
#include "runtime/Erreur.h"
#include "state/Comptabilite.h"
#include "state/Journal.h"
#include "state/ModeleGrille.h"

#include <algorithm>

void BilanJour::AjouterLigne(const EtatJournee &etat, int p, const SessionPoste &session)
{
    // Row 0 is the header, so the last session's row is the last row.
    const int r = etat.NbSessions;
    m_grille.DefinirNbLignes(r + 1);
    const auto cellules = CellulesBilan(p, session);
    for (int c = 0; c < int(cellules.size()); ++c)
        m_grille.DefinirCellule(c, r, cellules[static_cast<std::size_t>(c)]);
}

void BilanJour::Sauver(EtatJournee &etat, const QDate &jour)
{
    const QString nom = NomFichierJour(jour);
    // Printing takes the day from here, even when this save then fails.
    etat.FichierJour = nom;
    try {
        m_ecrivain.Ecrire(nom, m_grille, {etat.TotalConnexion, etat.TotalDeconnexion, etat.RecetteJour});
    } catch (...) {
        // The sessions this save missed stay in the journal, which a full
        // disk does not stop: the save's error is the one to show.
        try {
            NoterJournal();
        } catch (const Erreur &) {}
        throw;
    }
    etat.FichierEnregistre = nom;
    etat.NonEnregistrees.clear();
    NoterJournal();
}

void BilanJour::Adopter(EtatJournee &etat, const QString &nom, const JourRelu &jour,
                        const QList<CompteJournal> &manquantes)
{
    const int colonnes = m_grille.NbColonnes();
    m_grille.Remplacer(std::max(jour.tete.Lignes, 2), colonnes, QList<QString>(colonnes) + jour.cellules);
    etat.NbSessions = jour.Sessions(colonnes);
    etat.RecetteJour = jour.tete.Recette;
    etat.TotalConnexion = jour.tete.Connexion;
    etat.FichierJour = nom;
    etat.FichierEnregistre = nom;
    etat.NonEnregistrees.clear();
    for (const CompteJournal &compte : manquantes)
        etat.NonEnregistrees << SessionComptee{compte.Numero, SessionDeCompte(compte), compte.Profil};
    if (!nom.isEmpty())
        m_ecrivain.Reprendre(nom);
}
