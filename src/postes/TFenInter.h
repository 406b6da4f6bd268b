#pragma once

#include "toolkit/Fenetre.h"

#include <cstdint>

class QLabel;
class QPushButton;

// The outage window: stamps the start and end of an internet outage, hands
// its time to the posts and marks the busy ones for deduction.
class TFenInter : public Fenetre
{
    Q_OBJECT
public:
    TFenInter();

    // "&Début d'interruption"
    void Button1Click();
    // "&Fin d'interruption"
    void Button2Click();
    // OK
    void BitBtn1Click();

    QPushButton *Button1 = nullptr;
    QLabel *TempDebutInt = nullptr;
    QPushButton *Button2 = nullptr;
    QLabel *TempFinInt = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *TempInt = nullptr;
    QPushButton *BitBtn1 = nullptr;

    // An outage started here and not yet ended (follows DeconnexionEnCours).
    bool InterEnCours = false;
    // Start of the running or last outage, seconds since midnight.
    std::int32_t SecDebutInter = 0;

protected:
    // No close box: the window is left by OK only.
    void closeEvent(QCloseEvent *evenement) override;
};

extern TFenInter *FenInter;
