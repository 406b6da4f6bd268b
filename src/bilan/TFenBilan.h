#pragma once

#include "FichierJour.h"
#include "LectureBilan.h"
#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <QList>
#include <QString>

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

    // The day file that an interrupted run of the day wrote, read back so
    // that the day goes on in it. A missing file is Absent; one that is not
    // a whole file of this grid is Illisible (the next save sets it aside).
    struct RepriseJour
    {
        enum Issue { Absent, Lue, Illisible };
        Issue issue = Absent;
        TeteBilan tete;
        // Rows 1 onwards, one cell a line.
        QList<QString> cellules;
    };
    RepriseJour LireJour(const QString &nom) const;
    // The rows read into the grid, with the session count, the revenue and
    // the connection total; the next saves rewrite that file in place.
    void AdopterJour(const QString &nom, const RepriseJour &jour);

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

private:
    // Knows which day files this run wrote, so an earlier run's file is kept.
    EcrivainJour m_ecrivainJour;
};

extern TFenBilan *FenBilan;
