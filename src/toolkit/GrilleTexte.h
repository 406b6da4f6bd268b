/*
 * Read-only table view that owns its ModeleGrille and forwards the row, column and cell accessors
 * to it. Cells are addressed column first, then row.
 */
#pragma once

#include "state/ModeleGrille.h"

#include <QList>
#include <QString>
#include <QTableView>

// The read-only string grid of the balance and consultation windows.
class GrilleTexte : public QTableView
{
    Q_OBJECT
public:
    explicit GrilleTexte(QWidget *parent = nullptr);

    ModeleGrille &Modele() { return m_modele; }
    const ModeleGrille &Modele() const { return m_modele; }
    int NbLignes() const { return m_modele.NbLignes(); }
    int NbColonnes() const { return m_modele.NbColonnes(); }
    void DefinirNbLignes(int lignes) { m_modele.DefinirNbLignes(lignes); }
    void DefinirNbColonnes(int colonnes) { m_modele.DefinirNbColonnes(colonnes); }
    QString Cellule(int colonne, int ligne) const { return m_modele.Cellule(colonne, ligne); }
    void DefinirCellule(int colonne, int ligne, const QString &texte)
    {
        m_modele.DefinirCellule(colonne, ligne, texte);
    }
    void DefinirLargeurs(const QList<int> &largeurs);

private:
    ModeleGrille m_modele;
    // Holds the widths last passed to DefinirLargeurs. They are applied again after each model
    // reset, so a new column count keeps them.
    QList<int> m_largeurs;
};
