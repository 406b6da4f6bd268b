/*
 * Builds the outage window at fixed positions and wires its three buttons. Début and Fin pass the
 * day state, this window and the current time to the interruption routines, and only when those
 * report done do they update the labels, write the journal and signal the link. OK confirms the
 * outage against the busy posts read from the main window's indicators, then hides the window and
 * writes the journal. The window registers itself as the interruption tracker for its whole
 * lifetime. Reprendre redraws an outage that a resumed run restored.
 */
#include "TFenInter.h"

#include "IndicateursPostes.h"
#include "LiaisonComptoir.h"
#include "state/EtatJournee.h"
#include "state/Journal.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

TFenInter *FenInter = nullptr;

TFenInter::TFenInter()
    : Fenetre(QStringLiteral("Interruption de la connexion :"), DrapeauxReduireSeulement())
{
    setObjectName(QStringLiteral("FenInter"));
    DefinirTailleExterieure(362, 294);

    Button1 =
        CreerBouton(this, QStringLiteral("Button1"), QStringLiteral("&Début d'interruption"), QRect(24, 56, 105, 25));
    TempDebutInt = CreerEtiquette(this, QStringLiteral("TempDebutInt"), QStringLiteral("0"), 168, 60);
    Button2 =
        CreerBouton(this, QStringLiteral("Button2"), QStringLiteral("&Fin d'interruption"), QRect(24, 120, 105, 25));
    TempFinInt = CreerEtiquette(this, QStringLiteral("TempFinInt"), QStringLiteral("0"), 168, 124);
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Temp d'interruption :"), 24, 184);
    Accentuer(Label1, true);
    TempInt = CreerEtiquette(this, QStringLiteral("TempInt"), QStringLiteral("0"), 168, 184);
    Colorer(TempDebutInt, Marine);
    Colorer(TempFinInt, Marine);
    Colorer(TempInt, Bordeaux);

    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(144, 232, 75, 25));
    DefinirBoutonParDefaut(BitBtn1);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, BitBtn1);

    Relier(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Relier(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
    // Registered here and cleared in the destructor, so the tracker never outlives the window.
    EnregistrerSuiviInterruption(this);
}

TFenInter::~TFenInter()
{
    EnregistrerSuiviInterruption(nullptr);
}

void TFenInter::Button1Click()
{
    const DebutInterruption debut = DebuterInterruption(Etat(), *this, LireHeure());
    // A refused start leaves the labels, journal and agents as they were.
    if (!debut.Fait)
        return;
    // A new start clears the end and duration left from the previous outage.
    for (QLabel *etiquette : {TempFinInt, TempInt})
        Afficher(etiquette, QStringLiteral("0"));
    Afficher(TempDebutInt, debut.TexteDebut);
    NoterJournal();
    SignalerChangementPostes();
}

void TFenInter::Button2Click()
{
    const FinInterruption fin = TerminerInterruption(Etat(), *this, LireHeure());
    if (!fin.Fait)
        return;
    Afficher(TempFinInt, fin.TexteFin);
    Afficher(TempInt, fin.TexteDuree);
    NoterJournal();
    SignalerChangementPostes();
}

void TFenInter::BitBtn1Click()
{
    // The busy posts are those whose indicators show red on the main window, not the ones read
    // from the sessions.
    ConfirmerInterruption(Etat(), *this, LirePostesOccupes());
    // Hidden before the journal is written, so a failing write leaves the window already closed.
    hide();
    NoterJournal();
}

void TFenInter::Reprendre()
{
    // An outage still running shows only its start, as Button1Click would.
    if (InterEnCours) {
        for (QLabel *etiquette : {TempFinInt, TempInt})
            Afficher(etiquette, QStringLiteral("0"));
        Afficher(TempDebutInt, TexteSecondesJour(SecDebutInter));
    } else if (AttenteOk) {
        // The window was open on this outage's end: it is again, for its OK.
        Afficher(TempDebutInt, TexteSecondesJour(SecDebutInter));
        Afficher(TempFinInt, TexteSecondesJour(SecFinInter));
        Afficher(TempInt, TexteMinutes(Etat().DerniereInter));
        // Only this branch shows the window, since the outage waits for its OK.
        Montrer();
    }
}

void TFenInter::closeEvent(QCloseEvent *evenement)
{
    // Every close request is refused, so only OK, through hide, dismisses the window.
    evenement->ignore();
}
