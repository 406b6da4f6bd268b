#pragma once

#include "toolkit/Fenetre.h"

// The subscriber code dialog.
class TFenCodeAbonne : public Fenetre
{
    Q_OBJECT
public:
    TFenCodeAbonne();
};

extern TFenCodeAbonne *FenCodeAbonne;
