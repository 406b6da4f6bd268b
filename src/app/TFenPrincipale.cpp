/*
 * Builds and runs the main window: a background picture, a banner, then for each of the NbPostes
 * posts a picture, a button opening that post's window and an indicator, six posts to a row, above
 * a row of command buttons. The indicators hold the free/busy state that other windows set and
 * read through IndicateursPostes, registered once the constructor has made them all and
 * unregistered by the destructor. The post pictures' tooltips are built on demand by the event
 * filter from the day's state, the prices, the board's link and the retained subscriber code.
 * Quitting, by button or through the window manager, is refused while any indicator is not lime.
 */
#include "TFenPrincipale.h"

#include "TAboutBox.h"
#include "abonnes/DebitAbonne.h"
#include "abonnes/TFenAbonnes.h"
#include "bilan/TFenBilan.h"
#include "postes/TFenInter.h"
#include "postes/TFenTableau.h"
#include "postes/TPoste.h"
#include "state/EtatPoste.h"
#include "state/Temps.h"
#include "state/Totaux.h"
#include "tarifs/Prix.h"
#include "tarifs/TFenConfig.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"
#include "toolkit/ImageSvg.h"
#include "toolkit/Indicateur.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>

TFenPrincipale *FenPrincipale = nullptr;

TFenPrincipale::TFenPrincipale()
    : Fenetre(QStringLiteral("Gestion des postes de travail"), DrapeauxReduireSeulement())
{
    setObjectName(QStringLiteral("FenPrincipale"));
    DefinirTailleClient(598, 368);

    auto *fond = new ImageSvg(QStringLiteral(":/images/fond.svg"), this);
    fond->setObjectName(QStringLiteral("Image1"));
    fond->setGeometry(0, 0, 598, 368);

    auto *banniere = new QLabel(QStringLiteral("Orvanel"), this);
    banniere->setObjectName(QStringLiteral("Panel2"));
    banniere->setGeometry(120, 8, 353, 33);
    banniere->setAlignment(Qt::AlignCenter);
    banniere->setFrameStyle(QFrame::Panel | QFrame::Raised);
    banniere->setAutoFillBackground(true);
    Colorer(banniere, Qt::white, QPalette::Window);
    Colorer(banniere, Vert);
    QFont policeBanniere(QStringLiteral("Times New Roman"));
    policeBanniere.setPixelSize(24);
    policeBanniere.setBold(true);
    policeBanniere.setItalic(true);
    banniere->setFont(policeBanniere);

    // Post n goes to column (n-1)%6 and row (n-1)/6: post 8 is column 1, row 1, so its picture
    // sits at (136, 145), its button at (136, 192) and its indicator at (176, 176).
    for (int n = 1; n <= NbPostes; ++n) {
        const int c = (n - 1) % 6;
        const int r = (n - 1) / 6;
        auto *image = new ImageSvg(QStringLiteral(":/images/poste.svg"), this);
        // Image1 is the background, so the post pictures are named from Image2.
        image->setObjectName(QStringLiteral("Image%1").arg(n + 1));
        image->setGeometry(48 + 88 * c, 57 + 88 * r, 49, 49);
        // The tooltip is made when asked for: the time elapsed moves on.
        image->installEventFilter(this);
        // Posts count from 1: slot 0 of m_images and m_shapes stays null.
        m_images[n] = image;

        QPushButton *bouton = CreerBouton(this, QStringLiteral("Button%1").arg(n), QStringLiteral("Poste %1").arg(n),
                                          QRect(48 + 88 * c, 104 + 88 * r, 49, 17));
        // n is captured by value, so each button opens its own post.
        Relier(bouton, &QPushButton::clicked, this, [this, n] { ButtonPosteClick(n); });

        m_shapes[n] = new Indicateur(this);
        m_shapes[n]->setObjectName(QStringLiteral("Shape%1").arg(n));
        m_shapes[n]->move(88 + 88 * c, 88 + 88 * r);
    }

    auto *regle = new QFrame(this);
    regle->setObjectName(QStringLiteral("Panel1"));
    regle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    regle->setGeometry(0, 307, 598, 7);

    Relier(CreerBouton(this, QStringLiteral("BoutConfig"), QStringLiteral("&Configuration"), QRect(24, 329, 97, 25)),
           &QPushButton::clicked, this, [this] { BoutConfigClick(); });
    Relier(CreerBouton(this, QStringLiteral("Button19"), QStringLiteral("&Déconnexion"), QRect(136, 329, 97, 25)),
           &QPushButton::clicked, this, [this] { Button19Click(); });
    Relier(CreerBouton(this, QStringLiteral("BoutBilan"), QStringLiteral("&Bilan journalier"), QRect(248, 329, 97, 25)),
           &QPushButton::clicked, this, [this] { BoutBilanClick(); });
    Relier(CreerBouton(this, QStringLiteral("BtnAbonnes"), QStringLiteral("&Abonnés"), QRect(360, 329, 97, 25)),
           &QPushButton::clicked, this, [this] { BtnAbonnesClick(); });
    Relier(CreerBouton(this, QStringLiteral("BoutQuit"), QStringLiteral("&Quitter"), QRect(472, 329, 97, 25)),
           &QPushButton::clicked, this, [this] { BoutQuitClick(); });
    Relier(CreerBouton(this, QStringLiteral("APropos"), QStringLiteral("?"), QRect(577, 345, 19, 17)),
           &QPushButton::clicked, this, [this] { AProposClick(); });

    // The board of the posts, above the plan's left end where the picture
    // leaves room: no control of the plan moves for it.
    QPushButton *tableau =
        CreerBouton(this, QStringLiteral("BoutTableau"), QStringLiteral("&Tableau"), QRect(24, 12, 89, 25));
    tableau->setToolTip(QStringLiteral("Tableau des postes (F2)"));
    Relier(tableau, &QPushButton::clicked, this, [this] { BoutTableauClick(); });
    // F2 does exactly what the Tableau button does.
    Relier(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [this] { BoutTableauClick(); });

    Centrer();
    // Registered last, once every indicator exists, so the other windows never reach a missing
    // one.
    EnregistrerIndicateurs(this);
}

