/*
 * Builds the configuration window, which edits the three hourly prices, picks the print font and
 * opens the settings window. Each time it is shown, QuandFenAffichee reloads the prices through
 * ChargePrix and copies the day state's price texts into the three edits. OK checks all three with
 * VerifiePrix before it writes any of them back to the day state, then saves them with SauvePrix
 * and hides the window. The font button keeps the whole chosen font in m_policeDialogue and gives
 * the day state only its family, whole points and style bits.
 */
#include "TFenConfig.h"

#include "Prix.h"
#include "TFenReglages.h"
#include "runtime/Erreur.h"
#include "runtime/StylePolice.h"
#include "state/EtatJournee.h"
#include "toolkit/Controles.h"
#include "toolkit/Dialogues.h"
#include "toolkit/Execution.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Starts as nullptr; this file never assigns it.
TFenConfig *FenConfig = nullptr;

namespace {

// Colorer changes only the text colour, so the size that CreerEtiquette fitted to the text still
// holds.
QLabel *CreerEtiquetteMarine(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    QLabel *etiquette = CreerEtiquette(parent, nom, texte, x, y);
    Colorer(etiquette, Marine);
    return etiquette;
}

// A fixed 41 by 21 edit placed in its parent's coordinates, which here are those of the price
// frame; the name comes as a C literal, hence the Latin-1 conversion.
QLineEdit *CreerEdition(QWidget *parent, const char *nom, int x, int y)
{
    auto *edition = new QLineEdit(parent);
    edition->setObjectName(QLatin1String(nom));
    edition->setGeometry(x, y, 41, 21);
    return edition;
}

// Whole points of a font however its size was given.
int PointsEntiers(const QFont &police)
{
    if (police.pointSize() > 0)
        return police.pointSize();
    // pointSize() is -1 when the size was given in pixels, so the pixels are converted at 96 per
    // inch: 19 px gives 19 × 72 / 96 = 14.25, rounded to 14.
    return qRound(police.pixelSize() * 72.0 / 96.0);
}

// Any weight above Normal counts as bold, so a Medium or DemiBold font also sets StyleGras.
unsigned StyleDe(const QFont &police)
{
    unsigned style = 0;
    if (police.weight() > QFont::Normal)
        style |= StyleGras;
    if (police.italic())
        style |= StyleItalique;
    if (police.underline())
        style |= StyleSouligne;
    if (police.strikeOut())
        style |= StyleBarre;
    return style;
}

} // namespace

