#include "ImprimerBilan.h"

#include "RapportBilan.h"
#include "state/EtatJournee.h"
#include "toolkit/Imprimante.h"

void ImprimerBilan(const QString &nomFichier, QWidget *parent)
{
    // The file is read whole, and closed, before the dialog shows.
    const ContenuRapport contenu = LireRapport(nomFichier);
    const std::optional<int> copies = Imprimante().DialogueImpression(parent);
    if (!copies)
        return;
    const EtatJournee &etat = Etat();
    ImprimerCopies(Imprimante(), *copies, [&](ISurfaceImpression &surface) {
        ImprimerCopie(surface, contenu, etat.PoliceNom, etat.PoliceTaille, etat.PoliceStyle);
    });
}
