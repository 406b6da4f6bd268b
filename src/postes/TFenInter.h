#pragma once

#include "state/Interruption.h"
#include "toolkit/Fenetre.h"

class QLabel;
class QPushButton;

// The outage window: stamps the start and end of an internet outage, hands
// its time to the posts and marks the busy ones for deduction. Its own record
// (InterEnCours, SecDebutInter) lasts as long as the window.
class TFenInter : public Fenetre, public SuiviInterruption
{
    Q_OBJECT
public:
    TFenInter();
    ~TFenInter() override;

    // "&Début d'interruption"
    void Button1Click();
    // "&Fin d'interruption"
    void Button2Click();
    // OK
    void BitBtn1Click();
    // Shows the outage that a resumed run put back, as its start would have
    // shown it.
    void Reprendre();

    QPushButton *Button1 = nullptr;
    QLabel *TempDebutInt = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *TempFinInt = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *TempInt = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    // No close box: the window is left by OK only.
    void closeEvent(QCloseEvent *evenement) override;
};

extern TFenInter *FenInter;
