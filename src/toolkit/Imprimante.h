#pragma once

#include "runtime/SurfaceImpression.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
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
    // True when the pages go to a file (PDF), which holds a single document.
    virtual bool SortieFichier() const { return false; }
};

// Draws `copies` copies with `copie`, each drawn as a document of its own.
// On a printer each copy is one; a file would keep only the last, so there
// the copies follow each other in one document, each from a new page.
void ImprimerCopies(IImprimante &imprimante, int copies, const std::function<void(ISurfaceImpression &)> &copie);

IImprimante &Imprimante();
// nullptr puts back the real printer.
void DefinirImprimante(IImprimante *imprimante);
// The real printer writes a PDF file of that name instead of printing (tests,
// previews); an empty name puts the printer back.
void DefinirFichierPdf(const QString &chemin);
