/*
 * Reads a day file in order: first the five head values, then the cells, one per line and row
 * after row, either into a plain list or into a GrilleBilan. The grid bounds the rows it reads,
 * keeps only its first Gardees cells of each row, and reports progress through a callback. The end
 * of the file is treated as a normal finish rather than an error.
 */
#include "LectureBilan.h"

#include "EnTeteBilan.h"
#include "runtime/FichierTexte.h"

#include <algorithm>

// The reads follow the file's first five lines in order. Each PasserLigne drops the rest of its
// line, so the next value starts on a fresh line.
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
    // Ceiling division. For example, 13 cells at 6 to a row give (13 + 5) / 6 = 3 rows begun.
    return (nbCellules + colonnes - 1) / colonnes;
}

// A head of 0 rows gives 1 + min(0, LignesMaxBilan) = 1, the header row alone. A head of 2 000 000
// 000 rows gives 1 + 1 000 000.
GrilleBilan::GrilleBilan(const TeteBilan &tete, qint64 gardeesMax)
    : Lignes(1 + std::min<qint64>(std::max(tete.Lignes, 1) - 1, LignesMaxBilan))
    , ColonnesTete(std::max(tete.Colonnes, 1))
    , Gardees(std::min(ColonnesTete, gardeesMax))
{}

qint64 GrilleBilan::LignesAffichees() const
{
    // Before the end is reached, only the header row and the rows begun are shown. For example, 13
    // cells with Gardees 6 give 1 + 3 = 4 rows.
    return Complete ? Lignes : 1 + LignesCommencees(Cellules.Nombre(), Gardees);
}

qint64 GrilleBilan::ColonnesAffichees() const
{
    // With Gardees 1024, only 3 cells read and 6 header names, the grid shows 6 columns.
    return std::min(Gardees, std::max<qint64>(Cellules.Nombre(), qint64(EnTeteBilan().size())));
}

void LireGrilleBilan(LecteurTexte &lecteur, GrilleBilan &grille, const Avancement &avancer)
{
    // Progress is told every half megabyte read.
    constexpr qint64 Intervalle = qint64(1) << 19;
    qint64 dernier = lecteur.Position();
    char cellule[LongueurCellule];
    // The loop starts at row 1 because Lignes counts the header row. Cells past Gardees are still
    // read as lines, so the next row starts on its own first cell.
    for (qint64 r = 1; r < grille.Lignes; ++r) {
        for (qint64 c = 0; c < grille.ColonnesTete; ++c) {
            if (lecteur.Fin()) {
                grille.Complete = true;
                return;
            }
            if (c < grille.Gardees)
                grille.Cellules.Ajouter(QByteArrayView(cellule, lecteur.LireLigne(cellule, LongueurCellule)));
            else
                lecteur.PasserLigne();
            // Progress is measured from the last report, so a callback comes after each further
            // 512 KiB. Returning here leaves Complete false.
            if (avancer && lecteur.Position() - dernier >= Intervalle) {
                dernier = lecteur.Position();
                if (!avancer(dernier, lecteur.Taille()))
                    return;
            }
        }
    }
    grille.Complete = true;
}
