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
    etat.TextePrixSimple = fichier.LireLigne();
    etat.TextePrixAbonne = fichier.LireLigne();
    etat.TextePrixPrivilegie = fichier.LireLigne();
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

void VerifiePrix(const QString &texte)
{
    StrToInt(texte);
}

void SauvePrix()
{
    // Replaced as a whole: a failed write keeps the previous prices on disk.
    const EtatJournee &etat = Etat();
    EcrivainTexte fichier(NomFichierPrix);
    fichier.EcrireLigne(etat.TextePrixSimple);
    fichier.EcrireLigne(etat.TextePrixAbonne);
    fichier.EcrireLigne(etat.TextePrixPrivilegie);
    fichier.Valider();
}
