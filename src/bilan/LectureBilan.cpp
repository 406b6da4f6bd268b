#include "LectureBilan.h"

#include "runtime/FichierTexte.h"

TeteBilan LireTeteBilan(LecteurTexte &lecteur)
{
    TeteBilan tete;
    tete.Lignes = lecteur.LireEntier();
    lecteur.PasserLigne();
    tete.Colonnes = lecteur.LireEntier();
    lecteur.PasserLigne();
    tete.Connexion = lecteur.LireEntier();
    lecteur.PasserLigne();
    tete.Deconnexion = lecteur.LireEntier();
    lecteur.PasserLigne();
    tete.Recette = lecteur.LireReel();
    lecteur.PasserLigne();
    return tete;
}

void LireCellulesBilan(LecteurTexte &lecteur, qint64 lignes, qint64 colonnes, QList<QString> &cellules)
{
    if (lignes <= 0 || colonnes <= 0)
        return;
    // Both come from 32-bit counts, so the product holds in 64 bits.
    const qint64 total = lignes * colonnes;
    for (qint64 i = 0; i < total && !lecteur.Fin(); ++i)
        cellules.append(lecteur.LireLigne(LongueurCellule));
}

qint64 LignesCommencees(qint64 nbCellules, qint64 colonnes)
{
    if (nbCellules <= 0 || colonnes <= 0)
        return 0;
    return (nbCellules + colonnes - 1) / colonnes;
}
