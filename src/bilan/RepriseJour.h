#pragma once

#include "LectureBilan.h"
#include "state/Journal.h"

#include <QDate>
#include <QList>
#include <QString>

// A day file read back whole, for a run that goes on in it.
struct JourRelu
{
    enum Issue { Absent, Lu, Illisible };
    Issue issue = Absent;
    TeteBilan tete;
    // Rows 1 onwards, one cell a line.
    QList<QString> cellules;

    // The sessions it holds: a save before any accounting writes one empty
    // row, which holds none.
    int Sessions(int colonnes) const;
    // Appends the balance rows of these sessions, their amounts to the
    // revenue.
    void Ajouter(const QList<CompteJournal> &comptes, int colonnes);
};
// A missing file is Absent; one that is not a whole file of a grid of
// `colonnes` is Illisible.
JourRelu LireJourRelu(const QString &nom, int colonnes);

// What a start makes of the journal of a run that did not end by "Quitter".
// Between its journal and its kill the run may have saved again: into the
// day file the journal names, or past midnight into the file of a later
// date, up to today. Those files are looked at before anything is resumed,
// so that a session is neither billed again nor left out of every file:
// - a busy post of the journal that such a file shows accounted (its number
//   and start in a row beyond the journal's count) is not resumed;
// - the sessions the journal keeps because their save failed go into the
//   run's last file when none of those files holds them.
// A file of a later date is the run's only when it begins with the rows of
// the journal's file and holds a session of the journal beyond them.
struct RepriseJournee
{
    bool MemeJournee = false;
    QList<int> PostesComptes;
    // Today's file of the run, to go on in (empty: the day starts empty),
    // with the sessions of Manquantes already appended to Jour.
    QString Fichier;
    JourRelu Jour;
    // The journal's sessions that no file holds.
    QList<CompteJournal> Manquantes;
    // On a later day: the run's file that receives them, and its rows with
    // them; Reprise when it is the run's own file (rewritten in place),
    // otherwise an earlier file of that name is set aside first.
    QString Complete;
    JourRelu JourComplete;
    bool CompleteRepris = false;
    // Today's file named by the journal could not be read back.
    QString FichierIllisible;
};
RepriseJournee ReconcilierJournal(const ContenuJournal &contenu, const QDate &aujourdhui, int colonnes);

// Writes Complete with its missing sessions. Raises ErreurES.
void CompleterJour(const RepriseJournee &reprise, int colonnes);
