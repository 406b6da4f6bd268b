#include "TFenInter.h"

#include "OutilsPostes.h"
#include "app/TFenPrincipale.h"
#include "state/EtatJournee.h"
#include "state/Temps.h"
#include "toolkit/Execution.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFenInter *FenInter = nullptr;

namespace {

QPushButton *CreerBouton(QWidget *parent, const QString &nom, const QString &texte, int x, int y, int largeur)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(nom);
    bouton->setGeometry(x, y, largeur, 25);
    // Enter on the focused button presses it, as on the OK button.
    bouton->setAutoDefault(true);
    return bouton;
}

} // namespace

TFenInter::TFenInter()
    : Fenetre(QStringLiteral("Interruption de la connexion :"), DrapeauxReduireSeulement())
{
    setObjectName(QStringLiteral("FenInter"));
    DefinirTailleExterieure(362, 294);

    Button1 = CreerBouton(this, QStringLiteral("Button1"), QStringLiteral("&Début d'interruption"), 24, 56, 105);
    TempDebutInt = CreerEtiquette(this, QStringLiteral("TempDebutInt"), QStringLiteral("0"), 168, 60);
    Button2 = CreerBouton(this, QStringLiteral("Button2"), QStringLiteral("&Fin d'interruption"), 24, 120, 105);
    TempFinInt = CreerEtiquette(this, QStringLiteral("TempFinInt"), QStringLiteral("0"), 168, 124);
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Temp d'interruption :"), 24, 184);
    MettreEnGras(Label1);
    TempInt = CreerEtiquette(this, QStringLiteral("TempInt"), QStringLiteral("0"), 168, 184);
    Colorer(TempDebutInt, CouleurMarine);
    Colorer(TempFinInt, CouleurMarine);
    Colorer(TempInt, CouleurBordeaux);

    BitBtn1 = CreerBouton(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"), 144, 232, 75);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, BitBtn1);

    Relier(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Relier(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
}

void TFenInter::Button1Click()
{
    if (InterEnCours)
        return;
    InterEnCours = true;
    Etat().DeconnexionEnCours = true;
    for (QLabel *etiquette : {TempDebutInt, TempFinInt, TempInt})
        Afficher(etiquette, QStringLiteral("0"));
    const Instant t = LireHeure();
    Afficher(TempDebutInt, TexteHeure(t.h, t.m, t.s));
    SecDebutInter = SecondesJour(t.h, t.m, t.s);
}

void TFenInter::Button2Click()
{
    if (!InterEnCours)
        return;
    EtatJournee &etat = Etat();
    InterEnCours = false;
    etat.DeconnexionEnCours = false;
    const Instant t = LireHeure();
    Afficher(TempFinInt, TexteHeure(t.h, t.m, t.s));
    etat.DerniereInter = EcartSecondes(SecDebutInter, SecondesJour(t.h, t.m, t.s));
    etat.TotalDeconnexion += etat.DerniereInter;
    for (int n = 1; n <= NbPostes; ++n)
        etat.TempsInter[n] += etat.DerniereInter;
    Afficher(TempInt, QString::number(MinutesDuree(etat.DerniereInter)) + QStringLiteral(" mn"));
}

void TFenInter::BitBtn1Click()
{
    EtatJournee &etat = Etat();
    for (int n = 1; n <= NbPostes; ++n)
        if (FenPrincipale->PosteOccupe(n))
            etat.InterSignalee[n] = true;
    hide();
}

void TFenInter::closeEvent(QCloseEvent *evenement)
{
    evenement->ignore();
}

void TFenInter::keyPressEvent(QKeyEvent *evenement)
{
    // Enter not taken by a focused button goes to the default button.
    if (evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) {
        BitBtn1->click();
        return;
    }
    Fenetre::keyPressEvent(evenement);
}
