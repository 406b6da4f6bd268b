#pragma once

#include "toolkit/Fenetre.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The café's settings ("Tavelis.ini"): the name on receipts, when receipts
// are printed, their paper and printer, and whether subscribers are debited.
class TFenReglages : public Fenetre
{
    Q_OBJECT
public:
    TFenReglages();

    void OkBtnClick();
    void AnnulerBtnClick();

    QLabel *LabelNomCafe = nullptr;
    QLineEdit *EditNomCafe = nullptr;
    QLabel *LabelModeRecus = nullptr;
    QComboBox *ComboModeRecus = nullptr;
    QLabel *LabelLargeur = nullptr;
    QComboBox *ComboLargeur = nullptr;
    QLabel *LabelMm = nullptr;
    QLabel *LabelImprimante = nullptr;
    QLineEdit *EditImprimante = nullptr;
    QCheckBox *CaseDebiter = nullptr;
    QPushButton *AnnulerBtn = nullptr;
    QPushButton *OkBtn = nullptr;

protected:
    // Shows the settings in force.
    void QuandFenAffichee() override;
};

extern TFenReglages *FenReglages;
