/*
 * Edits subscriber records in place in the grid. A custom selection model sends every change of
 * the current cell through AvantDeplacement, which first takes the open editor's text and then
 * writes or drops the record being edited before the move goes ahead. A line-edit delegate puts
 * the record into modification when it opens and writes back through Ecrire. A refused text keeps
 * its editor in m_editeurRefuse, and a queued call reports the error; m_rapportPrevu blocks moves
 * until that report runs. closeEditor and moveCursor keep Tab inside the record being edited, and
 * keyPressEvent turns record-level keys into signals.
 */
#include "GrilleAbonnes.h"

#include "ChampsAbonnes.h"
#include "ModeleAbonnes.h"
#include "runtime/Erreur.h"
#include "toolkit/Boites.h"
#include "toolkit/Execution.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

// Every change of the current cell, by mouse, keyboard or program, comes
// through here first.
class SelectionAbonnes : public QItemSelectionModel
{
public:
    SelectionAbonnes(QAbstractItemModel *modele, GrilleAbonnes *grille)
        : QItemSelectionModel(modele, grille)
        , m_grille(grille)
    {}

    // The parameter is const, so a copy is made that AvantDeplacement may retarget, for example to
    // a shifted row after a dropped insertion. The base call runs only when the grid agrees, so a
    // refused text or a failed write keeps the cell where it is.
    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags commande) override
    {
        QModelIndex cible = index;
        if (m_grille->AvantDeplacement(cible))
            QItemSelectionModel::setCurrentIndex(cible, commande);
    }

private:
    GrilleAbonnes *m_grille;
};

class DelegueAbonnes : public QStyledItemDelegate
{
public:
    explicit DelegueAbonnes(GrilleAbonnes *grille)
        : QStyledItemDelegate(grille)
        , m_grille(grille)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editeur = new QLineEdit(parent);
        editeur->setFrame(false);
        // A name stored longer than the field is shown whole, not cut.
        if (ChampsAbonnes().at(static_cast<std::size_t>(index.column())).genre == GenreChamp::Texte20)
            editeur->setMaxLength(
                static_cast<int>(std::max<qsizetype>(LongueurTexteChamp, index.data(Qt::EditRole).toString().size())));
        // The editor takes the alignment the model gives the column: right for numbers, left for
        // text.
        editeur->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        // Opening an editor is enough to put its row into modification, before any text is typed.
        m_grille->EditeurOuvert(index.row());
        return editeur;
    }

    void setEditorData(QWidget *editeur, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editeur)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editeur, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The model argument is ignored. Writing goes through the grid so that a text the field
        // refuses keeps its editor open instead of being lost.
        m_grille->Ecrire(static_cast<QLineEdit *>(editeur), index);
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        // Another window taking the focus (a message box among them) leaves
        // the cell being edited as it is, like the operator left it.
        if (evenement->type() == QEvent::FocusOut) {
            const Qt::FocusReason raison = static_cast<QFocusEvent *>(evenement)->reason();
            if (raison == Qt::ActiveWindowFocusReason || raison == Qt::PopupFocusReason)
                return false;
        }
        return QStyledItemDelegate::eventFilter(objet, evenement);
    }

private:
    GrilleAbonnes *m_grille;
};

GrilleAbonnes::GrilleAbonnes(ModeleAbonnes *modele, QWidget *parent)
    : QTableView(parent)
    , m_modele(modele)
{
    setModel(modele);
    // setSelectionModel does not delete the model it replaces, so the view's default one is
    // deleted here by hand.
    QItemSelectionModel *ancienne = selectionModel();
    setSelectionModel(new SelectionAbonnes(modele, this));
    delete ancienne;
    setItemDelegate(new DelegueAbonnes(this));

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key pressed on a cell starts editing it, as typing does in a spreadsheet.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    // One height serves both the column titles and every row.
    const int hauteurLigne = fontMetrics().height() + 6;
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(hauteurLigne);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(hauteurLigne);
    // The vertical header only holds the record indicator glyph that the model returns for the
    // current row, so it stays narrow.
    verticalHeader()->setFixedWidth(14);
    Largeurs();

    // The model uses the current row to decide which vertical header cell shows the indicator.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &courant) { m_modele->DefinirLigneCourante(courant.row()); });
}

