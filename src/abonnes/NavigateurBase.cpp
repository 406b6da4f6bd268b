/*
 * Builds the record navigator: a row of ten tool buttons whose glyphs are painted at run time onto
 * a transparent 16 x 16 pixmap. Each button also gets an object name from NomsBoutons and a French
 * hint from Conseils, used both as tooltip and as accessible name. The constructor uses one index
 * i for the enum value, NomsBoutons, Conseils and m_boutons, so all four must stay in the same
 * order. Buttons are placed by fixed geometry, 24 pixels apart, and only "previous" and "next"
 * repeat while held down.
 */
#include "NavigateurBase.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// Side of the glyph pixmap and the icon size set on every button, so the icon is shown at its
// drawn size.
constexpr int TailleGlyphe = 16;
const QColor Noir(0, 0, 0);
const QColor Vert(0, 128, 0);
const QColor Bordeaux(128, 0, 0);

// Fills the closed path in black. fillPath does not use the painter's pen, so this still works
// after Rafraichir sets Qt::NoPen.
void Triangle(QPainter &p, QPointF a, QPointF b, QPointF c)
{
    QPainterPath chemin;
    chemin.moveTo(a);
    chemin.lineTo(b);
    chemin.lineTo(c);
    chemin.closeSubpath();
    p.fillPath(chemin, Noir);
}

// Glyphs drawn on a 16 x 16 grid, crisp at 100 % and fine when scaled.
void Dessiner(QPainter &p, BoutonNavigateur bouton)
{
    switch (bouton) {
    case BoutonNavigateur::Premier:
        // First: a bar at x 3 to 5, then a triangle pointing left toward it. Dernier draws the
        // mirror image, with the bar at x 11 to 13.
        p.fillRect(QRectF(3, 3.5, 2, 9), Noir);
        Triangle(p, {12, 3.5}, {12, 12.5}, {6, 8});
        break;
    case BoutonNavigateur::Precedent:
        Triangle(p, {10.5, 3.5}, {10.5, 12.5}, {5, 8});
        break;
    case BoutonNavigateur::Suivant:
        Triangle(p, {5.5, 3.5}, {5.5, 12.5}, {11, 8});
        break;
    case BoutonNavigateur::Dernier:
        Triangle(p, {4, 3.5}, {4, 12.5}, {10, 8});
        p.fillRect(QRectF(11, 3.5, 2, 9), Noir);
        break;
    case BoutonNavigateur::Inserer:
        p.fillRect(QRectF(3, 7, 10, 2), Noir);
        p.fillRect(QRectF(7, 3, 2, 10), Noir);
        break;
    case BoutonNavigateur::Supprimer:
        p.fillRect(QRectF(3, 7, 10, 2), Noir);
        break;
    case BoutonNavigateur::Modifier:
        Triangle(p, {3, 11}, {13, 11}, {8, 5});
        break;
    case BoutonNavigateur::Valider: {
        // Valider and Annuler are drawn as thick pen strokes rather than fills, and their colours
        // differ from the black of the other glyphs.
        QPen stylo(Vert, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(stylo);
        p.drawPolyline(QPolygonF({{3.5, 8.5}, {6.5, 11.5}, {12.5, 4.5}}));
        break;
    }
    case BoutonNavigateur::Annuler: {
        QPen stylo(Bordeaux, 2.2, Qt::SolidLine, Qt::RoundCap);
        p.setPen(stylo);
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
    case BoutonNavigateur::Rafraichir: {
        QPen stylo(Noir, 1.8, Qt::SolidLine, Qt::FlatCap);
        p.setPen(stylo);
        // Three quarters of a circle, opening at the top right, with its
        // arrow head pointing on round.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        Triangle(p, {9.2, 1.6}, {13.6, 5.4}, {8.6, 6.6});
        break;
    }
    }
}

QIcon Glyphe(BoutonNavigateur bouton)
{
    QPixmap image(TailleGlyphe, TailleGlyphe);
    // A new QPixmap holds undefined contents, so it is cleared first to keep the area around the
    // glyph transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Dessiner(p, bouton);
    // Painting is ended before the pixmap is handed to QIcon.
    p.end();
    return QIcon(image);
}

} // namespace

// Object names in BoutonNavigateur order; button i takes name i.
const std::array<const char *, NbBoutonsNavigateur> NavigateurBase::NomsBoutons = {
    "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh",
};

const std::array<QString, NbBoutonsNavigateur> &NavigateurBase::Conseils()
{
    // Built once, on the first call, and kept for the life of the program. Hint i belongs to
    // button i, in the same order as NomsBoutons.
    static const std::array<QString, NbBoutonsNavigateur> conseils = {
        QStringLiteral("Premier enregistrement"),  QStringLiteral("Enregistrement précédent"),
        QStringLiteral("Enregistrement suivant"),  QStringLiteral("Dernier enregistrement"),
        QStringLiteral("Insérer enregistrement"),  QStringLiteral("Supprimer enregistrement"),
        QStringLiteral("Modifier enregistrement"), QStringLiteral("Valider modifications"),
        QStringLiteral("Annuler modifications"),   QStringLiteral("Rafraîchir données"),
    };
    return conseils;
}

NavigateurBase::NavigateurBase(QWidget *parent)
    : QWidget(parent)
{
    // Ten buttons 24 pixels wide span 240 pixels, which is the width TFenAbonnes gives the
    // navigator.
    constexpr int largeur = 24;
    constexpr int hauteur = 25;
    for (int i = 0; i < NbBoutonsNavigateur; ++i) {
        const auto genre = static_cast<BoutonNavigateur>(i);
        auto *bouton = new QToolButton(this);
        bouton->setObjectName(QLatin1String(NomsBoutons[static_cast<std::size_t>(i)]));
        bouton->setGeometry(i * largeur, 0, largeur, hauteur);
        bouton->setIcon(Glyphe(genre));
        bouton->setIconSize(QSize(TailleGlyphe, TailleGlyphe));
        bouton->setToolTip(Conseils()[static_cast<std::size_t>(i)]);
        bouton->setAccessibleName(Conseils()[static_cast<std::size_t>(i)]);
        bouton->setFocusPolicy(Qt::NoFocus);
        // Held down, "previous" and "next" go on moving.
        bouton->setAutoRepeat(genre == BoutonNavigateur::Precedent || genre == BoutonNavigateur::Suivant);
        // Kept for Bouton(). The buttons are children of this widget, which deletes them with
        // itself.
        m_boutons[static_cast<std::size_t>(i)] = bouton;
    }
}
