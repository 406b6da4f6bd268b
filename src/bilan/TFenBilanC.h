#pragma once

#include "toolkit/Fenetre.h"

class GrilleTexte;
class QLabel;
class QPushButton;

// The consultation window of a saved day file.
class TFenBilanC : public Fenetre
{
    Q_OBJECT
public:
    TFenBilanC();
    // The whole "Consultation" action of the balance window: file dialog,
    // reading, showing this window filled with the chosen day.
    void Consulter(QWidget *parent);
    // The same from the reading on, for a file already chosen.
    void ConsulterFichier(const QString &chemin);

    void BtnImpressionClick();
    void BitBtn1Click();

    GrilleTexte *TabBilanC = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *LabelTTC = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *LabelTTI = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *LabelSommeC = nullptr;
    QPushButton *BtnImpression = nullptr;
    QPushButton *BitBtn1 = nullptr;
};

extern TFenBilanC *FenBilanC;
