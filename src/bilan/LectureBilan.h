#pragma once

#include "runtime/FichierTexte.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>

// The five values at the head of a day file.
struct TeteBilan
{
    std::int32_t Lignes = 0;   // rows of the saved grid, header row included
    std::int32_t Colonnes = 0;
    std::int32_t Connexion = 0;   // seconds
    std::int32_t Deconnexion = 0; // seconds
    double Recette = 0.0;         // dinars
};

// A cell enters the consultation grid and the report cut to this length.
constexpr qsizetype LongueurCellule = 25;

// Lines 1 to 5: four integers and a real, each followed by the rest of its
// line. A value that is not a number raises ErreurES 106; the end of the file
// reads as 0.
TeteBilan LireTeteBilan(LecteurTexte &lecteur);

// Reads up to `lignes` rows of `colonnes` cells, one cell a line, row after
// row, each cut to LongueurCellule, and appends them to `cellules` as they
// come, so that a caller keeps what was read before a failure. Reading stops
// at the end of the file: a head that announces more than the file holds
// costs nothing for what is missing.
void LireCellulesBilan(LecteurTexte &lecteur, qint64 lignes, qint64 colonnes, QList<QString> &cellules);

// The cells that LireCellulesBilan reads, handed one at a time as the bytes
// of the file to `cellule(ligne, colonne, octets)`, rows and columns from 0,
// without a copy: the bytes last until the next read, so each cell is used
// before the next one comes.
template<typename Fonction>
void ParcourirCellulesBilan(LecteurTexte &lecteur, qint64 lignes, qint64 colonnes, Fonction &&cellule)
{
    QByteArrayView octets;
    for (qint64 r = 0; r < lignes; ++r) {
        for (qint64 c = 0; c < colonnes; ++c) {
            if (!lecteur.LireLigneVue(octets, LongueurCellule))
                return;
            cellule(r, c, octets);
        }
    }
}

// Number of rows that `nbCellules` cells begin, `colonnes` to a row.
qint64 LignesCommencees(qint64 nbCellules, qint64 colonnes);
