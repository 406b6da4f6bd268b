#pragma once

#include "toolkit/Fenetre.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The subscriber code dialog: it leads to the register, which stays on its
// current record; the code typed is kept but read by nothing.
class TFenCodeAbonne : public Fenetre
{
    Q_OBJECT
public:
    TFenCodeAbonne();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();
};

extern TFenCodeAbonne *FenCodeAbonne;
