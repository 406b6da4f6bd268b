/*
 * Draws a board with one coloured tile per post, each showing the post's number, state, elapsed
 * time, amount, profile, start and agent link. TFenTableau lays the tiles in a grid six wide, with
 * a status line under them. A one-second timer, started when the window is shown and stopped when
 * it is hidden, calls Actualiser. Actualiser reads the day state and the clock once, builds seven
 * lines per post and hands them to each tile, which repaints only when its lines or colour
 * changed. Link states are kept per post, indexed by post number, and are set through
 * DefinirLiaison.
 */
#include "TFenTableau.h"

#include "TPoste.h"
#include "abonnes/DebitAbonne.h"
#include "state/EtatPoste.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
#include "tarifs/Prix.h"
#include "toolkit/Execution.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

// Starts null; nothing in this file assigns it.
TFenTableau *FenTableau = nullptr;

namespace {

// Passed to the tiles as a plain int colour key; Libre is 0, which matches a new tile's default
// state and the default branch of TeintesDe.
enum EtatTuile { Libre, Occupee, Coupure };

struct Teintes
{
    QColor fond;
    QColor bord;
    QColor texte;
};

// Returns background, border and text colours; any value other than Occupee or Coupure, Libre
// included, gets the green set.
Teintes TeintesDe(int etat)
{
    switch (etat) {
    case Occupee:
        return {QColor(255, 226, 222), QColor(200, 0, 0), QColor(150, 0, 0)};
    case Coupure:
        return {QColor(255, 236, 200), QColor(220, 120, 0), QColor(150, 75, 0)};
    default:
        return {QColor(226, 250, 226), QColor(0, 150, 0), QColor(0, 100, 0)};
    }
}

// NonRelie breaks out of the switch, so the return after it covers both NonRelie and any value
// outside the enum.
QString TexteLiaison(EtatLiaison etat)
{
    switch (etat) {
    case EtatLiaison::Relie:
        return QStringLiteral("Poste relié");
    case EtatLiaison::Injoignable:
        return QStringLiteral("Poste injoignable");
    case EtatLiaison::NonRelie:
        break;
    }
    return QStringLiteral("Poste non relié");
}

} // namespace

TuilePoste::TuilePoste(int n, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Tuile%1").arg(n));
    setMinimumSize(140, 170);
}

void TuilePoste::Definir(const QStringList &lignes, int etat)
{
    // Equal input returns early, so the timer's tick every second repaints only the tiles whose
    // content changed.
    if (lignes == m_lignes && etat == m_etat)
        return;
    m_lignes = lignes;
    m_etat = etat;
    update();
}

void TuilePoste::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const Teintes teintes = TeintesDe(m_etat);
    const QRectF cadre = QRectF(rect()).adjusted(2, 2, -2, -2);
    peintre.setPen(QPen(teintes.bord, 3));
    peintre.setBrush(teintes.fond);
    peintre.drawRoundedRect(cadre, 8, 8);
    if (m_lignes.size() < 7)
        return;

    // Sizes follow the tile, so a maximised board on a large screen reads
    // from further away.
    const qreal h = cadre.height();
    // The margin is a twentieth of the frame's width but never under 6 px; a 300 px wide frame
    // gets 15 px.
    const qreal marge = std::max<qreal>(6, cadre.width() / 20);
    const QRectF zone = cadre.adjusted(marge, marge / 2, -marge, -marge / 2);
    const auto police = [&](qreal part, bool gras) {
        QFont f(QStringLiteral("Liberation Sans"));
        // The pixel size is a share of the frame's height with a floor of 9; h = 200 with part
        // 0.24 gives 48 px.
        f.setPixelSize(std::max(9, int(h * part)));
        f.setBold(gras);
        return f;
    };

    // Number on the left, state on the right, on the first line; the state
    // gives way to a two-digit number on a narrow tile.
    const QFont grand = police(0.24, true);
    peintre.setFont(grand);
    peintre.setPen(Qt::black);
    const qreal ligne1 = QFontMetricsF(grand).height();
    const QRectF haut(zone.left(), zone.top(), zone.width(), ligne1);
    peintre.drawText(haut, Qt::AlignLeft | Qt::AlignVCenter, m_lignes[0]);
    // The room left for the state is the width minus the number's width minus one margin.
    const qreal placeEtat = zone.width() - QFontMetricsF(grand).horizontalAdvance(m_lignes[0]) - marge;
    QFont etat = police(0.12, true);
    // Shrinks the state's font one pixel at a time until it fits, stopping at 9 pixels even if the
    // text is still wider.
    while (etat.pixelSize() > 9 && QFontMetricsF(etat).horizontalAdvance(m_lignes[1]) > placeEtat)
        etat.setPixelSize(etat.pixelSize() - 1);
    peintre.setFont(etat);
    peintre.setPen(teintes.texte);
    peintre.drawText(haut, Qt::AlignRight | Qt::AlignVCenter, m_lignes[1]);

    // Time and amount, the figures the operator looks for, then the
    // profile and the start.
    const auto ecrire = [&](const QFont &f, const QString &texte, qreal &y) {
        // Each line is elided at the zone's width, and y moves down by the font's height so the
        // next call starts below it.
        const QFontMetricsF mesures(f);
        peintre.setFont(f);
        peintre.drawText(QRectF(zone.left(), y, zone.width(), mesures.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         mesures.elidedText(texte, Qt::ElideRight, zone.width()));
        y += mesures.height();
    };
    peintre.setPen(Qt::black);
    // A gap of 2% of the frame's height separates the first line from the figures.
    qreal y = haut.bottom() + h * 0.02;
    const QFont moyen = police(0.15, true);
    ecrire(moyen, m_lignes[2], y);
    ecrire(moyen, m_lignes[3], y);
    const QFont petit = police(0.095, false);
    ecrire(petit, m_lignes[4], y);
    ecrire(petit, m_lignes[5], y);

    peintre.setPen(QColor(70, 70, 70));
    // The link line is placed from the zone's bottom, so it sits at the foot of the tile whatever
    // is drawn above it.
    qreal bas = zone.bottom() - QFontMetricsF(petit).height();
    ecrire(petit, m_lignes[6], bas);
}