// Each column's width is the larger of its digit count times the width of '0' and its title's
// width, plus 10. For example, with '0' 7 px wide, an Entier16 column gets 6 × 7 = 42 px, unless
// its title is wider.
void GrilleAbonnes::Largeurs()
{
    // As many digits as the field shows, or its title when wider.
    const QFontMetrics mesures(font());
    const int chiffre = mesures.horizontalAdvance(u'0');
    for (int c = 0; c < NbChampsAbonnes; ++c) {
        const ChampAbonne &champ = ChampsAbonnes().at(static_cast<std::size_t>(c));
        int caracteres = 10;
        if (champ.genre == GenreChamp::Entier16)
            caracteres = 6;
        else if (champ.genre == GenreChamp::Texte20)
            caracteres = LongueurTexteChamp;
        setColumnWidth(c, std::max(caracteres * chiffre, mesures.horizontalAdvance(champ.nom)) + 10);
    }
}

// Returns the line edit open on the current cell, or null when none is open there.
QLineEdit *GrilleAbonnes::Editeur() const
{
    return qobject_cast<QLineEdit *>(indexWidget(currentIndex()));
}

void GrilleAbonnes::EditeurOuvert(int ligne)
{
    // Editing a cell puts its record in modification.
    if (m_modele->LigneEdition() != ligne)
        Executer([this, ligne] { m_modele->Modifier(ligne); });
}

void GrilleAbonnes::Prendre(const QModelIndex &index, const QString &texte)
{
    if (texte == index.data(Qt::EditRole).toString())
        return;
    m_modele->setData(index, ValeurSaisie(index.column(), texte));
}

// Only a successful write clears the refusal, and only for the editor that was refused. A failure
// keeps the editor and schedules the report.
void GrilleAbonnes::Ecrire(QLineEdit *editeur, const QModelIndex &index)
{
    try {
        Prendre(index, editeur->text());
        if (m_editeurRefuse == editeur)
            m_editeurRefuse = nullptr;
    } catch (const Erreur &erreur) {
        Refuser(editeur, erreur.message());
    }
}

void GrilleAbonnes::Refuser(QLineEdit *editeur, const QString &message)
{
    m_editeurRefuse = editeur;
    Signaler(message);
}

// Only one report is queued at a time. A second refusal before it runs replaces the message, so
// the last message is the one shown.
void GrilleAbonnes::Signaler(const QString &message)
{
    m_messageRefus = message;
    // The report waits for the view to finish what it was doing: a modal box
    // in the middle of a focus change would start it over.
    if (!m_rapportPrevu) {
        m_rapportPrevu = true;
        QMetaObject::invokeMethod(
            this, [this] { RapporterRefus(); }, Qt::QueuedConnection);
    }
}

// The flag is cleared only after RapportErreur returns, so moves stay blocked while the box is up.
// m_editeurRefuse is a QPointer, so an editor destroyed meanwhile is skipped.
void GrilleAbonnes::RapporterRefus()
{
    RapportErreur(m_messageRefus);
    m_rapportPrevu = false;
    if (m_editeurRefuse) {
        m_editeurRefuse->setFocus();
        m_editeurRefuse->selectAll();
    }
}

void GrilleAbonnes::TerminerSaisie()
{
    QLineEdit *editeur = Editeur();
    if (!editeur)
        return;
    // If Prendre raises, the editor stays open and the error reaches the caller.
    Prendre(currentIndex(), editeur->text());
    m_editeurRefuse = nullptr;
    // The base closeEditor is called directly, bypassing this class's override, which would
    // otherwise keep a refused editor open.
    QTableView::closeEditor(editeur, QAbstractItemDelegate::NoHint);
}

void GrilleAbonnes::AbandonnerSaisie()
{
    if (QLineEdit *editeur = Editeur()) {
        m_editeurRefuse = nullptr;
        // RevertModelCache closes even a refused editor, dropping its text.
        QTableView::closeEditor(editeur, QAbstractItemDelegate::RevertModelCache);
    }
}

// Example: with five records, a blank inserted at row 5 and left untouched is dropped, so courante
// becomes 5 and the min gives row 4, the last record. An empty table gives -1.
int GrilleAbonnes::QuitterEdition()
{
    TerminerSaisie();
    int courante = currentIndex().row();
    const int edition = m_modele->LigneEdition();
    if (edition >= 0) {
        const bool abandonnee = m_modele->EtatEdition() == ModeleAbonnes::Etat::Insertion && !m_modele->Modifie();
        m_modele->RetourConsultation();
        // A dropped new record gives its place back to the record that was
        // current before it.
        if (abandonnee)
            courante = edition;
    }
    return std::min(courante, m_modele->rowCount() - 1);
}

// Does nothing on an empty table. The row is clamped, so with 4 rows ligne 10 becomes row 3. A
// negative column keeps the current column, or 0 when there is no current index.
void GrilleAbonnes::AllerA(int ligne, int colonne)
{
    const int nombre = m_modele->rowCount();
    if (nombre == 0)
        return;
    ligne = std::clamp(ligne, 0, nombre - 1);
    if (colonne < 0)
        colonne = std::max(0, currentIndex().column());
    setCurrentIndex(m_modele->index(ligne, colonne));
}

