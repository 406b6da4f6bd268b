#include "TAboutBox.h"

#include "toolkit/Execution.h"
#include "toolkit/ImageSvg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox()
    : Fenetre(QStringLiteral("A propos"), DrapeauxDialogue())
{
    setObjectName(QStringLiteral("AboutBox"));
    DefinirTailleClient(298, 213);

    auto *panneau = new QFrame(this);
    panneau->setObjectName(QStringLiteral("Panel1"));
    panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panneau->setGeometry(8, 8, 281, 161);

    auto *image = new ImageSvg(QStringLiteral(":/images/apropos.svg"), panneau);
    image->setObjectName(QStringLiteral("ProgramIcon"));
    image->setGeometry(8, 8, 49, 49);

    auto *produit = new QLabel(QStringLiteral("Tavelis"), panneau);
    produit->setObjectName(QStringLiteral("ProductName"));
    produit->move(88, 16);
    QFont policeProduit = produit->font();
    policeProduit.setPixelSize(13);
    policeProduit.setBold(true);
    policeProduit.setItalic(true);
    produit->setFont(policeProduit);
    QPalette palette = produit->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    produit->setPalette(palette);
    produit->adjustSize();

    auto *version = new QLabel(QStringLiteral("Version 1.0."), panneau);
    version->setObjectName(QStringLiteral("Version"));
    version->move(88, 40);
    version->adjustSize();

    auto *commentaire = new QLabel(QStringLiteral("Gestion des postes de travail pour l'internet."), panneau);
    commentaire->setObjectName(QStringLiteral("Comments"));
    commentaire->move(8, 80);
    commentaire->adjustSize();

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(111, 178, 75, 25);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    Relier(ok, &QPushButton::clicked, this, [this] { OKButtonClick(); });

    Centrer();
}

void TAboutBox::OKButtonClick()
{
    hide();
}
