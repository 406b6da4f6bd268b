/*
 * Builds one window per workstation, with its post number, a button to start a session, one to end
 * and account it, labels for start, end, duration and price, and three exclusive profile buttons.
 * Both buttons call the day-state functions (DemarrerSession, ComptabiliserPoste), then update the
 * labels and the post indicators, and call SignalerChangementPostes so the other views follow. The
 * windows are reached through the global Postes array, indexed by post number; DonneesPostes gives
 * each one its title and number text. Checking "Abonné" opens the subscriber-code dialog for this
 * post.
 */
#include "TPoste.h"

#include "ComptabilisationPoste.h"
#include "IndicateursPostes.h"
#include "LiaisonComptoir.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "bilan/TFenBilan.h"
#include "recus/ImpressionRecus.h"
#include "state/Comptabilite.h"
#include "state/EtatPoste.h"
#include "state/Journal.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Entries stay null until windows are stored in them; index 0 is unused.
std::array<TPoste *, NbPostes + 1> Postes{};

namespace {

// What differs from one post window to another.
struct ParPoste
{
    const char16_t *titre;
    const char16_t *numero;
};

// Index 0 is an empty entry, so the post number indexes the table directly; each title and number
// text is used exactly as written here.
constexpr std::array<ParPoste, NbPostes + 1> DonneesPostes{{
    {u"", u""},
    {u"Poste de travail:", u" 1"},
    {u"Poste de travail", u" 2"},
    {u"Poste de travail:", u"3"},
    {u"Poste de travail:", u" 4"},
    {u"Poste de travail:", u"5"},
    {u"Poste de travail:", u"6"},
    {u"Poste de travail:", u"7"},
    {u"Poste de travail:", u"8"},
    {u"Poste de travail:", u"9"},
    {u"Poste de travail:", u" 10"},
    {u"Poste de travail:", u" 11"},
    {u"Poste de travail:", u" 12"},
    {u"Poste de travail:", u" 13"},
    {u"Poste de travail:", u" 14"},
    {u"Poste de travail:", u" 15"},
    {u"Poste de travail:", u" 16"},
    {u"Poste de travail:", u" 17"},
    {u"Poste de travail:", u" 18"},
}};

const ParPoste &Donnees(int numero)
{
    // Q_ASSERT checks only in debug builds; a release build indexes without any check.
    Q_ASSERT(numero >= 1 && numero <= NbPostes);
    return DonneesPostes[static_cast<std::size_t>(numero)];
}

QRadioButton *CreerRadio(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    auto *radio = new QRadioButton(texte, parent);
    radio->setObjectName(nom);
    radio->move(x, y);
    // The buttons are placed at fixed positions without a layout, so each one is sized to its own
    // text here.
    radio->adjustSize();
    return radio;
}

} // namespace

TPoste::TPoste(int numero)
    : Fenetre(QString::fromUtf16(Donnees(numero).titre), DrapeauxDialogue())
    , m_numero(numero)
{
    setObjectName(QStringLiteral("Poste%1").arg(numero));
    // The client area is fixed at 370 by 275, and every control below is placed at absolute
    // coordinates within it.
    DefinirTailleClient(370, 275);

    QFont grandePolice(QStringLiteral("Times New Roman"));
    grandePolice.setPixelSize(29);
    grandePolice.setItalic(true);
    Label9 = CreerEtiquette(this, QStringLiteral("Label9"), QStringLiteral("Poste N°:"), 120, 8);
    NumPost = CreerEtiquette(this, QStringLiteral("NumPost"), QString::fromUtf16(Donnees(numero).numero), 240, 8);
    for (QLabel *etiquette : {Label9, NumPost}) {
        etiquette->setFont(grandePolice);
        Colorer(etiquette, Bleu);
        etiquette->adjustSize();
    }

    BoutReinit =
        CreerBouton(this, QStringLiteral("BoutReinit"), QStringLiteral("&Réinitialiser"), QRect(24, 72, 73, 25));
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Début de connexion :"), 112, 72);
    TempDebut = CreerEtiquette(this, QStringLiteral("TempDebut"), QStringLiteral("0"), 248, 72);
    Label2 = CreerEtiquette(this, QStringLiteral("Label2"), QStringLiteral("Fin de connexion     :"), 112, 96);
    TempFin = CreerEtiquette(this, QStringLiteral("TempFin"), QStringLiteral(" 0"), 248, 96);
    BoutCompt =
        CreerBouton(this, QStringLiteral("BoutCompt"), QStringLiteral("&Comptabiliser"), QRect(24, 144, 73, 25));
    Label3 = CreerEtiquette(this, QStringLiteral("Label3"), QStringLiteral("Temps de connexion :"), 112, 144);
    TempCon = CreerEtiquette(this, QStringLiteral("TempCon"), QStringLiteral("0"), 248, 144);
    Label4 = CreerEtiquette(this, QStringLiteral("Label4"), QStringLiteral("Prix de la connexion :"), 112, 168);
    PrixCon = CreerEtiquette(this, QStringLiteral("PrixCon"), QStringLiteral("0"), 248, 168);
    for (QLabel *legende : {Label1, Label2, Label3, Label4})
        Accentuer(legende, true);
    for (QLabel *temps : {TempDebut, TempFin, TempCon})
        Colorer(temps, Marine);
    Colorer(PrixCon, Bordeaux);

    // The frame only draws the group; the three choices are the window's own
    // buttons laid over it.
    RadioGroup1 =
        CreerCadre(this, QStringLiteral("RadioGroup1"), QStringLiteral("Profil utilisateur:"), QRect(16, 200, 337, 57));
    RadioButton1 = CreerRadio(this, QStringLiteral("RadioButton1"), QStringLiteral("Simple"), 32, 224);
    RadioButton2 = CreerRadio(this, QStringLiteral("RadioButton2"), QStringLiteral("Abonné"), 136, 224);
    RadioButton3 = CreerRadio(this, QStringLiteral("RadioButton3"), QStringLiteral("Privilégié"), 248, 224);
    // The agent of a busy post shows the amount at the profile checked.
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3}) {
        // toggled fires for both the button losing the check and the one gaining it; testing coche
        // gives one signal per change of profile.
        connect(radio, &QRadioButton::toggled, this, [](bool coche) {
            if (coche)
                Executer(SignalerChangementPostes);
        });
    }
    // The group keeps the three buttons explicitly exclusive; they are children of the window, not
    // of the frame.
    auto *profils = new QButtonGroup(this);
    profils->setObjectName(QStringLiteral("Profils"));
    profils->setExclusive(true);
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3})
        profils->addButton(radio);
    // Simple is the starting profile; the toggled handler connected above runs for it, while the
    // Abonné dialog handler is not connected yet.
    RadioButton1->setChecked(true);

    setTabOrder(BoutReinit, BoutCompt);
    setTabOrder(BoutCompt, RadioButton1);

    Relier(BoutReinit, &QPushButton::clicked, this, [this] { BoutReinitClick(); });
    Relier(BoutCompt, &QPushButton::clicked, this, [this] { BoutComptClick(); });
    // Only a change to "Abonné" opens the dialog: toggled is not emitted for a
    // click on the profile already checked.
    Relier(RadioButton2, &QRadioButton::toggled, this, [this] {
        if (RadioButton2->isChecked())
            RadioButton2Click();
    });

    Centrer();
}

