#include "TFenBilanC.h"

#include "EnTeteBilan.h"
#include "ImprimerBilan.h"
#include "LectureBilan.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
#include "toolkit/Controles.h"
#include "toolkit/Dialogues.h"
#include "toolkit/Execution.h"
#include "toolkit/GrilleTexte.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

TFenBilanC *FenBilanC = nullptr;

namespace {

// Navy bold, in the given face.
void Marquer(QLabel *etiquette, const QFont &police)
{
    etiquette->setFont(police);
    Colorer(etiquette, Marine);
    Accentuer(etiquette, true);
}

// The grid of a day file: the header row, then the rows that the cells read
// begin, the last one completed with empty cells. The columns are those of
// the head, but never more than the file has lines for (or the header names),
// so that a head that lies costs no memory.
void Remplir(GrilleTexte &grille, qint64 colonnes, QList<QString> &cellules)
{
    const qint64 nbCellules = cellules.size();
    const qint64 gardees = std::min<qint64>(colonnes, std::max<qint64>(nbCellules, qint64(EnTeteBilan().size())));
    const qint64 lignes = 1 + LignesCommencees(nbCellules, gardees);
    QList<QString> toutes;
    toutes.reserve(lignes * gardees);
    for (qint64 c = 0; c < gardees; ++c)
        toutes.append(c < qint64(EnTeteBilan().size()) ? EnTeteBilan()[c] : QString());
    toutes.append(std::move(cellules));
    cellules.clear();
    grille.Modele().Remplacer(int(lignes), int(gardees), std::move(toutes));
}

} // namespace

TFenBilanC::TFenBilanC()
    : Fenetre(QStringLiteral("Consultation de bilan journalier:"))
{
    setObjectName(QStringLiteral("FenBilanC"));
    DefinirTailleExterieure(626, 434);

    TabBilanC = new GrilleTexte(this);
    TabBilanC->setObjectName(QStringLiteral("TabBilanC"));
    TabBilanC->setGeometry(8, 24, 587, 300);
    TabBilanC->DefinirNbColonnes(6);
    TabBilanC->DefinirNbLignes(2);
    TabBilanC->DefinirLargeurs({74, 96, 99, 105, 97, 106});

    Label2 = CreerEtiquette(this, QStringLiteral("Label2"), QStringLiteral("T. T. Con. :"), 16, 336);
    Marquer(Label2, font());
    LabelTTC = CreerEtiquette(this, QStringLiteral("LabelTTC"), QString(), 88, 336);
    Label3 = CreerEtiquette(this, QStringLiteral("Label3"), QStringLiteral("T. T. Décon. :"), 184, 336);
    Marquer(Label3, font());
    LabelTTI = CreerEtiquette(this, QStringLiteral("LabelTTI"), QString(), 280, 336);
    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Somme Totale:"), 400, 336);
    Marquer(Label1, font());
    LabelSommeC = CreerEtiquette(this, QStringLiteral("LabelSommeC"), QString(), 518, 336);
    QFont policeSomme(QStringLiteral("Times New Roman"));
    policeSomme.setPointSize(10);
    Marquer(LabelSommeC, policeSomme);

    BtnImpression = CreerBouton(this, QStringLiteral("BtnImpression"), QStringLiteral("&Impression"),
                                QRect(200, 368, 75, 25));
    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(304, 368, 75, 25));
    DefinirBoutonParDefaut(BitBtn1);

    setTabOrder(TabBilanC, BitBtn1);
    setTabOrder(BitBtn1, BtnImpression);

    Relier(BtnImpression, &QPushButton::clicked, this, [this] { BtnImpressionClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
}

void TFenBilanC::Consulter(QWidget *parent)
{
    const std::optional<QString> chemin = Dialogues().OuvrirFichier(
        parent, QStringLiteral("Boîte de dialogue des fichiers à consulter:"),
        QStringLiteral("Fichiers Textes (*.txt)"));
    if (!chemin)
        return;
    ConsulterFichier(*chemin);
}

void TFenBilanC::ConsulterFichier(const QString &chemin)
{
    Etat().FichierConsulte = chemin;

    LecteurTexte lecteur(chemin);
    const TeteBilan tete = LireTeteBilan(lecteur);
    Montrer();

    // A count below 1 counts as 1, as for the grid itself.
    const qint64 lignes = std::max(tete.Lignes, 1);
    const qint64 colonnes = std::max(tete.Colonnes, 1);
    QList<QString> cellules;
    try {
        LireCellulesBilan(lecteur, lignes - 1, colonnes, cellules);
    } catch (...) {
        // The window shows what was read before the failure.
        Remplir(*TabBilanC, colonnes, cellules);
        throw;
    }
    Remplir(*TabBilanC, colonnes, cellules);
    lecteur.Fermer();

    Afficher(LabelTTC, TexteHeuresMinutes(tete.Connexion) + u'.');
    Afficher(LabelTTI, TexteHeuresMinutes(tete.Deconnexion) + u'.');
    Afficher(LabelSommeC, TexteMonnaie(tete.Recette) + QStringLiteral(" DA"));
}

void TFenBilanC::BtnImpressionClick()
{
    ImprimerBilan(Etat().FichierConsulte, this);
}

void TFenBilanC::BitBtn1Click()
{
    hide();
}