TFenConfig::TFenConfig()
    // A title bar with no button at all: the window is left through OK or
    // Annuler.
    : Fenetre(QStringLiteral("Configuration:"), Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_policeDialogue(QStringLiteral("Times New Roman"), 10)
{
    setObjectName(QStringLiteral("FenConfig"));
    DefinirTailleExterieure(417, 317);

    AnnulerBtn = CreerBoutonAnnuler(this, QStringLiteral("AnnulerBtn"), QRect(112, 248, 81, 25));
    DefinirBoutonAnnuler(AnnulerBtn);
    OkBtn = CreerBoutonOk(this, QStringLiteral("OkBtn"), QRect(224, 248, 85, 25));
    DefinirBoutonParDefaut(OkBtn);

    GroupBoxPrix = CreerCadre(this, QStringLiteral("GroupBoxPrix"), QStringLiteral("Prix unitaire/Heure  :"),
                              QRect(24, 96, 217, 121));
    Label2 =
        CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label2"), QStringLiteral("Simple utilisateur :"), 24, 32);
    PUHS = CreerEdition(GroupBoxPrix, "PUHS", 136, 32);
    Label5 = CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label5"), QStringLiteral("DA"), 184, 36);
    Label3 =
        CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label3"), QStringLiteral("Utilisateur abonné :"), 24, 56);
    PUHA = CreerEdition(GroupBoxPrix, "PUHA", 136, 56);
    Label6 = CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label6"), QStringLiteral("DA"), 184, 60);
    Label4 =
        CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label4"), QStringLiteral("Utilisateur privilégié:"), 24, 83);
    PUHP = CreerEdition(GroupBoxPrix, "PUHP", 136, 80);
    Label7 = CreerEtiquetteMarine(GroupBoxPrix, QStringLiteral("Label7"), QStringLiteral("DA"), 186, 85);

    // Panel1 is a label drawn as a raised panel; without autoFillBackground the silver Window
    // colour set below would not be painted.
    Panel1 = new QLabel(QStringLiteral("CONFIGURATION"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(104, 16, 193, 41);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Colorer(Panel1, Argent, QPalette::Window);
    Colorer(Panel1, Marine);
    QFont policeTitre(QStringLiteral("Times New Roman"));
    // The size is set in pixels, so the title keeps the same size whatever the screen's dots per
    // inch.
    policeTitre.setPixelSize(19);
    policeTitre.setBold(true);
    policeTitre.setItalic(true);
    Panel1->setFont(policeTitre);

    BoutPolice = CreerBouton(this, QStringLiteral("BoutPolice"), QStringLiteral("Police d'impression"),
                             QRect(264, 120, 121, 73));
    // Accentuer resizes only labels, so this button keeps its 121 by 73 geometry.
    Accentuer(BoutPolice, true, true);
    Colorer(BoutPolice, Marine, QPalette::ButtonText);

    // The café's settings, in the free corner under the font button.
    BoutReglages =
        CreerBouton(this, QStringLiteral("BoutReglages"), QStringLiteral("&Réglages…"), QRect(264, 204, 121, 25));

    // Focus starts on Annuler, then moves to OK, the three prices, the font button and the
    // settings button.
    setTabOrder(AnnulerBtn, OkBtn);
    setTabOrder(OkBtn, PUHS);
    setTabOrder(PUHS, PUHA);
    setTabOrder(PUHA, PUHP);
    setTabOrder(PUHP, BoutPolice);
    setTabOrder(BoutPolice, BoutReglages);

    Relier(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    Relier(AnnulerBtn, &QPushButton::clicked, this, [this] { AnnulerBtnClick(); });
    Relier(BoutPolice, &QPushButton::clicked, this, [this] { BoutPoliceClick(); });
    Relier(BoutReglages, &QPushButton::clicked, this, [this] { BoutReglagesClick(); });

    Centrer();
}

void TFenConfig::QuandFenAffichee()
{
    // The prices are reloaded first, so the edits show what was stored. Edits left behind by
    // Annuler are overwritten here.
    ChargePrix();
    const EtatJournee &etat = Etat();
    PUHS->setText(etat.TextePrixSimple);
    PUHA->setText(etat.TextePrixAbonne);
    PUHP->setText(etat.TextePrixPrivilegie);
}

void TFenConfig::OkBtnClick()
{
    // A price the accounting would refuse is refused now, before anything is
    // written, rather than while a customer pays.
    for (QLineEdit *edition : {PUHS, PUHA, PUHP}) {
        try {
            VerifiePrix(edition->text());
        } catch (const ErreurConversion &) {
            // The first price refused takes the focus with its text selected. The rethrow ends the
            // click before any price is written, so the state, the saved prices and the open
            // window stay as they were.
            edition->setFocus();
            edition->selectAll();
            throw;
        }
    }
    // Only reached once all three passed. If SauvePrix raises, hide is never reached and the
    // window stays open.
    EtatJournee &etat = Etat();
    etat.TextePrixSimple = PUHS->text();
    etat.TextePrixAbonne = PUHA->text();
    etat.TextePrixPrivilegie = PUHP->text();
    SauvePrix();
    hide();
}

void TFenConfig::AnnulerBtnClick()
{
    hide();
}

void TFenConfig::BoutPoliceClick()
{
    // nullopt means the dialog was cancelled, and nothing changes.
    const std::optional<QFont> choix = Dialogues().ChoisirPolice(this, m_policeDialogue);
    if (!choix)
        return;
    // The dialog keeps the exact font chosen, while the state gets only what printing uses.
    m_policeDialogue = *choix;
    EtatJournee &etat = Etat();
    etat.PoliceNom = choix->family();
    etat.PoliceTaille = PointsEntiers(*choix);
    etat.PoliceStyle = StyleDe(*choix);
}

void TFenConfig::BoutReglagesClick()
{
    // FenReglages must point to a window already built before this button is pressed; the pointer
    // is not checked.
    FenReglages->Montrer();
}

// Only events from the window system count as spontaneous. A close() made by the code is not
// spontaneous, so it still goes to Fenetre.
void TFenConfig::closeEvent(QCloseEvent *evenement)
{
    // The window manager's close (Alt+F4) is refused: there is no close box.
    if (evenement->spontaneous())
        evenement->ignore();
    else
        Fenetre::closeEvent(evenement);
}
