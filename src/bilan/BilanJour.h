#pragma once

#include "FichierJour.h"
#include "RepriseJour.h"
#include "state/EtatJournee.h"

#include <QDate>
#include <QList>
#include <QString>

class ModeleGrille;

// The balance of this run: the rows of the balance grid and the day files
// saved from them, with the journal that follows every save.
class BilanJour
{
public:
    explicit BilanJour(ModeleGrille &grille)
        : m_grille(grille)
    {}

    // Row NbSessions gets the session of post p (NbSessions already counts
    // it).
    void AjouterLigne(const EtatJournee &etat, int p, const SessionPoste &session);
    // Rewrites the day file of `jour` from the rows and the day totals, then
    // the journal, which also keeps the sessions of a save that failed.
    // Raises ErreurES.
    void Sauver(EtatJournee &etat, const QDate &jour);
    // The rows of the day file of an interrupted run, with the session
    // count, the revenue and the connection total; the next saves rewrite
    // that file in place. `nom` empty: rows no file holds, saved as a new
    // day's. `manquantes`: its last sessions, which no file holds yet.
    void Adopter(EtatJournee &etat, const QString &nom, const JourRelu &jour, const QList<CompteJournal> &manquantes);

private:
    ModeleGrille &m_grille;
    // Knows which day files this run wrote, so an earlier run's file is kept.
    EcrivainJour m_ecrivain;
};
