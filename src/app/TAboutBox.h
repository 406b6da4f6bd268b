/*
 * The about box window and the pointer the program reaches it by.
 */
#pragma once

#include "toolkit/Fenetre.h"

class TAboutBox : public Fenetre
{
    Q_OBJECT
public:
    TAboutBox();
    void OKButtonClick();
};

extern TAboutBox *AboutBox;
