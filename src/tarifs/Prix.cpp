#include "Prix.h"

#include "runtime/Conversion.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString NomFichierPrix = QStringLiteral("Prix");

// What PrixAffiches last read, and the file it read it from.
struct Apercu
{
    bool valide = false;
    bool existait = false;
    qint64 taille = -1;
    qint64 modifie = -1;
    std::optional<std::array<std::int32_t, 3>> prix;
};
Apercu &ApercuPrix()
{
    static Apercu apercu;
    return apercu;
}

// The three lines as the accounting takes them, each stored as soon as it
// is read (a read that fails leaves the lines before it read).
void LireTextesPrix(QString &simple, QString &abonne, QString &privilegie)
{
    LecteurTexte fichier(NomFichierPrix);
    // A price line is short: one longer than any number keeps one character
    // more than a number may have, so that its conversion fails, and the
    // reading ends there (a file of one endless line is not read through).
    bool complete = true;
    for (QString *texte : {&simple, &abonne, &privilegie})
        *texte = complete ? fichier.LireDebutLigne(LongueurMaxEntier + 1, complete) : QString();
    fichier.Fermer();
}

} // namespace

void ChargePrix()
{
    EtatJournee &etat = Etat();
    LireTextesPrix(etat.TextePrixSimple, etat.TextePrixAbonne, etat.TextePrixPrivilegie);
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
    // In a folder that takes no temporary file, a file that may be written
    // is written in place.
    const EtatJournee &etat = Etat();
    EcrivainTexte fichier(NomFichierPrix, EcrivainTexte::DossierFerme::EcrireSurPlace);
    fichier.EcrireLigne(etat.TextePrixSimple);
    fichier.EcrireLigne(etat.TextePrixAbonne);
    fichier.EcrireLigne(etat.TextePrixPrivilegie);
    fichier.Valider();
    ApercuPrix().valide = false;
}

std::optional<std::array<std::int32_t, 3>> PrixAffiches()
{
    const QFileInfo info(NomFichierPrix);
    const bool existe = info.exists();
    const qint64 taille = existe ? info.size() : -1;
    const qint64 modifie = existe ? info.lastModified().toMSecsSinceEpoch() : -1;
    Apercu &apercu = ApercuPrix();
    if (apercu.valide && apercu.existait == existe && apercu.taille == taille && apercu.modifie == modifie)
        return apercu.prix;

    apercu = Apercu{true, existe, taille, modifie, std::nullopt};
    if (!existe)
        return std::nullopt;
    try {
        std::array<QString, 3> textes;
        LireTextesPrix(textes[0], textes[1], textes[2]);
        std::array<std::int32_t, 3> prix{};
        for (std::size_t i = 0; i < prix.size(); ++i)
            prix[i] = StrToInt(textes[i]);
        apercu.prix = prix;
    } catch (const std::exception &) {
        // Shown as unknown; the accounting reports the fault when it meets it.
    }
    return apercu.prix;
}
