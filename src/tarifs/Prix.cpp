#include "Prix.h"

#include "runtime/Conversion.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"

namespace {
const QString NomFichierPrix = QStringLiteral("Prix");
}

void ChargePrix()
{
    EtatJournee &etat = Etat();
    LecteurTexte fichier(NomFichierPrix);
    // A price line is short: one longer than any number keeps one character
    // more than a number may have, so that its conversion fails, and the
    // reading ends there (a file of one endless line is not read through).
    bool complete = true;
    for (QString *texte : {&etat.TextePrixSimple, &etat.TextePrixAbonne, &etat.TextePrixPrivilegie})
        *texte = complete ? fichier.LireDebutLigne(LongueurMaxEntier + 1, complete) : QString();
    fichier.Fermer();
}

void ConvertitPrix()
{
    // One at a time: a bad line leaves the prices before it converted.
    EtatJournee &etat = Etat();
    etat.PrixSimple = StrToInt(etat.TextePrixSimple);
    etat.PrixAbonne = StrToInt(etat.TextePrixAbonne);
    etat.PrixPrivilegie = StrToInt(etat.TextePrixPrivilegie);
}

void SauvePrix()
{
    // Replaced as a whole: a failed write keeps the previous prices on disk.
    // In a folder that takes no temporary file, a file that may be written
    // is written in place.
    const EtatJournee &etat = Etat();
    EcrivainTexte fichier(NomFichierPrix, EcrivainTexte::DossierFerme::EcrireSurPlace);
    fichier.EcrireLigne(etat.TextePrixSimple);
    fichier.EcrireLigne(etat.TextePrixAbonne);
    fichier.EcrireLigne(etat.TextePrixPrivilegie);
    fichier.Valider();
}
