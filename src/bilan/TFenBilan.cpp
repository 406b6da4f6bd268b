/*
 * Builds the day balance window: a six-column grid whose rows are run by the BilanJour held in
 * m_bilan, with totals buttons and buttons that open the other windows. Adding a row, saving and
 * adopting an interrupted run's file are all passed to that BilanJour together with Etat(). The
 * three bold tool buttons show the revenue and the connection and disconnection totals. The two
 * time totals also rewrite the day file after showing. The other buttons open printing,
 * consultation, the period summary and the cash close.
 */
#include "TFenBilan.h"

#include "EnTeteBilan.h"
#include "ImprimerBilan.h"
#include "TFenBilanC.h"
#include "TFenCloture.h"
#include "TFenPeriode.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "state/Comptabilite.h"
#include "state/Journal.h"
#include "state/Totaux.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"
#include "toolkit/GrilleTexte.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

// Global pointer to the window, null until it is assigned.
TFenBilan *FenBilan = nullptr;

namespace {

QToolButton *CreerBoutonRapide(QWidget *parent, const char *nom, const QString &texte, const QString &bulle, int x,
                               int y, int l, int h, int points)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setText(texte);
    bouton->setToolTip(bulle);
    bouton->setGeometry(x, y, l, h);
    // Without focus, a click leaves the keyboard focus where it was.
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setCursor(Qt::PointingHandCursor);
    QFont police = bouton->font();
    police.setPointSize(points);
    police.setBold(true);
    bouton->setFont(police);
    Colorer(bouton, Bordeaux, QPalette::ButtonText);
    return bouton;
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
    // Row 0 holds the header texts and row 1 is the first session row.
    TabBilan->DefinirNbLignes(2);
    // The six widths add up to 577 pixels inside the 587-pixel grid.
    TabBilan->DefinirLargeurs({74, 96, 99, 105, 97, 106});
    // The BilanJour works on the grid's model, so it can only be built once TabBilan exists; the
    // optional allows that late construction.
    m_bilan.emplace(TabBilan->Modele());

    SpeedButton3 = CreerBoutonRapide(this, "SpeedButton3", QStringLiteral("Tc"), QStringLiteral("Temps de connexion"),
                                     16, 328, 23, 22, 10);
    Label2 = CreerEtiquette(this, QStringLiteral("Label2"), QString(), 64, 335);
    SpeedButton2 = CreerBoutonRapide(this, "SpeedButton2", QStringLiteral("Td"), QStringLiteral("Temps de déconnexion"),
                                     216, 328, 23, 22, 10);
    Label3 = CreerEtiquette(this, QStringLiteral("Label3"), QString(), 272, 335);
    // "R" is one pixel taller and set in 12 points, against 10 points for "Tc" and "Td".
    SpeedButton1 = CreerBoutonRapide(this, "SpeedButton1", QStringLiteral("R"), QStringLiteral("Recette journalière"),
                                     440, 328, 23, 24, 12);
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QString(), 510, 335);
    QFont policeRecette(QStringLiteral("Times New Roman"));
    policeRecette.setPointSize(10);
    policeRecette.setBold(true);
    Label1->setFont(policeRecette);
    Colorer(Label1, Marine);

    BtnImpression =
        CreerBouton(this, QStringLiteral("BtnImpression"), QStringLiteral("&Impression"), QRect(72, 368, 75, 25));
    BtnConsult =
        CreerBouton(this, QStringLiteral("BtnConsult"), QStringLiteral("&Consultation"), QRect(192, 368, 75, 25));
    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(304, 368, 75, 25));
    DefinirBoutonParDefaut(BitBtn1);
    // Out of the Tab order, which stays as it was; its access key reaches it.
    BtnPeriode = CreerBouton(this, QStringLiteral("BtnPeriode"), QStringLiteral("Bilan de la &période"),
                             QRect(416, 368, 121, 25));
    BtnPeriode->setFocusPolicy(Qt::NoFocus);
    BtnCloture = CreerBouton(this, QStringLiteral("BtnCloture"), QStringLiteral("Clô&ture"), QRect(545, 368, 66, 25));
    // "Clôture" is kept out of the Tab order and without focus, like "Bilan de la période".
    BtnCloture->setFocusPolicy(Qt::NoFocus);

    // The Tab chain runs from the grid to OK, then Impression, then Consultation.
    setTabOrder(TabBilan, BitBtn1);
    setTabOrder(BitBtn1, BtnImpression);
    setTabOrder(BtnImpression, BtnConsult);

    Relier(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    Relier(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    Relier(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    Relier(BtnImpression, &QPushButton::clicked, this, [this] { BtnImpressionClick(); });
    Relier(BtnConsult, &QPushButton::clicked, this, [this] { BtnConsultClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    Relier(BtnPeriode, &QPushButton::clicked, this, [this] { BtnPeriodeClick(); });
    Relier(BtnCloture, &QPushButton::clicked, this, [this] { BtnClotureClick(); });

    // Centering is done last, once the outer size and all child widgets are set.
    Centrer();
}

void TFenBilan::EcrireEnTete()
{
    // Column c of row 0 gets the c-th header text.
    const auto &textes = EnTeteBilan();
    for (int c = 0; c < int(textes.size()); ++c)
        TabBilan->DefinirCellule(c, 0, textes[c]);
}

void TFenBilan::AjouterLigneBilan(int p, const SessionPoste &session)
{
    m_bilan->AjouterLigne(Etat(), p, session);
}

void TFenBilan::Sauve()
{
    // The date is read from the clock at every save, not fixed when the window was built.
    m_bilan->Sauver(Etat(), Horloge::Maintenant().date());
}

void TFenBilan::AdopterJour(const QString &nom, const JourRelu &jour, const QList<CompteJournal> &manquantes)
{
    m_bilan->Adopter(Etat(), nom, jour, manquantes);
}

void TFenBilan::SpeedButton1Click()
{
    // Only shows the revenue; unlike Td and Tc it writes nothing.
    Afficher(Label1, TexteRecette(Etat()));
}

void TFenBilan::SpeedButton2Click()
{
    Afficher(Label3, TexteDeconnexion(Etat()));
    // The total is shown first, and only then are the day file and the journal rewritten.
    Sauve();
}

void TFenBilan::SpeedButton3Click()
{
    // The connection total is computed from the time LireHeure returns.
    Afficher(Label2, CalculerConnexion(Etat(), LireHeure()));
    Sauve();
}

void TFenBilan::BtnImpressionClick()
{
    // Prints the file named by Etat().FichierJour, which holds what was last saved rather than the
    // grid as it stands.
    ImprimerBilan(Etat().FichierJour, this);
}

void TFenBilan::BtnConsultClick()
{
    FenBilanC->Consulter(this);
}

void TFenBilan::BitBtn1Click()
{
    // The window is hidden rather than closed, so the window and its rows remain for the next time
    // it is shown.
    hide();
}

void TFenBilan::BtnPeriodeClick()
{
    FenPeriode->Montrer();
}

void TFenBilan::BtnClotureClick()
{
    FenCloture->Montrer();
}
