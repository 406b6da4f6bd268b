#include "FichierJour.h"

#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/ModeleGrille.h"

#include <algorithm>

QString NomFichierJour(const QDate &date)
{
    return QStringLiteral("Bil-%1-%2-%3.txt").arg(date.day()).arg(date.month()).arg(date.year());
}

QString MettreDeCote(const QString &nom)
{
    // A dangling link holds no earlier day: nothing to keep.
    if (!CibleExiste(nom))
        return {};
    // The same refusal as rewriting it in place would meet.
    VerifierReecriture(nom);

    return PremierNomLibre(nom, [&nom](const QString &nouveau) { return GarderSousAutreNom(nom, nouveau); });
}

void EcrivainJour::Reprendre(const QString &nom)
{
    m_misDeCote.insert(nom);
    m_ecrits.insert(nom);
}

void EcrivainJour::Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux)
{
    // Once set aside, the earlier run's day stays safe under its new name:
    // a save that fails afterwards does not set it aside again.
    if (!m_misDeCote.contains(nom)) {
        MettreDeCote(nom);
        m_misDeCote.insert(nom);
    }

    const int lignes = grille.NbLignes();
    const int colonnes = grille.NbColonnes();

    // Rows 1 onwards, one cell a line: the rows kept from the last save while
    // the grid has not touched them, the others encoded now.
    qsizetype gardees = 0;
    if (&grille == m_grille && colonnes == m_colonnes) {
        const qsizetype connues = std::min<qsizetype>(m_finsLignes.size(), lignes - 1);
        while (gardees < connues && grille.LigneIntacteDepuis(int(gardees) + 1, m_tampon))
            ++gardees;
    }
    m_finsLignes.resize(gardees);
    m_lignes.truncate(gardees > 0 ? m_finsLignes.last() : 0);
    m_grille = &grille;
    m_colonnes = colonnes;
    m_tampon = ModeleGrille::Tampon();
    const QList<QString> &cellules = grille.Cellules();
    for (qsizetype r = gardees + 1; r < lignes; ++r) {
        for (qsizetype i = r * colonnes; i < (r + 1) * colonnes; ++i)
            AjouterLigneAnsi(m_lignes, cellules[i]);
        m_finsLignes.append(m_lignes.size());
    }

    EcrivainTexte fichier(nom);
    fichier.EcrireLigne(QString::number(lignes));
    fichier.EcrireLigne(QString::number(colonnes));
    fichier.EcrireLigne(QString::number(totaux.connexion));
    fichier.EcrireLigne(QString::number(totaux.deconnexion));
    fichier.EcrireLigne(TexteReel(totaux.recette));
    fichier.EcrireOctets(m_lignes);
    fichier.Valider();
    m_ecrits.insert(nom);
}
