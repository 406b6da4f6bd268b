#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

// The printer and its print dialog. Positions are device pixels of the
// printable area, texts anchored at their top-left corner.
class IImprimante
{
public:
    virtual ~IImprimante() = default;
    // Print dialog: on confirmation the chosen printer becomes the one printed
    // to, and the number of copies asked for is returned.
    virtual std::optional<int> DialogueImpression(QWidget *parent) = 0;

    virtual void Commencer() = 0;
    virtual void NouvellePage() = 0;
    virtual void Terminer() = 0;
    virtual int HauteurPage() = 0;
    // Size in points, scaled to the printer's resolution; style from StylePolice.
    virtual void DefinirPolice(const QString &nom, int points, unsigned style) = 0;
    virtual void Ecrire(int x, int y, const QString &texte) = 0;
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
