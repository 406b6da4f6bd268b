#pragma once

#include "toolkit/Fenetre.h"

// The configuration window: the three hourly prices and the print font.
class TFenConfig : public Fenetre
{
    Q_OBJECT
public:
    TFenConfig();
};

extern TFenConfig *FenConfig;
