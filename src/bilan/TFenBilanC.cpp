/*
 * Shows one saved day file in a read-only window: a text grid of its rows, plus three labels for
 * total connected time, total disconnected time and takings. ConsulterFichier stores the path in
 * the shared day state, reads the header, shows the window, then reads the rows under a progress
 * dialog and moves them into the grid. Consulter only puts a file dialog in front of that. The
 * print button later prints the path held in that state, not the grid's contents.
 */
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
#include "toolkit/Progression.h"

#include <QFileInfo>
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

// The grid of a day file as read so far: the header row, then the cells,
// kept as the file's bytes.
void Remplir(GrilleTexte &grille, GrilleBilan &lue)
{
    QStringList enTete;
    for (const QString &texte : EnTeteBilan())
        enTete.append(texte);
    const qint64 lignes = lue.LignesAffichees();
    const qint64 colonnes = lue.ColonnesAffichees();
    // The counts come from the reading. The cells are moved out of lue, so this runs once per
    // reading: either on the failure path or after a full or cancelled read, never both.
    grille.Modele().RemplacerParCellules(int(lignes), int(colonnes), enTete, std::move(lue.Cellules));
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
    // Six columns with fixed widths and two rows until a file replaces the model.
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
    // Only the amount label gets its own face and size; the three captions keep the window's font.
    Marquer(LabelSommeC, policeSomme);

    BtnImpression =
        CreerBouton(this, QStringLiteral("BtnImpression"), QStringLiteral("&Impression"), QRect(200, 368, 75, 25));
    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(304, 368, 75, 25));
    DefinirBoutonParDefaut(BitBtn1);

    // Tab order runs from the grid to OK and then to printing, although the print button sits left
    // of OK.
    setTabOrder(TabBilanC, BitBtn1);
    setTabOrder(BitBtn1, BtnImpression);

    Relier(BtnImpression, &QPushButton::clicked, this, [this] { BtnImpressionClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
}

void TFenBilanC::Consulter(QWidget *parent)
{
    const std::optional<QString> chemin =
        Dialogues().OuvrirFichier(parent, QStringLiteral("Boîte de dialogue des fichiers à consulter:"),
                                  QStringLiteral("Fichiers Textes (*.txt)"));
    if (!chemin)
        return;
    ConsulterFichier(*chemin);
}

void TFenBilanC::ConsulterFichier(const QString &chemin)
{
    // The path is stored before any reading, so BtnImpressionClick prints this file even when its
    // reading fails later.
    Etat().FichierConsulte = chemin;

    LecteurTexte lecteur(chemin);
    // The header is read before Montrer. If this read throws, the window is not shown for the new
    // file.
    const TeteBilan tete = LireTeteBilan(lecteur);
    Montrer();

    GrilleBilan lue(tete);
    try {
        ProgressionLecture progression(this, QStringLiteral("Lecture de %1…").arg(QFileInfo(chemin).fileName()));
        // Bytes read and file size go to the dialog. The value Avancer returns is handed back to
        // LireGrilleBilan.
        LireGrilleBilan(lecteur, lue,
                        [&progression](qint64 lus, qint64 taille) { return progression.Avancer(lus, taille); });
    } catch (...) {
        // The window shows what was read before the failure.
        Remplir(*TabBilanC, lue);
        // The exception is rethrown after the partial grid is placed, so the caller still sees the
        // failure.
        throw;
    }
    // Completeness is taken before Remplir, which moves the cells out of lue.
    const bool complete = lue.Complete;
    Remplir(*TabBilanC, lue);
    lecteur.Fermer();
    // Cancelled: the rows read so far, and the labels as they were.
    if (!complete)
        return;

    // Both times end with a full stop and the amount with " DA"; the values come from the header,
    // not from summing the grid.
    Afficher(LabelTTC, TexteHeuresMinutes(tete.Connexion) + u'.');
    Afficher(LabelTTI, TexteHeuresMinutes(tete.Deconnexion) + u'.');
    Afficher(LabelSommeC, TexteMonnaie(tete.Recette) + QStringLiteral(" DA"));
}

void TFenBilanC::BtnImpressionClick()
{
    // Uses the path stored by ConsulterFichier, so it prints the last file chosen even if its
    // reading stopped part-way.
    ImprimerBilan(Etat().FichierConsulte, this);
}

void TFenBilanC::BitBtn1Click()
{
    hide();
}
