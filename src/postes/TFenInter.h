#pragma once

#include "toolkit/Fenetre.h"

// The outage window.
class TFenInter : public Fenetre
{
    Q_OBJECT
public:
    TFenInter();
};

extern TFenInter *FenInter;
