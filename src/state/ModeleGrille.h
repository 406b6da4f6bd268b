#pragma once

#include "CellulesAnsi.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// Cells of a string grid, row-major; row 0 is the fixed header row and is
// shown as the view's header, rows 1.. as the model's rows 0...
//
// A grid filled from a file (RemplacerParCellules) keeps the file's cells as
// bytes and decodes a cell when it is shown; its rows past the cells are
// empty and cost nothing. The first change of its size or of a cell turns it
// into texts.
class ModeleGrille : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeleGrille(QObject *parent = nullptr);

    int NbLignes() const { return m_lignes; }
    int NbColonnes() const { return m_colonnes; }
    // A value below 1 counts as 1; existing cells keep their texts.
    void DefinirNbLignes(int lignes);
    void DefinirNbColonnes(int colonnes);
    QString Cellule(int colonne, int ligne) const;
    void DefinirCellule(int colonne, int ligne, const QString &texte);
    // Every cell, row-major, NbColonnes() to a row: read without a copy per
    // cell (the day file writes sixty thousand of them).
    const QList<QString> &Cellules() const
    {
        Developper();
        return m_cellules;
    }
    // Replaces size and every cell at once (cells row-major, missing ones
    // empty).
    void Remplacer(int lignes, int colonnes, QList<QString> cellules);
    // The same from a file's cells: row 0 from `enTete` (missing texts
    // empty), rows 1 onwards from `cellules`, `colonnes` to a row, the cells
    // past their end empty.
    void RemplacerParCellules(int lignes, int colonnes, const QStringList &enTete, CellulesAnsi cellules);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void Redimensionner(int lignes, int colonnes);
    // A grid filled from a file becomes texts (no visible change).
    void Developper() const;

    int m_lignes = 1;
    int m_colonnes = 1;
    mutable QList<QString> m_cellules{QString()};
    // Filled from a file: header texts and the cells as bytes.
    mutable bool m_fichier = false;
    mutable QStringList m_enTete;
    mutable CellulesAnsi m_ansi;
};
