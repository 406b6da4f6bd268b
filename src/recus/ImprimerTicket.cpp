/*
 * Renders ticket lines to a printer or, failing that, to a PDF file. Dessiner sizes a fixed-width
 * font so that the column count fills the roll's printed width, sets a page exactly as tall as the
 * lines need, and draws each line left-aligned, centred, or with a second text flush right.
 * ImprimerTicket tries the named or default printer; when there is no printer, when the named one
 * is missing or when drawing fails, it keeps the reason and calls EnregistrerPdf. EnregistrerPdf
 * makes the folder when it is absent, picks a free file name, draws at 600 dpi and turns failures
 * into ErreurImprimante.
 */
#include "ImprimerTicket.h"

#include "Recu.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// Printed width of a roll: what a receipt printer's head covers.
double LargeurImpressionMm(int largeurMm)
{
    // 58 mm prints 48 mm and 80 mm prints 72 mm; any other roll loses 8 mm, so a 70 mm roll prints
    // 62 mm.
    if (largeurMm == 58)
        return 48.0;
    if (largeurMm == 80)
        return 72.0;
    return largeurMm - 8.0;
}

constexpr double MargeHautMm = 4.0;
// Room left under the last line for the tear bar.
constexpr double MargeBasMm = 10.0;

QString Majuscule(QString texte)
{
    if (!texte.isEmpty())
        texte[0] = texte[0].toUpper();
    return texte;
}

