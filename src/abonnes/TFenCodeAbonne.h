#pragma once

#include "toolkit/Fenetre.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The subscriber code dialog: it leads to the register, which stays on its
// current record; the code typed is kept but read by nothing. With
// "Abonnes/Debiter" on, OK looks the code up: the register opens on that
// subscriber and the post that showed the dialog keeps the code.
class TFenCodeAbonne : public Fenetre
{
    Q_OBJECT
public:
    TFenCodeAbonne();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();
    // The post whose "Abonné" shows the dialog (0: none).
    void DefinirPoste(int poste) { m_poste = poste; }

private:
    int m_poste = 0;
};

extern TFenCodeAbonne *FenCodeAbonne;
