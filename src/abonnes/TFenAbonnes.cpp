/*
 * Runs the subscriber register window. The constructor creates the model first, then the navigator
 * and the grid over it. Every navigator click and three grid key signals go through
 * DBNavigator1Click; a fourth grid signal goes to Ajouter. Moving between records goes through the
 * grid: the result of QuitterEdition is used as the current row, and AllerA positions the cursor.
 * ActualiserNavigateur recomputes which buttons are enabled whenever the model's state, rows or
 * reset change, or the current row changes. Before the model acts, the grid's open editor is
 * always either committed (TerminerSaisie) or dropped (AbandonnerSaisie).
 */
#include "TFenAbonnes.h"

#include "GrilleAbonnes.h"
#include "ModeleAbonnes.h"
#include "toolkit/Boites.h"
#include "toolkit/Execution.h"

#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

// Global pointer to the register, read by TFenCodeAbonne; nothing in this file assigns it.
TFenAbonnes *FenAbonnes = nullptr;

namespace {

// Fixed top-left corner of the grid; resizeEvent keeps it there and stretches only the width and
// height.
constexpr int GrilleX = 16;
constexpr int GrilleY = 56;
// What the window keeps around the grid, right and below.
constexpr int MargeDroite = 18;
constexpr int MargeBas = 28;

} // namespace

