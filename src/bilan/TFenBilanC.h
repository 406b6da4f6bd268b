#pragma once

#include "toolkit/Fenetre.h"

// The consultation window of a saved day file.
class TFenBilanC : public Fenetre
{
    Q_OBJECT
public:
    TFenBilanC();
};

extern TFenBilanC *FenBilanC;
