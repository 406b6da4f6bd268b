/*
 * Implements IImprimante on one QPrinter shared by the whole run. DialogueImpression configures
 * that printer and returns the copy count; Commencer opens a painter on it, the drawing methods
 * use that painter and Terminer ends it. Imprimante() returns the replacement set by
 * DefinirImprimante, or else the single ImprimanteQt. For PDF output, ImprimerCopies wraps the
 * printer in CopiesEnchainees, which opens the document once, turns each later Commencer into a
 * page break and ends the document after the last copy.
 */
#include "Imprimante.h"

#include "runtime/Erreur.h"
#include "runtime/StylePolice.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace {

// Qt shows its page range again each time the dialog shows (CUPS could pick
// the pages); the report always prints every page, so none is offered.
class DialogueImpressionToutesPages : public QPrintDialog
{
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        // Controls are looked up by object name; a name that matches nothing is skipped.
        for (const char *nom : {"gbPrintRange", "pageSetLabel", "pageSetCombo"})
            if (QWidget *controle = findChild<QWidget *>(QLatin1String(nom)))
                controle->hide();
    }
};

class ImprimanteQt : public IImprimante
{
public:
    std::optional<int> DialogueImpression(QWidget *parent) override
    {
        QPrinter &imprimante = Imprimante();
        DialogueImpressionToutesPages dialogue(&imprimante, parent);
        // Selection, range and current page are switched off so that only the whole report can be
        // printed; collation is off because the caller draws each copy.
        dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialogue.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialogue.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialogue.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
        // Printing to a PDF file stays offered: a café without a printer
        // still keeps its day on paper later.
        dialogue.setOption(QAbstractPrintDialog::PrintToFile, true);
        if (dialogue.exec() != QDialog::Accepted)
            return std::nullopt;
        // The caller draws the copies itself (ImprimerCopies).
        const int copies = imprimante.copyCount();
        // Resetting to 1 keeps the printer from multiplying the copies again: asking for 3 prints
        // 3 through ImprimerCopies, not 9.
        imprimante.setCopyCount(1);
        return copies;
    }

    bool SortieFichier() const override { return Imprimante().outputFormat() == QPrinter::PdfFormat; }

    void Commencer() override
    {
        // A PDF file would take 1200 dpi, on which the report's fixed pixel
        // layout crowds into the top of the page; take a laser printer's.
        if (Imprimante().outputFormat() == QPrinter::PdfFormat)
            Imprimante().setResolution(600);
        // On failure the painter is dropped, so the drawing methods below, which return early
        // without a painter, do nothing.
        m_peintre = std::make_unique<QPainter>();
        if (!m_peintre->begin(&Imprimante())) {
            m_peintre.reset();
            // No known printer and no output file means nothing was chosen, and that case gets its
            // own message.
            if (QPrinterInfo::availablePrinterNames().isEmpty() && Imprimante().outputFileName().isEmpty())
                throw ErreurImprimante(QStringLiteral("Aucune imprimante par défaut sélectionnée"));
            throw ErreurImprimante(QStringLiteral("L'impression n'a pas pu commencer"));
        }
    }

    void NouvellePage() override
    {
        if (!Imprimante().newPage())
            throw ErreurImprimante(QStringLiteral("L'impression n'a pas pu passer à la page suivante"));
    }

    void Terminer() override
    {
        // Terminer without a started document does nothing. A failed end still drops the painter
        // before throwing, so the next Commencer starts afresh.
        if (m_peintre && !m_peintre->end()) {
            m_peintre.reset();
            throw ErreurImprimante(QStringLiteral("L'impression n'a pas pu se terminer"));
        }
        m_peintre.reset();
    }

    int HauteurPage() override
    {
        QPrinter &imprimante = Imprimante();
        // Measured in device pixels of the printable rectangle at the current resolution, which
        // Commencer lowers to 600 for PDF output.
        return imprimante.pageLayout().paintRectPixels(imprimante.resolution()).height();
    }

