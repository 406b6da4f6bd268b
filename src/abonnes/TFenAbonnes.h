#pragma once

#include "toolkit/Fenetre.h"

// The subscriber register.
class TFenAbonnes : public Fenetre
{
    Q_OBJECT
public:
    TFenAbonnes();
};

extern TFenAbonnes *FenAbonnes;
