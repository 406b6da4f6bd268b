#include "TPoste.h"

#include "OutilsPostes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
#include "tarifs/Prix.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"
#include "toolkit/Indicateur.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

std::array<TPoste *, NbPostes + 1> Postes{};

namespace {

// What differs from one post window to another.
struct ParPoste
{
    const char16_t *titre;
    const char16_t *numero;
};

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
    Q_ASSERT(numero >= 1 && numero <= NbPostes);
    return DonneesPostes[static_cast<std::size_t>(numero)];
}

QRadioButton *CreerRadio(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    auto *radio = new QRadioButton(texte, parent);
    radio->setObjectName(nom);
    radio->move(x, y);
    radio->adjustSize();
    return radio;
}

const QString TexteRefus = QStringLiteral(
    " Le poste ne peut être fonctionnel puisqu'il y a une déconnexion, ou bien vous avez oublier de comptabiliser!");

} // namespace

TPoste::TPoste(int numero)
    : Fenetre(QString::fromUtf16(Donnees(numero).titre), DrapeauxDialogue())
    , m_numero(numero)
{
    setObjectName(QStringLiteral("Poste%1").arg(numero));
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

    BoutReinit = CreerBouton(this, QStringLiteral("BoutReinit"), QStringLiteral("&Réinitialiser"), QRect(24, 72, 73, 25));
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Début de connexion :"), 112, 72);
    TempDebut = CreerEtiquette(this, QStringLiteral("TempDebut"), QStringLiteral("0"), 248, 72);
    Label2 = CreerEtiquette(this, QStringLiteral("Label2"), QStringLiteral("Fin de connexion     :"), 112, 96);
    TempFin = CreerEtiquette(this, QStringLiteral("TempFin"), QStringLiteral(" 0"), 248, 96);
    BoutCompt = CreerBouton(this, QStringLiteral("BoutCompt"), QStringLiteral("&Comptabiliser"), QRect(24, 144, 73, 25));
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
    RadioGroup1 = CreerCadre(this, QStringLiteral("RadioGroup1"), QStringLiteral("Profil utilisateur:"),
                             QRect(16, 200, 337, 57));
    RadioButton1 = CreerRadio(this, QStringLiteral("RadioButton1"), QStringLiteral("Simple"), 32, 224);
    RadioButton2 = CreerRadio(this, QStringLiteral("RadioButton2"), QStringLiteral("Abonné"), 136, 224);
    RadioButton3 = CreerRadio(this, QStringLiteral("RadioButton3"), QStringLiteral("Privilégié"), 248, 224);
    auto *profils = new QButtonGroup(this);
    profils->setObjectName(QStringLiteral("Profils"));
    profils->setExclusive(true);
    for (QRadioButton *radio : {RadioButton1, RadioButton2, RadioButton3})
        profils->addButton(radio);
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
    EtatJournee &etat = Etat();
    SessionPoste &session = etat.Sessions[m_numero];
    if (session.Occupe || etat.DeconnexionEnCours) {
        Avertissement(this, TexteRefus);
        return;
    }
    etat.TempsInter[m_numero] = 0;
    session.Occupe = true;
    for (QLabel *etiquette : {TempDebut, TempFin, TempCon, PrixCon})
        Afficher(etiquette, QStringLiteral("0"));
    FenPrincipale->Shape(m_numero)->DefinirCouleur(CouleurRouge);

    const Instant t = LireHeure();
    const QString debut = TexteHeure(t.h, t.m, t.s);
    Afficher(TempDebut, debut);
    session.TexteDebut = debut;
    session.SecDebut = SecondesJour(t.h, t.m, t.s);
}

void TPoste::BoutComptClick()
{
    EtatJournee &etat = Etat();
    SessionPoste &session = etat.Sessions[m_numero];
    if (session.Occupe) {
        // The tariff is read before anything else: when the file is missing or
        // wrong the session stays open, to be accounted once it is mended.
        ChargePrix();
        ConvertitPrix();

        session.Occupe = false;
        FenPrincipale->Shape(m_numero)->DefinirCouleur(CouleurLime);

        const Instant t = LireHeure();
        const QString fin = TexteHeure(t.h, t.m, t.s);
        Afficher(TempFin, fin);
        session.TexteFin = fin;
        session.SecFin = SecondesJour(t.h, t.m, t.s);

        session.DureeSec = EcartSecondes(session.SecDebut, session.SecFin);
        if (etat.InterSignalee[m_numero])
            session.DureeSec -= etat.TempsInter[m_numero];
        Afficher(TempCon, QString::number(MinutesDuree(session.DureeSec)) + QStringLiteral(" mn"));

        // 64-bit product: a high price times a long session must not wrap.
        const auto prixDe = [&session](std::int32_t prixHeure) {
            return static_cast<double>(std::int64_t(prixHeure) * session.DureeSec) / 3600.0;
        };
        if (RadioButton1->isChecked()) {
            session.Somme = prixDe(etat.PrixSimple);
            session.Profil = QStringLiteral("Simple");
        } else if (RadioButton2->isChecked()) {
            session.Somme = prixDe(etat.PrixAbonne);
            session.Profil = QStringLiteral("Abonné");
        } else if (RadioButton3->isChecked()) {
            session.Somme = prixDe(etat.PrixPrivilegie);
            session.Profil = QStringLiteral("Privilégié");
        }
        Afficher(PrixCon, TexteMonnaie(session.Somme) + QStringLiteral(" DA"));

        etat.NbSessions += 1;
        etat.RecetteJour += session.Somme;
        FenBilan->AjouterLigneBilan(m_numero, session);
        FenBilan->Sauve(this);
    }
    etat.InterSignalee[m_numero] = false;
}

void TPoste::RadioButton2Click()
{
    FenCodeAbonne->Montrer();
}
