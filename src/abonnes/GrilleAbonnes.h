#pragma once

#include <QPointer>
#include <QTableView>

class ModeleAbonnes;
class QLineEdit;

// The data grid of the register: cells edited in place, a record indicator,
// Tab from field to field. A text that does not suit its field is refused
// with the engine's message and its editor stays open for correction; a
// record being edited is written (or, when nothing was typed, dropped) as
// soon as the current record changes.
class GrilleAbonnes : public QTableView
{
    Q_OBJECT
public:
    GrilleAbonnes(ModeleAbonnes *modele, QWidget *parent = nullptr);

    // The editor open on the current cell, or nullptr.
    QLineEdit *Editeur() const;
    // Writes what the open editor holds into the record and closes it.
    // Raises the field's error, the editor staying open, when the text does
    // not suit.
    void TerminerSaisie();
    // Closes the open editor without writing.
    void AbandonnerSaisie();
    // Ends the editor, then writes or drops the record being edited; returns
    // the row of the current record afterwards (-1 when the table is empty).
    int QuitterEdition();
    // Makes a record current, in the given column (the current one by default).
    void AllerA(int ligne, int colonne = -1);

Q_SIGNALS:
    // Keys that act on the whole record, as in the navigator.
    void ToucheInserer();
    void ToucheSupprimer();
    void ToucheAjouter();
    void ToucheAnnuler();

protected:
    void closeEditor(QWidget *editeur, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    // Tab and Shift+Tab stay in the record being edited.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modificateurs) override;

private:
    friend class DelegueAbonnes;
    friend class SelectionAbonnes;

    // Runs before the current cell changes; may adjust the target when the
    // record left is dropped. False keeps the current cell.
    bool AvantDeplacement(QModelIndex &cible);
    void EditeurOuvert(int ligne);
    void Ecrire(QLineEdit *editeur, const QModelIndex &index);
    // Takes the text of an editor into its field, unless it is the text the
    // field shows: what the operator left as it was is not read again (a
    // stored name longer than the field would not fit). Raises the field's
    // error when the text does not suit.
    void Prendre(const QModelIndex &index, const QString &texte);
    // A refused text, its editor kept open; the error is reported once the
    // view is done with the current event.
    void Refuser(QLineEdit *editeur, const QString &message);
    void Signaler(const QString &message);
    void RapporterRefus();
    void Largeurs();

    ModeleAbonnes *m_modele;
    QPointer<QLineEdit> m_editeurRefuse;
    QString m_messageRefus;
    bool m_rapportPrevu = false;
};
