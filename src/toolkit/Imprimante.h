#pragma once

#include "runtime/SurfaceImpression.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

// The printer and its print dialog; the pages are drawn as on any print
// surface.
class IImprimante : public ISurfaceImpression
{
public:
    // Print dialog: on confirmation the chosen printer becomes the one printed
    // to, and the number of copies asked for is returned.
    virtual std::optional<int> DialogueImpression(QWidget *parent) = 0;
    virtual int LargeurPage() = 0;
    // Width of a text and height of a line in the font set.
    virtual QSize TailleTexte(const QString &texte) = 0;
    // A picture scaled into `place`.
    virtual void DessinerImage(const QRect &place, const QImage &image) = 0;
};

IImprimante &Imprimante();
// nullptr puts back the real printer.
void DefinirImprimante(IImprimante *imprimante);
// The real printer writes a PDF file of that name instead of printing (tests,
// previews); an empty name puts the printer back.
void DefinirFichierPdf(const QString &chemin);
