#include "Application.h"

#include "TAboutBox.h"
#include "TFenPrincipale.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "bilan/TFenPeriode.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "tarifs/TFenConfig.h"

#include <QApplication>
#include <QFont>

static void InitialiserRessources()
{
    Q_INIT_RESOURCE(tavelis);
}

void CreerFenetres()
{
    InitialiserRessources();
    FenPrincipale = new TFenPrincipale;
    Postes[1] = new TPoste(1);
    FenBilan = new TFenBilan;
    Postes[2] = new TPoste(2);
    AboutBox = new TAboutBox;
    FenConfig = new TFenConfig;
    FenInter = new TFenInter;
    for (int n = 3; n <= NbPostes; ++n)
        Postes[n] = new TPoste(n);
    FenBilanC = new TFenBilanC;
    FenAbonnes = new TFenAbonnes;
    FenCodeAbonne = new TFenCodeAbonne;
    FenPeriode = new TFenPeriode;
}

template<typename T>
static void Detruire(T *&fenetre)
{
    delete fenetre;
    fenetre = nullptr;
}

void DetruireFenetres()
{
    Detruire(FenPeriode);
    Detruire(FenCodeAbonne);
    Detruire(FenAbonnes);
    Detruire(FenBilanC);
    for (int n = NbPostes; n >= 1; --n)
        Detruire(Postes[n]);
    Detruire(FenInter);
    Detruire(FenConfig);
    Detruire(AboutBox);
    Detruire(FenBilan);
    Detruire(FenPrincipale);
}

void AppliquerPoliceApplication()
{
    // Liberation Sans at 11 pixels stands in for the 8-point dialog font.
    QFont police(QStringLiteral("Liberation Sans"));
    police.setPixelSize(11);
    QApplication::setFont(police);
}
