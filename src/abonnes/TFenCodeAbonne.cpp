/*
 * Asks for a subscriber code. On OK, when the current settings do not debit subscribers, it just
 * hides and shows the register. Otherwise it looks the code up through ChoisirAbonne, with the
 * post set by DefinirPoste and a time stamp taken now. On success it hides and shows the register
 * on the found record's rowid; on failure it warns and stays open.
 */
#include "TFenCodeAbonne.h"

#include "DebitAbonne.h"
#include "TFenAbonnes.h"
#include "state/Temps.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFenCodeAbonne *FenCodeAbonne = nullptr;

TFenCodeAbonne::TFenCodeAbonne()
    : Fenetre(QStringLiteral("Recherche d'abonné:"), DrapeauxDialogue())
{
    setObjectName(QStringLiteral("FenCodeAbonne"));
    DefinirTailleExterieure(268, 183);
    Placer(328, 198);

    Label1 = CreerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("Donnez le code de l'abonné(e) :"), 16, 48);

    // The field starts out holding "1".
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(176, 46, 49, 21);

    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(88, 112, 75, 25));
    DefinirBoutonParDefaut(BitBtn1);
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFenCodeAbonne::BitBtn1Click()
{
    if (!ReglagesCourants().DebiterAbonnes) {
        hide();
        FenAbonnes->Montrer();
        return;
    }
    // The stamp is taken at the moment OK is pressed.
    const RechercheAbonne recherche = ChoisirAbonne(m_poste, Edit1->text(), Estampille(LireHeure()));
    if (recherche.Issue != IssueRecherche::Trouve) {
        // The dialog stays, for the code to be typed again.
        Avertissement(this, recherche.Message);
        return;
    }
    hide();
    // The register reads the table again before it goes to the record.
    FenAbonnes->MontrerAbonne(recherche.Rowid);
}