TFenAbonnes::TFenAbonnes()
    : Fenetre(QStringLiteral("Gestion des abonnés:"))
{
    setObjectName(QStringLiteral("FenAbonnes"));
    // First of all: a table that does not open stops the creation here.
    TableAbonnes = new ModeleAbonnes(this);
    TableAbonnes->setObjectName(QStringLiteral("TableAbonnes"));

    // 739 x 527 outside; the window can be resized.
    resize(739 - CadreLargeur, 527 - CadreHauteur);
    Placer(192, 114);

    DBNavigator1 = new NavigateurBase(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // 240 wide, so the ten 24-pixel buttons fit exactly.
    DBNavigator1->setGeometry(256, 24, 240, 25);

    DBGrid1 = new GrilleAbonnes(TableAbonnes, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(GrilleX, GrilleY, 697, 409);

    // Each lambda captures its button kind by value, so one handler serves all ten buttons.
    for (int i = 0; i < NbBoutonsNavigateur; ++i) {
        const auto bouton = static_cast<BoutonNavigateur>(i);
        Relier(DBNavigator1->Bouton(bouton), &QToolButton::clicked, this,
               [this, bouton] { DBNavigator1Click(bouton); });
    }
    // Grid keystrokes reuse the navigator's actions, so for example the Delete key goes through
    // the same confirmation as the button.
    Relier(DBGrid1, &GrilleAbonnes::ToucheInserer, this, [this] { DBNavigator1Click(BoutonNavigateur::Inserer); });
    Relier(DBGrid1, &GrilleAbonnes::ToucheSupprimer, this, [this] { DBNavigator1Click(BoutonNavigateur::Supprimer); });
    Relier(DBGrid1, &GrilleAbonnes::ToucheAnnuler, this, [this] { DBNavigator1Click(BoutonNavigateur::Annuler); });
    Relier(DBGrid1, &GrilleAbonnes::ToucheAjouter, this, [this] { Ajouter(); });

    // One refresh lambda is shared by the five connections below.
    const auto actualiser = [this] { ActualiserNavigateur(); };
    connect(TableAbonnes, &ModeleAbonnes::EtatChange, this, actualiser);
    connect(TableAbonnes, &QAbstractItemModel::rowsInserted, this, actualiser);
    connect(TableAbonnes, &QAbstractItemModel::rowsRemoved, this, actualiser);
    connect(TableAbonnes, &QAbstractItemModel::modelReset, this, actualiser);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, actualiser);

    // The table opens on its first record.
    DBGrid1->AllerA(0);
    // Buttons are set once directly, since none of the connected signals is certain to fire while
    // the window is being built.
    ActualiserNavigateur();
}

TFenAbonnes::~TFenAbonnes()
{
    // The grid lets go of the model before the table and its connection go.
    delete DBGrid1;
    // The model is deleted here explicitly, not left to QObject's deletion of children, so the
    // order stated above holds.
    delete TableAbonnes;
}

void TFenAbonnes::resizeEvent(QResizeEvent *evenement)
{
    Fenetre::resizeEvent(evenement);
    // DBGrid1 is still null when the constructor resizes the window before creating the grid.
    if (DBGrid1)
        DBGrid1->setGeometry(GrilleX, GrilleY, std::max(0, width() - GrilleX - MargeDroite),
                             std::max(0, height() - GrilleY - MargeBas));
}

void TFenAbonnes::DBNavigator1Click(BoutonNavigateur bouton)
{
    switch (bouton) {
    case BoutonNavigateur::Premier:
        // The edit is left before moving, so the row being edited is ended first.
        DBGrid1->QuitterEdition();
        DBGrid1->AllerA(0);
        break;
    case BoutonNavigateur::Precedent:
        // From row 5, QuitterEdition returns 5 and the grid goes to row 4. At row 0 this would ask
        // for -1, but ActualiserNavigateur disables the button there.
        DBGrid1->AllerA(DBGrid1->QuitterEdition() - 1);
        break;
    case BoutonNavigateur::Suivant:
        DBGrid1->AllerA(DBGrid1->QuitterEdition() + 1);
        break;
    case BoutonNavigateur::Dernier:
        DBGrid1->QuitterEdition();
        // On an empty table this gives -1; Dernier is disabled when there are no rows.
        DBGrid1->AllerA(TableAbonnes->rowCount() - 1);
        break;
    case BoutonNavigateur::Inserer:
        // With no current row, row() is -1, so the insertion goes at row 0.
        Inserer(std::max(0, DBGrid1->currentIndex().row()));
        break;
    case BoutonNavigateur::Supprimer:
        Supprimer();
        break;
    case BoutonNavigateur::Modifier: {
        const QModelIndex courant = DBGrid1->currentIndex();
        // Does nothing without a current cell or while a row is already being edited. Otherwise
        // the model enters edit on the row, and the grid is focused so its editor opens.
        if (!courant.isValid() || TableAbonnes->LigneEdition() >= 0)
            break;
        TableAbonnes->Modifier(courant.row());
        DBGrid1->setFocus();
        DBGrid1->edit(courant);
        break;
    }
    case BoutonNavigateur::Valider:
        // Puts the grid editor's pending text into the model before the model writes the record.
        DBGrid1->TerminerSaisie();
        TableAbonnes->Valider();
        break;
    case BoutonNavigateur::Annuler:
        Annuler();
        break;
    case BoutonNavigateur::Rafraichir:
        Rafraichir();
        break;
    }
}

void TFenAbonnes::Inserer(int ligne)
{
    // The model returns the row where the new record landed, which the cursor then follows; it
    // need not equal ligne.
    DBGrid1->TerminerSaisie();
    const int nouvelle = TableAbonnes->Inserer(ligne);
    DBGrid1->AllerA(nouvelle);
    DBGrid1->setFocus();
}

void TFenAbonnes::Ajouter()
{
    DBGrid1->TerminerSaisie();
    // The last row, which is where an appended record that is still blank sits.
    const int derniere = TableAbonnes->rowCount() - 1;
    // Down on a new record still blank adds nothing more.
    if (TableAbonnes->EtatEdition() == ModeleAbonnes::Etat::Insertion && !TableAbonnes->Modifie() &&
        TableAbonnes->LigneEdition() == derniere)
        return;
    // Inserting at rowCount() appends after the last record.
    Inserer(TableAbonnes->rowCount());
}

void TFenAbonnes::Supprimer()
{
    const int ligne = DBGrid1->currentIndex().row();
    // No current row, so there is nothing to delete.
    if (ligne < 0)
        return;
    if (!Confirmer(this, QStringLiteral("Confirmation"), QStringLiteral("Supprimer l'enregistrement ?")))
        return;
    // The editor is dropped without committing, so it does not write into a row that is about to
    // be removed.
    DBGrid1->AbandonnerSaisie();
    TableAbonnes->Supprimer(ligne);
    // The record after it becomes current, or the last one.
    DBGrid1->AllerA(ligne);
}

void TFenAbonnes::Annuler()
{
    DBGrid1->AbandonnerSaisie();
    // The edit row and the insertion flag are read before the model's Annuler, which may end the
    // edit state they describe.
    const int ligne = TableAbonnes->LigneEdition();
    const bool insertion = TableAbonnes->EtatEdition() == ModeleAbonnes::Etat::Insertion;
    TableAbonnes->Annuler();
    // Back on the record that was current before the insertion.
    if (insertion)
        DBGrid1->AllerA(ligne);
}

void TFenAbonnes::Rafraichir()
{
    // The current column is kept, clamped to 0, so the cursor comes back to the same field.
    const int colonne = std::max(0, DBGrid1->currentIndex().column());
    const int ligne = DBGrid1->QuitterEdition();
    // The record is followed by its rowid across the re-read, because its row number can change.
    // If the record is not found again, or its rowid is negative, the old row number is used
    // instead.
    const qint64 rowid = TableAbonnes->Rowid(ligne);
    TableAbonnes->Lire();
    const int retrouvee = rowid >= 0 ? TableAbonnes->LigneDeRowid(rowid) : -1;
    DBGrid1->AllerA(retrouvee >= 0 ? retrouvee : ligne, colonne);
}

void TFenAbonnes::MontrerAbonne(qint64 rowid)
{
    // The table is read again first, so a change made to the record just before shows.
    Rafraichir();
    const int ligne = TableAbonnes->LigneDeRowid(rowid);
    if (ligne >= 0)
        DBGrid1->AllerA(ligne);
    Montrer();
}

void TFenAbonnes::RelireApresDebit()
{
    // A negative LigneEdition means no row is being edited.
    if (TableAbonnes->LigneEdition() < 0)
        Rafraichir();
}

void TFenAbonnes::ActualiserNavigateur()
{
    // For example, with 3 rows and row 2 current, Premier and Precedent are enabled while Suivant
    // and Dernier are not. With no current row (-1), Suivant stays enabled because -1 < 2.
    const int nombre = TableAbonnes->rowCount();
    const int courante = DBGrid1->currentIndex().row();
    const bool edition = TableAbonnes->LigneEdition() >= 0;
    const auto activer = [this](BoutonNavigateur bouton, bool actif) {
        DBNavigator1->Bouton(bouton)->setEnabled(actif);
    };
    activer(BoutonNavigateur::Premier, nombre > 0 && courante > 0);
    activer(BoutonNavigateur::Precedent, nombre > 0 && courante > 0);
    activer(BoutonNavigateur::Suivant, nombre > 0 && courante < nombre - 1);
    activer(BoutonNavigateur::Dernier, nombre > 0 && courante < nombre - 1);
    activer(BoutonNavigateur::Inserer, true);
    activer(BoutonNavigateur::Supprimer, nombre > 0);
    activer(BoutonNavigateur::Modifier, nombre > 0 && !edition);
    activer(BoutonNavigateur::Valider, edition);
    activer(BoutonNavigateur::Annuler, edition);
    activer(BoutonNavigateur::Rafraichir, true);
}
