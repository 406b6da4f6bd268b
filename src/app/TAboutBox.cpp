/*
 * Builds the about box: a sunken panel holding the program's picture, its name in bold italic
 * green, its version and a one-line description, with an OK button that hides the box and a Guide
 * button that opens the operator's guide. AboutBox is the pointer through which the main window
 * shows it.
 */
#include "TAboutBox.h"

#include "toolkit/Controles.h"
#include "toolkit/Execution.h"
#include "toolkit/Guide.h"
#include "toolkit/ImageSvg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox()
    : Fenetre(QStringLiteral("A propos"), DrapeauxDialogue())
{
    setObjectName(QStringLiteral("AboutBox"));
    // The controls below are placed in absolute pixels inside this 298×213 area: the panel ends at
    // x 289, the button row at y 203.
    DefinirTailleClient(298, 213);

    auto *panneau = new QFrame(this);
    panneau->setObjectName(QStringLiteral("Panel1"));
    panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panneau->setGeometry(8, 8, 281, 161);

    auto *image = new ImageSvg(QStringLiteral(":/images/apropos.svg"), panneau);
    image->setObjectName(QStringLiteral("ProgramIcon"));
    image->setGeometry(8, 8, 49, 49);

    QLabel *produit = CreerEtiquette(panneau, QStringLiteral("ProductName"), QStringLiteral("Tavelis"), 88, 16);
    QFont policeProduit = produit->font();
    policeProduit.setPixelSize(13);
    policeProduit.setBold(true);
    policeProduit.setItalic(true);
    produit->setFont(policeProduit);
    // Resized after the font change, so the label fits the larger bold italic text.
    produit->adjustSize();
    Colorer(produit, Vert);

    CreerEtiquette(panneau, QStringLiteral("Version"), QStringLiteral("Version 1.0."), 88, 40);

    CreerEtiquette(panneau, QStringLiteral("Comments"),
                   QStringLiteral("Gestion des postes de travail pour l'internet."), 8, 80);

    QPushButton *ok = CreerBouton(this, QStringLiteral("OKButton"), QStringLiteral("OK"), QRect(111, 178, 75, 25));
    DefinirBoutonParDefaut(ok);
    Relier(ok, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    // Left of OK, in the row's free space: the other controls keep their place.
    QPushButton *guide =
        CreerBouton(this, QStringLiteral("BoutGuide"), QStringLiteral("&Guide"), QRect(8, 178, 75, 25));
    guide->setToolTip(QStringLiteral("Le guide de l'exploitant (F1)"));
    Relier(guide, &QPushButton::clicked, this, [] { OuvrirGuide(); });

    Centrer();
}

void TAboutBox::OKButtonClick()
{
    // OK only hides the box: it stays made, and the next Montrer shows it again.
    hide();
}
