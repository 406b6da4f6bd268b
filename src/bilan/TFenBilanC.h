#pragma once

#include "toolkit/Fenetre.h"

// The consultation window of a saved day file.
class TFenBilanC : public Fenetre
{
    Q_OBJECT
public:
    TFenBilanC();
    // The whole "Consultation" action of the balance window: file dialog,
    // reading, showing this window filled with the chosen day.
    void Consulter(QWidget *parent);
};

extern TFenBilanC *FenBilanC;
