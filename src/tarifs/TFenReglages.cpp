/*
 * Builds the window for the café's settings and moves them between the settings in force and its
 * controls. On each show, QuandFenAffichee fills the controls from ReglagesCourants. OK passes the
 * raw texts to EnregistrerReglages, which checks, writes and applies them, and the window hides
 * only when that call did not raise. The lists hold the very texts the settings parser reads back,
 * so selecting by text works both ways.
 */
#include "TFenReglages.h"

#include "Reglages.h"
#include "runtime/Erreur.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFenReglages *FenReglages = nullptr;

namespace {

QLineEdit *CreerEdition(QWidget *parent, const QString &nom, const QRect &place)
{
    auto *edition = new QLineEdit(parent);
    edition->setObjectName(nom);
    edition->setGeometry(place);
    return edition;
}

// Items are added before the geometry is set. The first item is current until something selects
// another, and these texts are what currentText returns later.
QComboBox *CreerListe(QWidget *parent, const QString &nom, const QStringList &choix, const QRect &place)
{
    auto *liste = new QComboBox(parent);
    liste->setObjectName(nom);
    liste->addItems(choix);
    liste->setGeometry(place);
    return liste;
}

} // namespace

TFenReglages::TFenReglages()
    : Fenetre(QStringLiteral("Réglages"), DrapeauxDialogue())
{
    setObjectName(QStringLiteral("FenReglages"));
    DefinirTailleClient(372, 232);

    LabelNomCafe = CreerEtiquette(this, QStringLiteral("LabelNomCafe"), QStringLiteral("Nom du café :"), 16, 20);
    EditNomCafe = CreerEdition(this, QStringLiteral("EditNomCafe"), QRect(160, 16, 196, 21));
    LabelModeRecus =
        CreerEtiquette(this, QStringLiteral("LabelModeRecus"), QStringLiteral("Imprimer les reçus :"), 16, 52);
    // The entries come from TexteMode, so QuandFenAffichee can select by the same text and OK can
    // pass it back unchanged.
    ComboModeRecus =
        CreerListe(this, QStringLiteral("ComboModeRecus"),
                   {TexteMode(ModeRecus::Jamais), TexteMode(ModeRecus::Demander), TexteMode(ModeRecus::Toujours)},
                   QRect(160, 48, 110, 21));
    LabelLargeur = CreerEtiquette(this, QStringLiteral("LabelLargeur"), QStringLiteral("Largeur du papier :"), 16, 84);
    // Only 58 and 80 are offered. The list is not editable, so currentText is always one of these
    // two.
    ComboLargeur = CreerListe(this, QStringLiteral("ComboLargeur"), {QStringLiteral("58"), QStringLiteral("80")},
                              QRect(160, 80, 60, 21));
    LabelMm = CreerEtiquette(this, QStringLiteral("LabelMm"), QStringLiteral("mm"), 228, 84);
    LabelImprimante =
        CreerEtiquette(this, QStringLiteral("LabelImprimante"), QStringLiteral("Imprimante des reçus :"), 16, 116);
    EditImprimante = CreerEdition(this, QStringLiteral("EditImprimante"), QRect(160, 112, 196, 21));
    // An empty field stands for the system's default printer, and the placeholder tells the
    // operator so.
    EditImprimante->setPlaceholderText(QStringLiteral("imprimante par défaut"));
    CaseDebiter = new QCheckBox(QStringLiteral("Débiter les abonnés de leurs séances"), this);
    CaseDebiter->setObjectName(QStringLiteral("CaseDebiter"));
    CaseDebiter->setGeometry(16, 148, 340, 21);

    AnnulerBtn = CreerBoutonAnnuler(this, QStringLiteral("AnnulerBtn"), QRect(96, 192, 81, 25));
    DefinirBoutonAnnuler(AnnulerBtn);
    OkBtn = CreerBoutonOk(this, QStringLiteral("OkBtn"), QRect(196, 192, 85, 25));
    DefinirBoutonParDefaut(OkBtn);

    setTabOrder(EditNomCafe, ComboModeRecus);
    setTabOrder(ComboModeRecus, ComboLargeur);
    setTabOrder(ComboLargeur, EditImprimante);
    setTabOrder(EditImprimante, CaseDebiter);
    setTabOrder(CaseDebiter, OkBtn);
    setTabOrder(OkBtn, AnnulerBtn);

    Relier(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    Relier(AnnulerBtn, &QPushButton::clicked, this, [this] { AnnulerBtnClick(); });

    Centrer();
}

void TFenReglages::QuandFenAffichee()
{
    const Reglages &reglages = ReglagesCourants();
    EditNomCafe->setText(reglages.NomCafe);
    // On a list that is not editable, setCurrentText selects the item with that text. A text with
    // no match, such as a width other than 58 or 80, leaves the previous selection.
    ComboModeRecus->setCurrentText(TexteMode(reglages.Recus));
    ComboLargeur->setCurrentText(QString::number(reglages.LargeurRecu));
    EditImprimante->setText(reglages.Imprimante);
    CaseDebiter->setChecked(reglages.DebiterAbonnes);
}

void TFenReglages::OkBtnClick()
{
    // The texts go to EnregistrerReglages unchecked. When it raises Erreur, hide below is skipped,
    // so the window stays open with what the operator typed.
    EnregistrerReglages({EditNomCafe->text(), ComboModeRecus->currentText(), ComboLargeur->currentText(),
                         EditImprimante->text(), CaseDebiter->isChecked()});
    hide();
}

void TFenReglages::AnnulerBtnClick()
{
    // Discards the edits; the next show refills every control from the settings in force.
    hide();
}
