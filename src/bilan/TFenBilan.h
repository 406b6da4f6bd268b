#pragma once

#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

class GrilleTexte;
class QLabel;
class QPushButton;
class QToolButton;

// The day balance window: the grid of the sessions accounted in this run, the
// totals buttons, consultation and printing.
class TFenBilan : public Fenetre
{
    Q_OBJECT
public:
    TFenBilan();

    // Writes the six header texts into row 0.
    void EcrireEnTete();
    // Row NbSessions gets the session of post p (NbSessions already counts it).
    void AjouterLigneBilan(int p, const SessionPoste &session);
    // Rewrites the day file from the grid and the day totals.
    void Sauve(QObject *emetteur = nullptr);

    GrilleTexte *TabBilan = nullptr;
};

extern TFenBilan *FenBilan;
