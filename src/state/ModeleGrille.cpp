/*
 * Keeps a grid of strings for a Qt table view: row 0 feeds the horizontal header, and rows 1
 * onwards feed the model's rows. A grid comes either from Remplacer, as a flat row-major list of
 * texts, or from RemplacerParCellules, as header texts plus CellulesAnsi read on demand. In the
 * second state m_fichier is set and m_cellules is empty. Developper turns the second state into
 * the first, and every method that resizes or edits a cell calls it before touching m_cellules.
 * Size changes and whole replacements go through a model reset, while a single cell edit emits
 * dataChanged or headerDataChanged.
 */
#include "ModeleGrille.h"

#include <algorithm>

ModeleGrille::ModeleGrille(QObject *parent)
    : QAbstractTableModel(parent)
{}

void ModeleGrille::Developper() const
{
    // Already texts, so there is nothing to do; this is why callers may call it before every
    // change without cost.
    if (!m_fichier)
        return;
    // Cells past the header texts and past the file's cells stay empty QStrings.
    QList<QString> cellules(qsizetype(m_lignes) * m_colonnes);
    for (int c = 0; c < m_colonnes && c < m_enTete.size(); ++c)
        cellules[c] = m_enTete[c];
    // Caps the copy at rows 1 onwards of the grid: with 3 rows of 2 columns only 4 file cells are
    // taken, however many the file holds.
    const qsizetype n = std::min(m_ansi.Nombre(), cellules.size() - m_colonnes);
    for (qsizetype i = 0; i < n; ++i)
        cellules[m_colonnes + i] = m_ansi.Texte(i);
    // The texts are fully in place before the file form is dropped, so Cellule gives the same
    // answer before and after.
    m_cellules = std::move(cellules);
    m_fichier = false;
    m_enTete.clear();
    m_ansi = CellulesAnsi();
}

void ModeleGrille::Redimensionner(int lignes, int colonnes)
{
    // Below 1 counts as 1, so the header row and one column always exist; a grid of 1 row then has
    // rowCount 0.
    lignes = std::max(lignes, 1);
    colonnes = std::max(colonnes, 1);
    if (lignes == m_lignes && colonnes == m_colonnes)
        return;
    // Must run before the resize, because the file form has no m_cellules to resize.
    Developper();
    beginResetModel();
    // With the same width, row-major order keeps every kept cell at its index, so cutting or
    // padding the end of the list is enough.
    if (colonnes == m_colonnes) {
        m_cellules.resize(qsizetype(lignes) * colonnes);
    } else {
        // A width change moves each kept cell to r * colonnes + c: going from 3 to 2 columns, cell
        // (row 1, column 1) moves from index 4 to index 3, and column 2 is dropped.
        QList<QString> cellules(qsizetype(lignes) * colonnes);
        const int lignesGardees = std::min(lignes, m_lignes);
        const int colonnesGardees = std::min(colonnes, m_colonnes);
        for (int r = 0; r < lignesGardees; ++r)
            for (int c = 0; c < colonnesGardees; ++c)
                cellules[qsizetype(r) * colonnes + c] = std::move(m_cellules[qsizetype(r) * m_colonnes + c]);
        m_cellules = std::move(cellules);
    }
    m_lignes = lignes;
    m_colonnes = colonnes;
    endResetModel();
}

void ModeleGrille::DefinirNbLignes(int lignes)
{
    Redimensionner(lignes, m_colonnes);
}

void ModeleGrille::DefinirNbColonnes(int colonnes)
{
    Redimensionner(m_lignes, colonnes);
}

QString ModeleGrille::Cellule(int colonne, int ligne) const
{
    // Out-of-range coordinates give an empty text rather than failing.
    if (colonne < 0 || colonne >= m_colonnes || ligne < 0 || ligne >= m_lignes)
        return {};
    if (m_fichier)
        return ligne == 0 ? m_enTete.value(colonne) : m_ansi.Texte(qsizetype(ligne - 1) * m_colonnes + colonne);
    return m_cellules[qsizetype(ligne) * m_colonnes + colonne];
}

void ModeleGrille::DefinirCellule(int colonne, int ligne, const QString &texte)
{
    if (colonne < 0 || colonne >= m_colonnes || ligne < 0 || ligne >= m_lignes)
        return;
    // Writing needs the text form.
    Developper();
    m_cellules[qsizetype(ligne) * m_colonnes + colonne] = texte;
    // Grid row 0 is the header; grid row r is the view's row r - 1.
    if (ligne == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, colonne, colonne);
    else
        Q_EMIT dataChanged(index(ligne - 1, colonne), index(ligne - 1, colonne), {Qt::DisplayRole});
}

void ModeleGrille::Remplacer(int lignes, int colonnes, QList<QString> cellules)
{
    lignes = std::max(lignes, 1);
    colonnes = std::max(colonnes, 1);
    beginResetModel();
    // A shorter list is padded with empty cells, and a longer one is cut to lignes * colonnes.
    cellules.resize(qsizetype(lignes) * colonnes);
    m_cellules = std::move(cellules);
    m_lignes = lignes;
    m_colonnes = colonnes;
    m_fichier = false;
    m_enTete.clear();
    m_ansi = CellulesAnsi();
    endResetModel();
}

void ModeleGrille::RemplacerParCellules(int lignes, int colonnes, const QStringList &enTete, CellulesAnsi cellules)
{
    beginResetModel();
    m_lignes = std::max(lignes, 1);
    m_colonnes = std::max(colonnes, 1);
    // Frees the texts of the previous grid; cells now come from m_ansi until Developper runs.
    m_cellules.clear();
    m_fichier = true;
    m_enTete = enTete;
    m_ansi = std::move(cellules);
    endResetModel();
}

int ModeleGrille::rowCount(const QModelIndex &parent) const
{
    // The header row is not a model row, so a grid of 1 row shows only its header.
    return parent.isValid() ? 0 : m_lignes - 1;
}

int ModeleGrille::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_colonnes;
}

QVariant ModeleGrille::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // View row 0 is grid row 1.
    return Cellule(index.column(), index.row() + 1);
}

QVariant ModeleGrille::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Only the horizontal header has texts; vertical sections get nothing.
    return Cellule(section, 0);
}

Qt::ItemFlags ModeleGrille::flags(const QModelIndex &index) const
{
    // Never editable through the view; edits go through DefinirCellule.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