    void DefinirPolice(const QString &nom, int points, unsigned style) override
    {
        QFont police(nom);
        // A size of zero or below becomes 1 point, because QFont ignores point sizes that are not
        // positive.
        police.setPointSize(points > 0 ? points : 1);
        police.setBold(style & StyleGras);
        police.setItalic(style & StyleItalique);
        police.setUnderline(style & StyleSouligne);
        police.setStrikeOut(style & StyleBarre);
        if (m_peintre)
            m_peintre->setFont(police);
    }

    void Ecrire(int x, int y, const QString &texte) override
    {
        if (!m_peintre)
            return;
        // y is the top of the text; adding the ascent turns it into the baseline that drawText
        // expects.
        m_peintre->drawText(QPoint(x, y + m_peintre->fontMetrics().ascent()), texte);
    }

    int LargeurPage() override
    {
        QPrinter &imprimante = Imprimante();
        return imprimante.pageLayout().paintRectPixels(imprimante.resolution()).width();
    }

    QSize TailleTexte(const QString &texte) override
    {
        if (!m_peintre)
            return {};
        const QFontMetrics mesures = m_peintre->fontMetrics();
        return {mesures.horizontalAdvance(texte), mesures.lineSpacing()};
    }

    void DessinerImage(const QRect &place, const QImage &image) override
    {
        if (!m_peintre)
            return;
        m_peintre->setRenderHint(QPainter::SmoothPixmapTransform);
        m_peintre->drawImage(place, image);
    }

    void DefinirFichierPdf(const QString &chemin)
    {
        Imprimante().setOutputFileName(chemin);
        if (!chemin.isEmpty())
            Imprimante().setOutputFormat(QPrinter::PdfFormat);
    }

private:
    static QPrinter &Imprimante()
    {
        // A static QPrinter, so the printer and output file chosen carry over from one print to
        // the next.
        static QPrinter imprimante(QPrinter::HighResolution);
        return imprimante;
    }

    std::unique_ptr<QPainter> m_peintre;
};

ImprimanteQt *imprimanteQt()
{
    static ImprimanteQt instance;
    return &instance;
}

IImprimante *imprimanteCourante = nullptr;

// The copies after the first go on in the first one's document.
class CopiesEnchainees : public ISurfaceImpression
{
public:
    explicit CopiesEnchainees(IImprimante &imprimante)
        : m_imprimante(imprimante)
    {}

    void Commencer() override
    {
        // Example with 3 copies: the first Commencer opens the document and the second and third
        // become page breaks, so each copy starts a new page of one file.
        if (m_commence) {
            m_imprimante.NouvellePage();
            return;
        }
        m_imprimante.Commencer();
        m_commence = true;
    }
    void NouvellePage() override { m_imprimante.NouvellePage(); }
    // Ending the printer here would close the single file after the first copy; ImprimerCopies
    // ends it after the last one.
    void Terminer() override {}
    int HauteurPage() override { return m_imprimante.HauteurPage(); }
    void DefinirPolice(const QString &nom, int points, unsigned style) override
    {
        m_imprimante.DefinirPolice(nom, points, style);
    }
    void Ecrire(int x, int y, const QString &texte) override { m_imprimante.Ecrire(x, y, texte); }

    bool Commence() const { return m_commence; }

private:
    IImprimante &m_imprimante;
    bool m_commence = false;
};

} // namespace

IImprimante &Imprimante()
{
    return imprimanteCourante ? *imprimanteCourante : *imprimanteQt();
}

void DefinirImprimante(IImprimante *imprimante)
{
    imprimanteCourante = imprimante;
}

void DefinirFichierPdf(const QString &chemin)
{
    imprimanteQt()->DefinirFichierPdf(chemin);
}

void ImprimerCopies(IImprimante &imprimante, int copies, const std::function<void(ISurfaceImpression &)> &copie)
{
    if (!imprimante.SortieFichier()) {
        for (int i = 0; i < copies; ++i)
            copie(imprimante);
        return;
    }
    CopiesEnchainees document(imprimante);
    for (int i = 0; i < copies; ++i)
        copie(document);
    // The document is ended only if some copy started it; with zero copies nothing is opened and
    // nothing is ended.
    if (document.Commence())
        imprimante.Terminer();
}
