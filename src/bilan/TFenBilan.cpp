#include "TFenBilan.h"

#include "EnTeteBilan.h"
#include "ImprimerBilan.h"
#include "TFenBilanC.h"
#include "runtime/Horloge.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
#include "toolkit/Execution.h"
#include "toolkit/GrilleTexte.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TFenBilan *FenBilan = nullptr;

namespace {

constexpr std::int32_t SecondesParJour = 24 * 3600;

const QColor Marron(128, 0, 0);
const QColor Marine(0, 0, 128);

void Colorer(QWidget *controle, QPalette::ColorRole role, const QColor &couleur)
{
    QPalette palette = controle->palette();
    palette.setColor(role, couleur);
    controle->setPalette(palette);
}

QToolButton *CreerBoutonRapide(QWidget *parent, const char *nom, const QString &texte,
                               const QString &bulle, int x, int y, int l, int h, int points)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setText(texte);
    bouton->setToolTip(bulle);
    bouton->setGeometry(x, y, l, h);
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setCursor(Qt::PointingHandCursor);
    QFont police = bouton->font();
    police.setPointSize(points);
    police.setBold(true);
    bouton->setFont(police);
    Colorer(bouton, QPalette::ButtonText, Marron);
    return bouton;
}

QLabel *CreerEtiquette(QWidget *parent, const char *nom, int x, int y)
{
    auto *etiquette = new QLabel(parent);
    etiquette->setObjectName(QLatin1String(nom));
    etiquette->move(x, y);
    etiquette->adjustSize();
    return etiquette;
}

QPushButton *CreerBouton(QWidget *parent, const char *nom, const QString &texte, int x, int y)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setGeometry(x, y, 75, 25);
    return bouton;
}

void Afficher(QLabel *etiquette, const QString &texte)
{
    etiquette->setText(texte);
    etiquette->adjustSize();
}

} // namespace

TFenBilan::TFenBilan()
    : Fenetre(QStringLiteral("Bilan journalier:"))
{
    setObjectName(QStringLiteral("FenBilan"));
    DefinirTailleExterieure(627, 436);

    TabBilan = new GrilleTexte(this);
    TabBilan->setObjectName(QStringLiteral("TabBilan"));
    TabBilan->setGeometry(8, 24, 587, 300);
    TabBilan->DefinirNbColonnes(6);
    TabBilan->DefinirNbLignes(2);
    TabBilan->DefinirLargeurs({74, 96, 99, 105, 97, 106});
    // Tab leaves the grid for the next control instead of moving between cells.
    TabBilan->setTabKeyNavigation(false);

    SpeedButton3 = CreerBoutonRapide(this, "SpeedButton3", QStringLiteral("Tc"),
                                     QStringLiteral("Temps de connexion"), 16, 328, 23, 22, 10);
    Label2 = CreerEtiquette(this, "Label2", 64, 335);
    SpeedButton2 = CreerBoutonRapide(this, "SpeedButton2", QStringLiteral("Td"),
                                     QStringLiteral("Temps de déconnexion"), 216, 328, 23, 22, 10);
    Label3 = CreerEtiquette(this, "Label3", 272, 335);
    SpeedButton1 = CreerBoutonRapide(this, "SpeedButton1", QStringLiteral("R"),
                                     QStringLiteral("Recette journalière"), 440, 328, 23, 24, 12);
    Label1 = CreerEtiquette(this, "Label1", 510, 335);
    QFont policeRecette(QStringLiteral("Times New Roman"));
    policeRecette.setPointSize(10);
    policeRecette.setBold(true);
    Label1->setFont(policeRecette);
    Colorer(Label1, QPalette::WindowText, Marine);

    BtnImpression = CreerBouton(this, "BtnImpression", QStringLiteral("&Impression"), 72, 368);
    BtnConsult = CreerBouton(this, "BtnConsult", QStringLiteral("&Consultation"), 192, 368);
    BitBtn1 = CreerBouton(this, "BitBtn1", QStringLiteral("OK"), 304, 368);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    // Enter on a focused button presses that button.
    BtnImpression->setAutoDefault(true);
    BtnConsult->setAutoDefault(true);

    setTabOrder(TabBilan, BitBtn1);
    setTabOrder(BitBtn1, BtnImpression);
    setTabOrder(BtnImpression, BtnConsult);

    Relier(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    Relier(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    Relier(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    Relier(BtnImpression, &QPushButton::clicked, this, [this] { BtnImpressionClick(); });
    Relier(BtnConsult, &QPushButton::clicked, this, [this] { BtnConsultClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
}

void TFenBilan::keyPressEvent(QKeyEvent *evenement)
{
    // A plain window has no default button of its own: Enter left over by
    // the focused control is the OK button's.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter)
        && (evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        BitBtn1->click();
        return;
    }
    Fenetre::keyPressEvent(evenement);
}

void TFenBilan::EcrireEnTete()
{
    const auto &textes = EnTeteBilan();
    for (int c = 0; c < int(textes.size()); ++c)
        TabBilan->DefinirCellule(c, 0, textes[c]);
}

void TFenBilan::AjouterLigneBilan(int p, const SessionPoste &session)
{
    const int r = Etat().NbSessions;
    TabBilan->DefinirNbLignes(r + 1);
    TabBilan->DefinirCellule(0, r, QString(9, u' ') + QString::number(p));
    TabBilan->DefinirCellule(1, r, QString(2, u' ') + session.TexteDebut);
    TabBilan->DefinirCellule(2, r, QString(2, u' ') + session.TexteFin);
    TabBilan->DefinirCellule(3, r, QString(15, u' ') + QString::number(MinutesDuree(session.DureeSec)));
    TabBilan->DefinirCellule(4, r, QString(6, u' ') + session.Profil);
    TabBilan->DefinirCellule(5, r, QString(10, u' ') + TexteMonnaie(session.Somme));
}

void TFenBilan::Sauve(QObject *)
{
    const EtatJournee &etat = Etat();
    const QString nom = NomFichierJour(Horloge::Maintenant().date());
    // Printing takes the day from here, even when this save then fails.
    Etat().FichierJour = nom;
    m_ecrivainJour.Ecrire(nom, TabBilan->Modele(),
                          {etat.TotalConnexion, etat.TotalDeconnexion, etat.RecetteJour});
}

void TFenBilan::SpeedButton1Click()
{
    Afficher(Label1, TexteMonnaie(Etat().RecetteJour) + QStringLiteral(" DA"));
}

void TFenBilan::SpeedButton2Click()
{
    Afficher(Label3, TexteHeuresMinutes(Etat().TotalDeconnexion));
    Sauve(SpeedButton2);
}

void TFenBilan::SpeedButton3Click()
{
    EtatJournee &etat = Etat();
    const Instant t = LireHeure();
    etat.SecActuelle = SecondesJour(t.h, t.m, t.s);
    std::int32_t total = etat.SecActuelle - etat.SecLancement;
    // Started the evening before: the time of day went back at midnight.
    if (etat.SecActuelle < etat.SecLancement)
        total += SecondesParJour;
    etat.TotalConnexion = total;
    Afficher(Label2, TexteHeuresMinutes(etat.TotalConnexion));
    Sauve(SpeedButton3);
}

void TFenBilan::BtnImpressionClick()
{
    ImprimerBilan(Etat().FichierJour, this);
}

void TFenBilan::BtnConsultClick()
{
    FenBilanC->Consulter(this);
}

void TFenBilan::BitBtn1Click()
{
    hide();
}