TFenPrincipale::~TFenPrincipale()
{
    // Unregistered so no window reaches indicators of a destroyed main window.
    EnregistrerIndicateurs(nullptr);
}

void TFenPrincipale::MarquerPoste(int n, bool occupe)
{
    m_shapes[n]->DefinirCouleur(occupe ? CouleurRouge : CouleurLime);
}

bool TFenPrincipale::PosteOccupe(int n) const
{
    // Only red counts as busy here, whereas PremierPosteNonLibre treats any colour other than lime
    // as not free.
    return m_shapes[n]->Couleur() == CouleurRouge;
}

QString TFenPrincipale::BullePoste(int n) const
{
    // Stays empty unless the post is busy and PrixAffiches yields prices; then it is the price at
    // the ticked profile's index.
    std::optional<std::int32_t> prixHeure;
    const Profil profil = Postes[n]->ProfilCoche();
    if (Etat().Sessions[static_cast<std::size_t>(n)].Occupe) {
        if (const auto prix = PrixAffiches())
            prixHeure = (*prix)[static_cast<std::size_t>(profil)];
    }
    // The hour is read at each request, so the elapsed time shown is current.
    QString bulle = BulleEtatPoste(Etat(), n, LireHeure(), profil, prixHeure);
    // A customer may have stopped the workstation's agent.
    if (Etat().Sessions[static_cast<std::size_t>(n)].Occupe && FenTableau &&
        FenTableau->Liaison(n) == EtatLiaison::Injoignable)
        bulle += QStringLiteral("\nLe poste ne répond plus au comptoir.");
    if (const std::optional<int> code = CodeRetenu(n))
        bulle += QStringLiteral("\nCode d'abonné retenu : %1.").arg(*code);
    return bulle;
}

bool TFenPrincipale::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only a tooltip on one of the post pictures is handled here; returning true keeps Qt's
    // default tooltip from showing. Every other event and object goes on to Fenetre::eventFilter.
    if (evenement->type() == QEvent::ToolTip) {
        for (int n = 1; n <= NbPostes; ++n) {
            if (objet == m_images[n]) {
                const auto *aide = static_cast<QHelpEvent *>(evenement);
                QToolTip::showText(aide->globalPos(), BullePoste(n), m_images[n]);
                return true;
            }
        }
    }
    return Fenetre::eventFilter(objet, evenement);
}

void TFenPrincipale::ButtonPosteClick(int n)
{
    Postes[n]->Montrer();
}

void TFenPrincipale::BoutTableauClick()
{
    FenTableau->Montrer();
}

void TFenPrincipale::Button19Click()
{
    FenInter->Montrer();
}

void TFenPrincipale::BoutBilanClick()
{
    // EcrireEnTete runs before each showing of the balance window, not once.
    FenBilan->EcrireEnTete();
    FenBilan->Montrer();
}

void TFenPrincipale::BoutConfigClick()
{
    FenConfig->Montrer();
}

void TFenPrincipale::BtnAbonnesClick()
{
    FenAbonnes->Montrer();
}

void TFenPrincipale::AProposClick()
{
    AboutBox->Montrer();
}

int TFenPrincipale::PremierPosteNonLibre() const
{
    // Scans from post 1 up, so the lowest-numbered non-lime post wins; 0 means every indicator is
    // lime, and cannot be a post since posts start at 1.
    for (int n = 1; n <= NbPostes; ++n)
        if (m_shapes[n]->Couleur() != CouleurLime)
            return n;
    return 0;
}

bool TFenPrincipale::RefuserSiOccupe()
{
    // Returns false with no box when all posts are free; true after the warning box otherwise.
    if (PremierPosteNonLibre() == 0)
        return false;
    BoiteSimple(this, QStringLiteral("Attention!"),
                QStringLiteral("Il y a encore un ou des postes en cours de travail."));
    return true;
}

void TFenPrincipale::BoutQuitClick()
{
    if (RefuserSiOccupe())
        return;
    // Set so that the closeEvent this close() triggers skips a second check.
    m_fermetureAutorisee = true;
    close();
}

void TFenPrincipale::closeEvent(QCloseEvent *evenement)
{
    // A close from the window manager (Alt+F4) meets the same guard as
    // "Quitter": a running session must never be dropped with the program.
    if (!m_fermetureAutorisee) {
        bool refuse = false;
        Executer([&] { refuse = RefuserSiOccupe(); });
        if (refuse) {
            evenement->ignore();
            return;
        }
    }
    // Cleared on every accepted close, so the flag only ever covers the single close BoutQuitClick
    // asked for.
    m_fermetureAutorisee = false;
    evenement->accept();
    // Not quit(): it asks every window to close again, and one that refuses
    // (the outage window) would leave the program running with no window.
    QCoreApplication::exit(0);
}

void TFenPrincipale::QuandFenAffichee()
{
    // Only the first showing notes the launch; later showings do nothing.
    if (m_lancementNote)
        return;
    m_lancementNote = true;
    NoterLancement(Etat(), LireHeure());
}
