#include "FichierJour.h"

#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/ModeleGrille.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <QList>
#include <QStringView>

std::array<QString, ColonnesBilan> CellulesBilan(int p, const SessionPoste &session)
{
    return {
        QString(9, u' ') + QString::number(p), QString(2, u' ') + session.TexteDebut,
        QString(2, u' ') + session.TexteFin,   QString(15, u' ') + QString::number(MinutesDuree(session.DureeSec)),
        QString(6, u' ') + session.Profil,     QString(10, u' ') + TexteMonnaie(session.Somme),
    };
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
}

void EcrivainJour::Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux)
{
    // Once set aside, the earlier run's day stays safe under its new name:
    // a save that fails afterwards does not set it aside again. Where it
    // cannot be set aside (a folder that takes no new name) the save stops
    // here, before the write in place below could replace it.
    if (!m_misDeCote.contains(nom)) {
        MettreDeCote(nom);
        m_misDeCote.insert(nom);
    }

    const int lignes = grille.NbLignes();
    const int colonnes = grille.NbColonnes();
    EcrivainTexte fichier(nom, EcrivainTexte::DossierFerme::EcrireSurPlace);
    fichier.EcrireLigne(QString::number(lignes));
    fichier.EcrireLigne(QString::number(colonnes));
    fichier.EcrireLigne(QString::number(totaux.connexion));
    fichier.EcrireLigne(QString::number(totaux.deconnexion));
    fichier.EcrireLigne(TexteReel(totaux.recette));
    // Rows 1 onwards, one cell a line.
    const QList<QString> &cellules = grille.Cellules();
    for (qsizetype i = colonnes; i < qsizetype(lignes) * colonnes; ++i)
        fichier.EcrireLigne(cellules[i]);
    fichier.Valider();
}