TFenTableau::TFenTableau()
    : Fenetre(QStringLiteral("Tableau des postes"))
{
    setObjectName(QStringLiteral("FenTableau"));
    auto *grille = new QGridLayout(this);
    grille->setContentsMargins(8, 8, 8, 8);
    grille->setSpacing(8);
    for (int n = 1; n <= NbPostes; ++n) {
        m_tuiles[static_cast<std::size_t>(n)] = new TuilePoste(n, this);
        // Post n goes to row (n - 1) / 6 and column (n - 1) % 6; post 7 lands on row 1, column 0,
        // and post 18 on row 2, column 5.
        grille->addWidget(m_tuiles[static_cast<std::size_t>(n)], (n - 1) / 6, (n - 1) % 6);
    }
    m_situation = new QLabel(QStringLiteral("Liaison des postes désactivée."), this);
    m_situation->setObjectName(QStringLiteral("Situation"));
    // The status line takes row 3 across all six columns.
    grille->addWidget(m_situation, 3, 0, 1, 6);
    // The tiles take the room; the line under them keeps its height.
    for (int rangee = 0; rangee < 3; ++rangee)
        grille->setRowStretch(rangee, 1);
    // Every post starts as not linked; index 0 is unused, like the tiles'.
    m_liaisons.fill(EtatLiaison::NonRelie);
    resize(960, 600);
    Centrer();

    // The timer is not started here; QuandFenAffichee starts it and hideEvent stops it.
    m_minuterie = new QTimer(this);
    m_minuterie->setInterval(1000);
    Relier(m_minuterie, &QTimer::timeout, this, [this] { Actualiser(); });
}

TFenTableau::~TFenTableau() = default;

namespace {

// The profile, with the subscriber's code when the post keeps one.
QString TexteProfilTuile(int n, Profil profil)
{
    const std::optional<int> code = CodeRetenu(n);
    if (profil == Profil::Abonne && code)
        return QStringLiteral("%1 n° %2").arg(TexteProfil(profil)).arg(*code);
    return TexteProfil(profil);
}

} // namespace

void TFenTableau::Actualiser()
{
    const EtatJournee &etat = Etat();
    const Instant maintenant = LireHeure();
    // The tariff file is read once for the eighteen posts, and only when a
    // post is busy.
    std::optional<std::array<std::int32_t, 3>> prix;
    if (UnPosteOccupe(etat))
        prix = PrixAffiches();
    for (int n = 1; n <= NbPostes; ++n) {
        const Profil profil = Postes[static_cast<std::size_t>(n)]->ProfilCoche();
        std::optional<std::int32_t> prixHeure;
        if (prix)
            prixHeure = (*prix)[static_cast<std::size_t>(profil)];
        const ApercuPoste apercu = ApercevoirPoste(etat, n, maintenant, prixHeure);
        QStringList lignes{QString::number(n)};
        int teinte = Libre;
        // A busy post gets number, state, elapsed time, amount (or "Prix illisibles" when no
        // amount came back), profile and start.
        if (apercu.Occupe) {
            teinte = apercu.Coupure ? Coupure : Occupee;
            lignes << (apercu.Coupure ? QStringLiteral("Coupure") : QStringLiteral("Occupé"))
                   << DureeCourte(apercu.Ecoule)
                   << (apercu.Montant ? TexteMonnaie(*apercu.Montant) + QStringLiteral(" DA")
                                      : QStringLiteral("Prix illisibles"))
                   << TexteProfilTuile(n, profil) << QStringLiteral("depuis %1").arg(HeureCourte(apercu.DebutJour));
        } else {
            // A free post gets its state and four empty lines, so the link text still lands in the
            // seventh slot that paintEvent draws at the bottom.
            teinte = apercu.Coupure ? Coupure : Libre;
            lignes << (apercu.Coupure ? QStringLiteral("Coupure") : QStringLiteral("Libre"));
            for (int vide = 0; vide < 4; ++vide)
                lignes << QString();
        }
        lignes << TexteLiaison(m_liaisons[static_cast<std::size_t>(n)]);
        m_tuiles[static_cast<std::size_t>(n)]->Definir(lignes, teinte);
    }
}

void TFenTableau::DefinirLiaison(int n, EtatLiaison etat)
{
    m_liaisons[static_cast<std::size_t>(n)] = etat;
    // A hidden board is not refreshed here; it catches up when it is shown again.
    if (isVisible())
        Actualiser();
}

void TFenTableau::DefinirSituation(const QString &texte)
{
    m_situation->setText(texte);
}

void TFenTableau::QuandFenAffichee()
{
    // Refreshes at once, so the tiles do not wait for the first tick a second later.
    Actualiser();
    m_minuterie->start();
}

void TFenTableau::hideEvent(QHideEvent *evenement)
{
    // Stopping the timer keeps a hidden board from rereading every post each second.
    m_minuterie->stop();
    Fenetre::hideEvent(evenement);
}
