#pragma once

#include "BilanJour.h"
#include "FichierJour.h"
#include "LectureBilan.h"
#include "RepriseJour.h"
#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <QList>
#include <QString>

#include <optional>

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
    // Rewrites the day file from the grid and the day totals, then the
    // journal, which also keeps the sessions of a save that failed.
    void Sauve();

    // The rows of the day file of an interrupted run, with the session
    // count, the revenue and the connection total; the next saves rewrite
    // that file in place. `nom` empty: rows no file holds, saved as a new
    // day's. `manquantes`: its last sessions, which no file holds yet.
    void AdopterJour(const QString &nom, const JourRelu &jour, const QList<CompteJournal> &manquantes);

    // "R": the day's revenue.
    void SpeedButton1Click();
    // "Td": the disconnection total, then the day file.
    void SpeedButton2Click();
    // "Tc": the connection total since start-up, then the day file.
    void SpeedButton3Click();
    void BtnImpressionClick();
    void BtnConsultClick();
    void BitBtn1Click();
    // "Bilan de la période": the summary of the day files of a range.
    void BtnPeriodeClick();
    // "Clôture": the cash close of the open shift.
    void BtnClotureClick();

    GrilleTexte *TabBilan = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *BtnImpression = nullptr;
    QPushButton *BtnConsult = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BtnPeriode = nullptr;
    QPushButton *BtnCloture = nullptr;

    // The rows and the day files behind the grid.
    BilanJour &Bilan() { return *m_bilan; }

private:
    std::optional<BilanJour> m_bilan;
};

extern TFenBilan *FenBilan;
