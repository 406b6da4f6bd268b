#pragma once

#include "TableAbonnes.h"

#include <QAbstractTableModel>
#include <QList>

// The table baseGestAbonnes as the register's grid and navigator use it: the
// records in table order, a current record, and at most one record being
// edited or inserted, written to the table when posted.
class ModeleAbonnes : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Etat { Consultation, Modification, Insertion };

    // Opens the table of "DBDEMOS.sqlite" in the working folder, creating the
    // file and the table when missing, and reads it. Raises ErreurBase when
    // the file is not a database or the table cannot be opened.
    explicit ModeleAbonnes(QObject *parent = nullptr);
    ~ModeleAbonnes() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes the field's value as ValeurSaisie gives it. A record in
    // consultation goes into modification; another record than the one being
    // edited is refused.
    bool setData(const QModelIndex &index, const QVariant &valeur, int role = Qt::EditRole) override;

    Etat EtatEdition() const { return m_etat; }
    // The record being edited or inserted, -1 in consultation.
    int LigneEdition() const { return m_etat == Etat::Consultation ? -1 : m_ligne; }
    bool Modifie() const { return m_modifie; }
    QVariant Valeur(int ligne, int champ) const;
    // Where a stored record is in the table, to find it again after a new
    // reading (-1 for a record not yet written / a rowid not read).
    qint64 Rowid(int ligne) const;
    int LigneDeRowid(qint64 rowid) const;

    // The record the record indicator points at.
    void DefinirLigneCourante(int ligne);

    // Reads the table again; a pending edit is dropped.
    void Lire();
    void Modifier(int ligne);
    // A blank record before `ligne` (at the end when ligne == rowCount());
    // returns its row.
    int Inserer(int ligne);
    // Writes the record being edited or inserted: only the fields changed,
    // over what was read. Raises ErreurBase; when another program changed
    // one of these fields meanwhile, the record shows what it stores now and
    // the edit is dropped before the error is raised.
    void Valider();
    void Annuler();
    // Deletes the record from the table (a record still being inserted is
    // only dropped); raises ErreurBase.
    void Supprimer(int ligne);
    // Leaving a record: write it when it was changed, otherwise drop the edit.
    void RetourConsultation();

Q_SIGNALS:
    void EtatChange();

private:
    using Enregistrement = EnregistrementAbonne;

    bool Valide(const QModelIndex &index) const;
    void DefinirEtat(Etat etat, int ligne);
    void Indicateur(int ligne);

    TableAbonnes m_table;
    QList<Enregistrement> m_lignes;
    Etat m_etat = Etat::Consultation;
    int m_ligne = -1;
    bool m_modifie = false;
    Enregistrement m_original;
    int m_courante = -1;
};
