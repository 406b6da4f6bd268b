#pragma once

#include "runtime/FichierTexte.h"
#include "state/CellulesAnsi.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

// The five values at the head of a day file.
struct TeteBilan
{
    std::int32_t Lignes = 0; // rows of the saved grid, header row included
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

// The cells that LireCellulesBilan reads, a row at a time, as the bytes of
// the file: `ligne(r, cellules, n)` gets the first n cells of row r, at most
// Gardees of them (the others are passed over); a row cut short by the end of
// the file comes with the cells it has. The cells last until `ligne`
// returns. False when the file's text ended before the rows asked.
template <qsizetype Gardees, typename Fonction>
bool ParcourirLignesBilan(LecteurTexte &lecteur, qint64 lignes, qint64 colonnes, Fonction &&ligne)
{
    char octets[Gardees][LongueurCellule];
    QByteArrayView cellules[Gardees];
    for (qint64 r = 0; r < lignes; ++r) {
        qsizetype vues = 0;
        for (qint64 c = 0; c < colonnes; ++c) {
            if (lecteur.Fin()) {
                if (vues > 0)
                    ligne(r, static_cast<const QByteArrayView *>(cellules), vues);
                return false;
            }
            if (c < Gardees) {
                cellules[c] = QByteArrayView(octets[c], lecteur.LireLigne(octets[c], LongueurCellule));
                vues = c + 1;
            } else {
                lecteur.PasserLigne();
            }
        }
        if (vues > 0)
            ligne(r, static_cast<const QByteArrayView *>(cellules), vues);
    }
    return true;
}

// Number of rows that `nbCellules` cells begin, `colonnes` to a row.
qint64 LignesCommencees(qint64 nbCellules, qint64 colonnes);

// How far a long reading has gone: the bytes read and the file's size. The
// reading stops when it returns false.
using Avancement = std::function<bool(qint64 lus, qint64 taille)>;

// The rows of a day file that a grid or a report shows at most, header row
// not counted: an announced count above this is taken as this. A run that
// accounted a session every second without a pause would need eleven days
// to write that many. Each row of the grid, even an empty one past the end
// of the file, costs its view 8 bytes and a fifth of a microsecond, so a head
// of 2 000 000 000 rows costs 8 MB and 0.2 s instead of 16 GB and minutes.
constexpr qint64 LignesMaxBilan = 1000000;
// The columns a grid shows at most: a day file has 6; the view spends a few
// bytes and 64 pixels on each.
constexpr qint64 ColonnesMaxBilan = 1024;

// The cells of a day file as a grid shows them, read after the head.
struct GrilleBilan
{
    // The counts of the head, as the grid takes them: below 1 as 1, rows
    // above LignesMaxBilan + 1 as that, columns above ColonnesMaxBilan as
    // that (the other cells of a row are passed over).
    // `gardeesMax` bounds the cells kept of a row.
    explicit GrilleBilan(const TeteBilan &tete, qint64 gardeesMax = ColonnesMaxBilan);

    qint64 Lignes;         // header row included
    qint64 ColonnesTete;   // cells a row holds in the file
    qint64 Gardees;        // cells of a row kept, the others passed over
    CellulesAnsi Cellules; // Gardees to a row, row after row
    bool Complete = false; // every row was read (or the file ended)

    // The grid's size: all the rows when the reading went to its end, those
    // begun otherwise; the columns kept, but no more than the cells read or
    // the header names when the file does not fill one row, so that a head
    // that lies about the columns costs nothing.
    qint64 LignesAffichees() const;
    qint64 ColonnesAffichees() const;
};

// Reads the rows of `grille`, one cell a line, adding the cells as they come
// so that a caller keeps what was read before a failure. Stops at the end of
// the file, which leaves the missing cells empty; stops when `avancer`
// returns false, leaving Complete false.
void LireGrilleBilan(LecteurTexte &lecteur, GrilleBilan &grille, const Avancement &avancer = {});
