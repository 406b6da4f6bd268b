#pragma once

#include "LectureBilan.h"

#include <QString>
#include <QStringList>
#include <optional>

class ISurfaceImpression;

constexpr qsizetype LongueurLigne = 150;
// The report's buffer: rows past the end of a file that announces more are
// printed empty up to this many lines, no further.
constexpr qsizetype LignesTamponRapport = 2000;

// One line per data row: six spaces before each cell, cut to LongueurLigne.
// The cells are kept as the file's bytes and a line is put together when it
// is asked for, so that a large day costs about its file's size.
class LignesRapport
{
public:
    LignesRapport() = default;
    // `nombre` lines from `cellules`, `pas` of them to a row, of a file with
    // `colonnes` cells a row (0 or less: every line empty).
    LignesRapport(qsizetype nombre, qint64 colonnes, qint64 pas, CellulesAnsi cellules);

    qsizetype size() const { return m_nombre; }
    bool isEmpty() const { return m_nombre == 0; }
    QString operator[](qsizetype i) const;

private:
    qsizetype m_nombre = 0;
    qint64 m_colonnes = 0;
    qint64 m_pas = 1;
    CellulesAnsi m_cellules;
};

// A day file read whole for printing.
struct ContenuRapport
{
    QString NomFichier;
    TeteBilan Tete;
    LignesRapport Lignes;
};

// Reads the whole file and closes it; raises the file's error.
ContenuRapport LireRapport(const QString &nomFichier);
// The same, telling `avancer` how far it is: nothing when it stopped the
// reading.
std::optional<ContenuRapport> LireRapport(const QString &nomFichier, const Avancement &avancer);

// The column header line of the report (127 characters).
QString LigneColonnesRapport();
// The three totals lines.
QStringList TotauxRapport(const TeteBilan &tete);

// One copy, as a document of its own, in the given font.
void ImprimerCopie(ISurfaceImpression &imprimante, const ContenuRapport &contenu, const QString &police, int points,
                   unsigned style);
