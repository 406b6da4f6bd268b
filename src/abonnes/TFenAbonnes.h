#pragma once

#include "toolkit/Fenetre.h"

#include "NavigateurBase.h"

class GrilleAbonnes;
class ModeleAbonnes;

// The subscriber register: the table baseGestAbonnes of the database
// "DBDEMOS", browsed and edited through the navigator and the grid. The
// table is opened when the window is created and stays open until the
// window is destroyed.
class TFenAbonnes : public Fenetre
{
    Q_OBJECT
public:
    // Raises ErreurBase when the table cannot be opened.
    TFenAbonnes();
    ~TFenAbonnes() override;

    NavigateurBase *DBNavigator1 = nullptr;
    GrilleAbonnes *DBGrid1 = nullptr;
    ModeleAbonnes *TableAbonnes = nullptr;

    void DBNavigator1Click(BoutonNavigateur bouton);
    // Shows the register on the record stored at `rowid`, read again first
    // (a record being edited is left as moving to another record leaves it).
    void MontrerAbonne(qint64 rowid);
    // Reads the table again after a debit, unless a record is being edited
    // (its writing then finds what changed).
    void RelireApresDebit();

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void Inserer(int ligne);
    void Ajouter();
    void Supprimer();
    void Annuler();
    void Rafraichir();
    void ActualiserNavigateur();
};

extern TFenAbonnes *FenAbonnes;
