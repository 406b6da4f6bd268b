/*
 * Connects accounting to ticket printing: it reads the current settings (roll width, printer, café
 * name, receipt mode), builds the receipt's lines and passes them to ImprimerTicket. The outcome
 * is turned into message boxes. ProposerRecu chooses by the receipt mode whether to print, and
 * DemanderReimpressionRecu asks for a number and prints that receipt again as a duplicate.
 */
#include "ImpressionRecus.h"

#include "ImprimerTicket.h"
#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString TitreRecu = QStringLiteral("Reçu");

} // namespace

void ImprimerTicketCafe(QWidget *parent, const QString &titre, const QList<LigneTicket> &lignes,
                        const QString &nomFichier, const QString &designation)
{
    const Reglages &reglages = ReglagesCourants();
    // An Erreur from printing becomes a warning, so the caller goes on; a non-empty message means
    // the ticket went to PDF instead.
    try {
        const QString message =
            ImprimerTicket(lignes, reglages.LargeurRecu, reglages.Imprimante, nomFichier, designation);
        if (!message.isEmpty())
            Information(parent, titre, message);
    } catch (const Erreur &erreur) {
        Avertissement(parent, AvecPointFinal(erreur.message()));
    }
}

void ImprimerRecu(QWidget *parent, const DonneesRecu &recu)
{
    const Reglages &reglages = ReglagesCourants();
    ImprimerTicketCafe(parent, TitreRecu, LignesRecu(recu, reglages.NomCafe, ColonnesTicket(reglages.LargeurRecu)),
                       NomFichierRecu(recu), DesignationRecu(recu));
}

void ProposerRecu(QWidget *parent, const DonneesRecu &recu)
{
    switch (ReglagesCourants().Recus) {
    case ModeRecus::Jamais:
        return;
    case ModeRecus::Demander:
        if (!DemanderOuiNon(parent, TitreRecu, QStringLiteral("Imprimer le reçu ?")))
            return;
        break;
    case ModeRecus::Toujours:
        break;
    }
    ImprimerRecu(parent, recu);
}

void DemanderReimpressionRecu(QWidget *parent)
{
    QDialog dialogue(parent);
    dialogue.setObjectName(QStringLiteral("FenReimpressionRecu"));
    dialogue.setWindowTitle(QStringLiteral("Réimprimer un reçu"));
    dialogue.setFixedSize(268, 120);
    CreerEtiquette(&dialogue, QStringLiteral("LabelNumeroRecu"), QStringLiteral("Numéro du reçu :"), 16, 28);
    auto *edition = new QLineEdit(&dialogue);
    edition->setObjectName(QStringLiteral("EditNumeroRecu"));
    edition->setGeometry(150, 24, 90, 21);
    QPushButton *ok = CreerBoutonOk(&dialogue, QStringLiteral("BitBtnOk"), QRect(48, 76, 75, 25));
    QPushButton *annuler = CreerBoutonAnnuler(&dialogue, QStringLiteral("BitBtnAnnuler"), QRect(144, 76, 75, 25));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialogue, &QDialog::accept);
    QObject::connect(annuler, &QPushButton::clicked, &dialogue, &QDialog::reject);
    // Cancelling the dialog returns without reading the number.
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const std::int32_t numero = StrToInt(edition->text().trimmed());
    // A number of zero or less is never looked up and gets the same warning as an unknown one.
    const std::optional<DonneesRecu> recu = numero > 0 ? DuplicataRecu(numero) : std::nullopt;
    if (!recu) {
        Avertissement(parent, QStringLiteral("Aucun reçu ne porte le n° %1.").arg(numero));
        return;
    }
    ImprimerRecu(parent, *recu);
}
