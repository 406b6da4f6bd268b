#pragma once

#include "LectureBilan.h"

#include <QString>
#include <QStringList>

class ISurfaceImpression;

// A day file read whole for printing.
struct ContenuRapport
{
    QString NomFichier;
    TeteBilan Tete;
    // One line per data row: six spaces before each cell, cut to LongueurLigne.
    QStringList Lignes;
};

constexpr qsizetype LongueurLigne = 150;

// Reads the whole file and closes it; raises the file's error.
ContenuRapport LireRapport(const QString &nomFichier);

// The column header line of the report (127 characters).
QString LigneColonnesRapport();
// The three totals lines.
QStringList TotauxRapport(const TeteBilan &tete);

// One copy, as a document of its own, in the given font.
void ImprimerCopie(ISurfaceImpression &imprimante, const ContenuRapport &contenu, const QString &police,
                   int points, unsigned style);
