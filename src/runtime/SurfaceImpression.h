#pragma once

#include <QString>

// What a printed document is drawn on: pages of device pixels of the
// printable area, texts anchored at their top-left corner. The report layout
// knows only this; the printer and its dialog live with the windows.
class ISurfaceImpression
{
public:
    virtual ~ISurfaceImpression() = default;

    virtual void Commencer() = 0;
    virtual void NouvellePage() = 0;
    virtual void Terminer() = 0;
    virtual int HauteurPage() = 0;
    // Size in points, scaled to the printer's resolution; style from StylePolice.
    virtual void DefinirPolice(const QString &nom, int points, unsigned style) = 0;
    virtual void Ecrire(int x, int y, const QString &texte) = 0;
};
