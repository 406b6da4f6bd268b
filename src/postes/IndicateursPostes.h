#pragma once

#include "state/Interruption.h"

// The free/busy indicators of the posts, as the post and outage windows see
// them. The main window draws them and registers itself when it is built, so
// these windows reach it without knowing it.
class IndicateursPostes
{
public:
    // Indicator of post n (1 to 18) red when busy, lime when free.
    virtual void MarquerPoste(int n, bool occupe) = 0;
    // True when indicator n shows red.
    virtual bool PosteOccupe(int n) const = 0;

protected:
    ~IndicateursPostes() = default;
};

// The main window at its creation; null when it goes.
void EnregistrerIndicateurs(IndicateursPostes *indicateurs);
// The registered indicators; there must be some.
IndicateursPostes &Indicateurs();
// Every post read from its indicator.
PostesOccupes LirePostesOccupes();