// Lays the lines out on `imprimante`, sizing its page to them. False when the
// printer or the file refused to start or to finish.
bool Dessiner(QPrinter &imprimante, const QList<LigneTicket> &lignes, int largeurMm)
{
    const int colonnes = ColonnesTicket(largeurMm);
    const double largeurImpression = LargeurImpressionMm(largeurMm);
    // Dots per inch divided by 25.4 gives dots per millimetre; 600 dpi gives about 23.6.
    const double pointsParMm = imprimante.resolution() / 25.4;

    QFont police(QStringLiteral("Liberation Mono"));
    police.setStyleHint(QFont::Monospace);
    police.setPointSizeF(7.0);
    // The font's size that makes `colonnes` characters fill the printed width.
    const double avance = QFontMetricsF(police, &imprimante).horizontalAdvance(QString(colonnes, QLatin1Char('M')));
    if (avance > 0)
        police.setPointSizeF(7.0 * largeurImpression * pointsParMm / avance);
    QFont gras = police;
    gras.setBold(true);
    const QFontMetricsF mesures(police, &imprimante);
    const QFontMetricsF mesuresGras(gras, &imprimante);
    const double interligne = mesures.lineSpacing();

    // The height is the top margin plus each line's spacing in millimetres plus the bottom margin;
    // 20 lines at 4 mm give 4 + 80 + 10 = 94 mm.
    const double hauteurMm = MargeHautMm + double(lignes.size()) * interligne / pointsParMm + MargeBasMm;
    // Full page with zero margins makes painter coordinates start at the paper's edge, which the
    // offsets below rely on.
    imprimante.setFullPage(true);
    imprimante.setPageLayout(
        QPageLayout(QPageSize(QSizeF(largeurMm, hauteurMm), QPageSize::Millimeter,
                              QStringLiteral("Ticket %1 mm").arg(largeurMm), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

    QPainter peintre;
    if (!peintre.begin(&imprimante))
        return false;
    peintre.setPen(Qt::black);
    // The printed band is centred on the roll: on 80 mm it starts (80 - 72) / 2 = 4 mm from the
    // left.
    const double gauche = (largeurMm - largeurImpression) / 2.0 * pointsParMm;
    const double largeur = largeurImpression * pointsParMm;
    // drawText at a point places the baseline, so the first line sits at the top margin plus the
    // font's ascent.
    double y = MargeHautMm * pointsParMm + mesures.ascent();
    for (const LigneTicket &ligne : lignes) {
        peintre.setFont(ligne.Gras ? gras : police);
        const QFontMetricsF &m = ligne.Gras ? mesuresGras : mesures;
        // Centred lines are measured with their own font, since bold text is wider.
        const double x = ligne.Centre ? gauche + (largeur - m.horizontalAdvance(ligne.Gauche)) / 2.0 : gauche;
        peintre.drawText(QPointF(x, y), ligne.Gauche);
        if (!ligne.Droite.isEmpty())
            peintre.drawText(QPointF(gauche + largeur - m.horizontalAdvance(ligne.Droite), y), ligne.Droite);
        y += interligne;
    }
    // end() reports whether the job or the file was actually completed.
    return peintre.end();
}

// Saves the ticket as PDF in "Reçus"; returns the file's name, folder
// included. Raises ErreurImprimante.
QString EnregistrerPdf(const QList<LigneTicket> &lignes, int largeurMm, const QString &nomFichier,
                       const QString &designation)
{
    const QString dossier = DossierTickets();
    const auto echec = [&](const QString &cause) {
        return ErreurImprimante(
            QStringLiteral("%1 n'a pu être ni imprimé ni enregistré : %2").arg(Majuscule(designation), cause));
    };
    try {
        switch (NatureCible(dossier)) {
        case NatureNom::Absent:
            // mkdir creates a single folder relative to the working folder.
            if (!QDir().mkdir(dossier))
                throw echec(
                    QStringLiteral("le dossier « %1 » ne peut être créé dans le dossier de travail").arg(dossier));
            break;
        case NatureNom::Dossier:
            break;
        case NatureNom::Fichier:
        case NatureNom::Autre:
            throw echec(QStringLiteral("« %1 » n'est pas un dossier").arg(dossier));
        }
        QString chemin = dossier + QLatin1Char('/') + nomFichier + QStringLiteral(".pdf");
        // Only an existing file triggers the search, so the first ticket of a name keeps the plain
        // name.
        if (FichierExiste(chemin))
            chemin = PremierNomLibre(chemin, [](const QString &essai) { return !FichierExiste(essai); });
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // The resolution is set explicitly, so the PDF's scale does not depend on HighResolution's
        // default.
        pdf.setResolution(600);
        pdf.setOutputFileName(chemin);
        pdf.setDocName(nomFichier);
        if (!Dessiner(pdf, lignes, largeurMm))
            throw echec(QStringLiteral("le fichier « %1 » ne peut être écrit").arg(chemin));
        return chemin;
    } catch (const ErreurES &erreur) {
        throw echec(erreur.message());
    }
}

} // namespace

QString DossierTickets()
{
    return QStringLiteral("Reçus");
}

QString ImprimerTicket(const QList<LigneTicket> &lignes, int largeurMm, const QString &imprimante,
                       const QString &nomFichier, const QString &designation)
{
    QString raison;
    // The checks run in order: no printer at all, then a named printer that is unknown, then an
    // attempt on the named printer or, for an empty name, the default.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        raison = QStringLiteral("Aucune imprimante n'est installée");
    } else if (!imprimante.isEmpty() && QPrinterInfo::printerInfo(imprimante).isNull()) {
        raison = QStringLiteral("L'imprimante « %1 » est introuvable").arg(imprimante);
    } else {
        QPrinter papier(QPrinter::HighResolution);
        if (!imprimante.isEmpty())
            papier.setPrinterName(imprimante);
        papier.setDocName(nomFichier);
        // An empty return tells the caller that the ticket was printed and there is nothing to
        // report.
        if (Dessiner(papier, lignes, largeurMm))
            return {};
        // printerName() gives the printer actually used, including the default when no name was
        // set.
        raison = QStringLiteral("L'impression sur « %1 » a échoué").arg(papier.printerName());
    }
    // EnregistrerPdf may raise; otherwise the message joins the reason for falling back with the
    // saved path.
    const QString chemin = EnregistrerPdf(lignes, largeurMm, nomFichier, designation);
    return QStringLiteral("%1 : %2 est enregistré dans le fichier « %3 ».").arg(raison, designation, chemin);
}
