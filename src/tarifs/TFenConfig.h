#pragma once

#include "toolkit/Fenetre.h"

#include <QFont>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The configuration window: the three hourly prices and the print font.
class TFenConfig : public Fenetre
{
    Q_OBJECT
public:
    TFenConfig();

    void OkBtnClick();
    void AnnulerBtnClick();
    void BoutPoliceClick();
    void BoutReglagesClick();

    QLabel *Panel1 = nullptr;
    QGroupBox *GroupBoxPrix = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *PUHS = nullptr;
    QLineEdit *PUHA = nullptr;
    QLineEdit *PUHP = nullptr;
    QPushButton *BoutPolice = nullptr;
    QPushButton *BoutReglages = nullptr;
    QPushButton *AnnulerBtn = nullptr;
    QPushButton *OkBtn = nullptr;

protected:
    void QuandFenAffichee() override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    // The font dialog opens on the last font confirmed in it, not on the
    // print font it writes.
    QFont m_policeDialogue;
};

extern TFenConfig *FenConfig;