// Order matters: the editor's text is taken before the record is left, so the typed text is part
// of what is written. A move inside the edited row, or a move when nothing is edited, goes ahead
// with no write.
bool GrilleAbonnes::AvantDeplacement(QModelIndex &cible)
{
    const QModelIndex courant = currentIndex();
    if (cible == courant)
        return true;
    if (QLineEdit *editeur = Editeur()) {
        // A refused text is being reported: stay on it.
        if (m_rapportPrevu)
            return false;
        try {
            Prendre(courant, editeur->text());
        } catch (const Erreur &erreur) {
            Refuser(editeur, erreur.message());
            return false;
        }
    }
    const int edition = m_modele->LigneEdition();
    if (!cible.isValid() || edition < 0 || cible.row() == edition)
        return true;
    // Example: an untouched blank inserted at row 2 and a target at row 4. Dropping the blank
    // removes a row, so the target record is now row 3. A target before the blank keeps its row.
    // When no row is left, the target becomes invalid.
    const int avant = m_modele->rowCount();
    try {
        m_modele->RetourConsultation();
    } catch (const Erreur &erreur) {
        // A write that fails keeps the cell on the record being edited.
        Signaler(erreur.message());
        return false;
    }
    int ligne = cible.row();
    if (m_modele->rowCount() < avant && ligne > edition)
        --ligne;
    ligne = std::min(ligne, m_modele->rowCount() - 1);
    cible = ligne < 0 ? QModelIndex() : m_modele->index(ligne, cible.column());
    return true;
}

void GrilleAbonnes::closeEditor(QWidget *editeur, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused editor stays open for correction unless the close reverts it.
    if (hint != QAbstractItemDelegate::RevertModelCache && editeur && editeur == m_editeurRefuse)
        return; // open for correction
    if (editeur == m_editeurRefuse)
        m_editeurRefuse = nullptr;
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        // Move like Tab does, and open the next cell only when the move took
        // place (leaving the record may have failed).
        QTableView::closeEditor(editeur, QAbstractItemDelegate::NoHint);
        const QModelIndex suivant =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (!suivant.isValid())
            return;
        setCurrentIndex(suivant);
        // AvantDeplacement may veto the move or retarget it, so the cell is edited only when the
        // current index really is the one aimed at.
        if (currentIndex() == suivant)
            edit(suivant);
        return;
    }
    QTableView::closeEditor(editeur, hint);
}

QModelIndex GrilleAbonnes::moveCursor(CursorAction action, Qt::KeyboardModifiers modificateurs)
{
    // Past the last field of the record being edited, Tab comes back to its
    // first one: going on into the next record with the editor open would
    // have the operator type over it.
    const QModelIndex courant = currentIndex();
    // Example: on the last field of the edited record, MoveNext gives column 0, and MovePrevious
    // from column 0 gives column NbChampsAbonnes - 1. Other rows and other moves use the base
    // behaviour.
    if ((action == MoveNext || action == MovePrevious) && courant.isValid() &&
        courant.row() == m_modele->LigneEdition()) {
        int colonne = courant.column() + (action == MoveNext ? 1 : -1);
        if (colonne >= NbChampsAbonnes)
            colonne = 0;
        else if (colonne < 0)
            colonne = NbChampsAbonnes - 1;
        return m_modele->index(courant.row(), colonne);
    }
    return QTableView::moveCursor(action, modificateurs);
}

void GrilleAbonnes::keyPressEvent(QKeyEvent *evenement)
{
    // The keypad flag is removed so that Ins and Del on the keypad act like the main keys.
    const Qt::KeyboardModifiers modificateurs = evenement->modifiers() & ~Qt::KeypadModifier;
    switch (evenement->key()) {
    case Qt::Key_Insert:
        if (modificateurs == Qt::NoModifier) {
            Q_EMIT ToucheInserer();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (modificateurs == Qt::ControlModifier) {
            Q_EMIT ToucheSupprimer();
            return;
        }
        break;
    // Escape is handled here only while a record is being edited. Otherwise the base view gets it.
    case Qt::Key_Escape:
        if (m_modele->LigneEdition() >= 0) {
            Q_EMIT ToucheAnnuler();
            return;
        }
        break;
    case Qt::Key_Down:
        // Down from the last record adds one, as in the grid of the engine.
        if (modificateurs == Qt::NoModifier && currentIndex().row() == m_modele->rowCount() - 1) {
            Q_EMIT ToucheAjouter();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(evenement);
}
