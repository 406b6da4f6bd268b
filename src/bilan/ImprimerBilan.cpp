#include "ImprimerBilan.h"

#include "RapportBilan.h"
#include "state/EtatJournee.h"
#include "toolkit/Imprimante.h"
#include "toolkit/Progression.h"

#include <QFileInfo>

void ImprimerBilan(const QString &nomFichier, QWidget *parent)
{
    // The file is read whole, and closed, before the dialog shows; a long
    // reading may be cancelled, and then nothing is printed.
    std::optional<ContenuRapport> contenu;
    {
        ProgressionLecture progression(parent, QStringLiteral("Lecture de %1…").arg(QFileInfo(nomFichier).fileName()));
        contenu = LireRapport(nomFichier,
                              [&progression](qint64 lus, qint64 taille) { return progression.Avancer(lus, taille); });
    }
    if (!contenu)
        return;
    const std::optional<int> copies = Imprimante().DialogueImpression(parent);
    if (!copies)
        return;
    const EtatJournee &etat = Etat();
    ImprimerCopies(Imprimante(), *copies, [&](ISurfaceImpression &surface) {
        ImprimerCopie(surface, *contenu, etat.PoliceNom, etat.PoliceTaille, etat.PoliceStyle);
    });
}