void TPoste::BoutReinitClick()
{
    const DebutSession debut = DemarrerSession(Etat(), m_numero, LireHeure());
    if (debut.Refuse) {
        // A refused start may still have dropped an unfinished end, which is written to the
        // journal before the warning.
        if (debut.FinAbandonnee)
            NoterJournal();
        Avertissement(this, TexteRefusDemarrage(Etat()));
        return;
    }
    // End, duration and price go back to "0" before the new start time is shown.
    for (QLabel *etiquette : {TempFin, TempCon, PrixCon})
        Afficher(etiquette, QStringLiteral("0"));
    Indicateurs().MarquerPoste(m_numero, true);
    Afficher(TempDebut, debut.TexteDebut);
    // The journal is written before the other views are told of the change.
    NoterJournal();
    SignalerChangementPostes();
}

void TPoste::BoutComptClick()
{
    // The session is accounted at the profile checked at this moment, using the day's balance and
    // the current time.
    const ComptabilisationPoste resultat =
        ComptabiliserPoste(Etat(), FenBilan->Bilan(), m_numero, ProfilCoche(), LireHeure());
    // The labels and the indicator change only when the accounting was done; the warnings, the
    // receipt and the rethrow below run in every case.
    if (resultat.Compte.Faite) {
        Indicateurs().MarquerPoste(m_numero, false);
        Afficher(TempFin, resultat.Compte.TexteFin);
        Afficher(TempCon, resultat.Compte.TexteDuree);
        Afficher(PrixCon, resultat.Compte.TextePrix);
        SignalerChangementPostes();
    }
    // Shown once the accounting is on the screen.
    if (!resultat.AvertissementRegistre.isEmpty())
        Avertissement(this, resultat.AvertissementRegistre);
    // The subscribers window is reread only if it exists and a subscriber was debited or warned
    // about.
    if (FenAbonnes && (resultat.CodeAbonne || !resultat.AvertissementsAbonne.isEmpty()))
        FenAbonnes->RelireApresDebit();
    if (!resultat.AvertissementsAbonne.isEmpty())
        Avertissement(this, resultat.AvertissementsAbonne.join(QStringLiteral("\n\n")));
    if (resultat.Recu)
        ProposerRecu(this, *resultat.Recu);
    // The save failure is raised last, after the screen, the warnings and the receipt, so the
    // operator has seen them before the error goes up.
    if (resultat.EchecSauvegarde)
        std::rethrow_exception(resultat.EchecSauvegarde);
}

void TPoste::Reprendre()
{
    for (QLabel *etiquette : {TempFin, TempCon, PrixCon})
        Afficher(etiquette, QStringLiteral("0"));
    Indicateurs().MarquerPoste(m_numero, true);
    // Shows the start text stored in the session, as it was stored when the session began.
    Afficher(TempDebut, Etat().Sessions[m_numero].TexteDebut);
}

Profil TPoste::ProfilCoche() const
{
    if (RadioButton1->isChecked())
        return Profil::Simple;
    if (RadioButton2->isChecked())
        return Profil::Abonne;
    // Any case where neither of the first two is checked, including none checked at all, counts as
    // Privilegie.
    return Profil::Privilegie;
}

void TPoste::RadioButton2Click()
{
    // The post is set before the dialog is shown, so the dialog acts on this post.
    FenCodeAbonne->DefinirPoste(m_numero);
    FenCodeAbonne->Montrer();
}
