/*
 * Closes the cash register shift. The window reads the open shift and the last close from the
 * ledger and shows per-profile expected takings. As the counted cash is typed, it shows the
 * difference from the expected cash. "Clôturer" writes the close and then shows the next shift.
 * m_service and m_dernier are set only by Remplir and cleared first by Actualiser. Every action
 * checks them, so nothing acts on figures that failed to load. The figures are read again when the
 * window shows and each time it becomes active.
 */
#include "TFenCloture.h"

#include "recus/ImpressionRecus.h"
#include "runtime/Erreur.h"
#include "runtime/Horloge.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

TFenCloture *FenCloture = nullptr;

namespace {

QLineEdit *CreerEdition(QWidget *parent, const QString &nom, const QRect &place, int longueur)
{
    auto *edition = new QLineEdit(parent);
    edition->setObjectName(nom);
    edition->setGeometry(place);
    // The limit is in characters; longer typing or pasting is cut off by the line edit.
    edition->setMaxLength(longueur);
    return edition;
}

QLabel *CreerValeur(QWidget *parent, const QString &nom, int x, int y)
{
    // Starts with a dash, which stays whenever the ledger gives no figure.
    QLabel *valeur = CreerEtiquette(parent, nom, QStringLiteral("—"), x, y);
    Accentuer(valeur, true);
    Colorer(valeur, Marine);
    return valeur;
}

QString TexteOuverture(const ServiceCaisse &service)
{
    // A shift that has no opening instant has had no session yet, so its number is shown alone.
    if (!service.OuvertUtc)
        return QStringLiteral("Service n° %1, sans séance encore").arg(service.Numero);
    return QStringLiteral("Service n° %1, ouvert le %2").arg(service.Numero).arg(TexteInstant(*service.OuvertUtc));
}

QString TexteDerniere(const std::optional<ServiceClos> &dernier)
{
    if (!dernier)
        return QStringLiteral("Aucune clôture encore.");
    // The difference is shown with its sign, for example "+150,00" or "-20,00", as TexteDinars
    // gives it with true.
    return QStringLiteral("Dernière clôture : service n° %1, le %2 par %3, écart %4.")
        .arg(dernier->Chiffres.Numero)
        .arg(TexteInstant(dernier->ClosUtc), dernier->Operateur, TexteDinars(dernier->Ecart, true));
}

} // namespace

TFenCloture::TFenCloture()
    : Fenetre(QStringLiteral("Clôture de caisse"), DrapeauxDialogue())
{
    setObjectName(QStringLiteral("FenCloture"));
    DefinirTailleClient(480, 420);

    // Two lines when it says why the ledger cannot be read.
    LabelService = new QLabel(this);
    LabelService->setObjectName(QStringLiteral("LabelService"));
    Accentuer(LabelService, true);
    LabelService->setGeometry(16, 4, 448, 30);
    LabelService->setWordWrap(true);
    LabelService->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Three columns and no rows; Remplir sets the row count per shift.
    TabProfils = new QTableWidget(0, 3, this);
    TabProfils->setObjectName(QStringLiteral("TabProfils"));
    TabProfils->setGeometry(16, 36, 448, 112);
    TabProfils->setHorizontalHeaderLabels(
        {QStringLiteral("Profil"), QStringLiteral("Séances"), QStringLiteral("Recette attendue (DA)")});
    // Read-only, without selection or focus, so tabbing goes straight to the count field.
    TabProfils->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabProfils->setSelectionMode(QAbstractItemView::NoSelection);
    TabProfils->setFocusPolicy(Qt::NoFocus);
    TabProfils->verticalHeader()->setVisible(false);
    TabProfils->verticalHeader()->setDefaultSectionSize(TabProfils->fontMetrics().height() + 6);
    TabProfils->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    TabProfils->horizontalHeader()->setHighlightSections(false);

    LabelAbonnes = CreerEtiquette(this, QStringLiteral("LabelAbonnes"),
                                  QStringLiteral("Débité aux abonnés (pas en caisse) :"), 16, 160);
    ValeurAbonnes = CreerValeur(this, QStringLiteral("ValeurAbonnes"), 300, 160);
    LabelAttendues = CreerEtiquette(this, QStringLiteral("LabelAttendues"),
                                    QStringLiteral("Espèces attendues en caisse :"), 16, 184);
    ValeurAttendues = CreerValeur(this, QStringLiteral("ValeurAttendues"), 300, 184);

    LabelCompte =
        CreerEtiquette(this, QStringLiteral("LabelCompte"), QStringLiteral("Espèces &comptées (DA) :"), 16, 216);
    // The count field is limited to 40 characters. Its text is parsed only by TexteEcart and
    // Cloturer.
    EditCompte = CreerEdition(this, QStringLiteral("EditCompte"), QRect(300, 212, 164, 21), 40);
    LabelCompte->setBuddy(EditCompte);
    LabelEcart =
        CreerEtiquette(this, QStringLiteral("LabelEcart"), QStringLiteral("Écart (comptées − attendues) :"), 16, 248);
    ValeurEcart = CreerValeur(this, QStringLiteral("ValeurEcart"), 300, 248);
    LabelOperateur = CreerEtiquette(this, QStringLiteral("LabelOperateur"), QStringLiteral("&Opérateur :"), 16, 280);
    EditOperateur = CreerEdition(this, QStringLiteral("EditOperateur"), QRect(300, 276, 164, 21), 60);
    LabelOperateur->setBuddy(EditOperateur);
    LabelRemarque = CreerEtiquette(this, QStringLiteral("LabelRemarque"), QStringLiteral("&Remarque :"), 16, 312);
    EditRemarque = CreerEdition(this, QStringLiteral("EditRemarque"), QRect(120, 308, 344, 21), 200);
    LabelRemarque->setBuddy(EditRemarque);

    LabelDerniere = new QLabel(this);
    LabelDerniere->setObjectName(QStringLiteral("LabelDerniere"));
    LabelDerniere->setGeometry(16, 338, 448, 32);
    LabelDerniere->setWordWrap(true);
    LabelDerniere->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    BoutCloturer =
        CreerBouton(this, QStringLiteral("BoutCloturer"), QStringLiteral("Clô&turer"), QRect(16, 380, 85, 25));
    BoutTicket = CreerBouton(this, QStringLiteral("BoutTicket"), QStringLiteral("&Imprimer le ticket"),
                             QRect(109, 380, 125, 25));
    // Disabled until Remplir learns of a closed shift to print.
    BoutTicket->setEnabled(false);
    BoutReimprimer = CreerBouton(this, QStringLiteral("BoutReimprimer"), QStringLiteral("Réim&primer un reçu…"),
                                 QRect(242, 380, 129, 25));
    BitBtn1 = CreerBoutonOk(this, QStringLiteral("BitBtn1"), QRect(379, 380, 85, 25));

    setTabOrder(EditCompte, EditOperateur);
    setTabOrder(EditOperateur, EditRemarque);
    setTabOrder(EditRemarque, BoutCloturer);
    setTabOrder(BoutCloturer, BoutTicket);
    setTabOrder(BoutTicket, BoutReimprimer);
    setTabOrder(BoutReimprimer, BitBtn1);

    // Each keystroke in the count field recomputes the displayed difference.
    Relier(EditCompte, &QLineEdit::textChanged, this, [this] { EditCompteChange(); });
    Relier(BoutCloturer, &QPushButton::clicked, this, [this] { BoutCloturerClick(); });
    Relier(BoutTicket, &QPushButton::clicked, this, [this] { BoutTicketClick(); });
    Relier(BoutReimprimer, &QPushButton::clicked, this, [this] { BoutReimprimerClick(); });
    Relier(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    Centrer();
}

void TFenCloture::QuandFenAffichee()
{
    // A ledger that cannot be read is said in the window, not in a box over it.
    try {
        Actualiser();
    } catch (const Erreur &erreur) {
        // The ledger's error message replaces the shift line, in dark red, and the tables and
        // values are emptied. Because Actualiser cleared m_service first, closing and the
        // difference stay unavailable.
        LabelService->setText(erreur.message());
        Colorer(LabelService, Bordeaux);
        TabProfils->setRowCount(0);
        for (QLabel *valeur : {ValeurAbonnes, ValeurAttendues, ValeurEcart})
            Afficher(valeur, QStringLiteral("—"));
    }
    // Focus goes to the count field in both cases, since it is the first thing an operator fills.
    EditCompte->setFocus();
}

void TFenCloture::changeEvent(QEvent *evenement)
{
    Fenetre::changeEvent(evenement);
    // Back from a post window: the sessions accounted meanwhile show. A
    // ledger that fails says so at the showing, not at every activation.
    if (evenement->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) {
        try {
            Actualiser();
        } catch (const Erreur &) {}
    }
}

void TFenCloture::Actualiser()
{
    // The state is cleared and the buttons disabled before reading. If either read throws, neither
    // stale figures nor the buttons stay usable. Only a successful Remplir turns them back on.
    m_service.reset();
    m_dernier.reset();
    BoutCloturer->setEnabled(false);
    BoutTicket->setEnabled(false);
    const ServiceCaisse service = LireServiceOuvert();
    // The open shift is read first. If it fails, the last close is not read.
    Remplir(service, DernierServiceClos());
}

void TFenCloture::Remplir(const ServiceCaisse &service, const std::optional<ServiceClos> &dernier)
{
    m_service = service;
    m_dernier = dernier;
    // The ticket button follows whether a closed shift exists, independent of the open one.
    BoutTicket->setEnabled(dernier.has_value());
    LabelService->setText(TexteOuverture(service));
    Colorer(LabelService, Marine);
    TabProfils->clearContents();
    // One row per profile plus a Total row. For example, two profiles give three rows, with the
    // total at row 2.
    TabProfils->setRowCount(int(service.Profils.size()) + 1);
    int r = 0;
    for (const ProfilService &p : service.Profils) {
        TabProfils->setItem(r, 0, CaseTableau(p.Nom, false, false));
        TabProfils->setItem(r, 1, CaseTableau(QString::number(p.Seances), true, false));
        TabProfils->setItem(r, 2, CaseTableau(TexteDinars(p.Centimes), true, false));
        ++r;
    }
    TabProfils->setItem(r, 0, CaseTableau(QStringLiteral("Total"), false, true));
    TabProfils->setItem(r, 1, CaseTableau(QString::number(service.Seances), true, true));
    TabProfils->setItem(r, 2, CaseTableau(TexteDinars(service.Centimes), true, true));
    // Subscriber debits are shown apart; the cash expected is computed by EspecesAttendues on the
    // service.
    Afficher(ValeurAbonnes,
             QStringLiteral("%1 (%2 séance(s))").arg(TexteDinars(service.CentimesAbonnes)).arg(service.SeancesAbonnes));
    Afficher(ValeurAttendues, TexteDinars(service.EspecesAttendues()));
    LabelDerniere->setText(TexteDerniere(dernier));
    BoutCloturer->setEnabled(true);
    // Recomputes the difference against the new figures with whatever count is already typed.
    EditCompteChange();
}

void TFenCloture::EditCompteChange()
{
    // With no figures loaded, or when TexteEcart returns an empty text, the dash is shown.
    const QString ecart = m_service ? TexteEcart(*m_service, EditCompte->text()) : QString();
    Afficher(ValeurEcart, ecart.isEmpty() ? QStringLiteral("—") : ecart);
}

void TFenCloture::BoutCloturerClick()
{
    // Nothing to close while the ledger could not be read.
    if (!m_service)
        return;
    ServiceClos clos;
    try {
        // The close time is taken in seconds since the epoch from Horloge, so a set test clock
        // applies here too.
        clos = Cloturer(*m_service, EditCompte->text(), EditOperateur->text(), EditRemarque->text(),
                        Horloge::Maintenant().toSecsSinceEpoch());
    } catch (const ErreurBase &) {
        // The figures as the ledger holds them now (or none when it fails).
        try {
            // A failed re-read is swallowed so the original close error is the one rethrown to the
            // caller.
            Actualiser();
        } catch (const Erreur &) {}
        throw;
    }
    // The count and remark are cleared for the new shift. The operator name is kept for the next
    // close.
    EditCompte->clear();
    EditRemarque->clear();
    // The close just made becomes the last one, which enables its ticket. The message numbers the
    // new shift as the closed number plus one.
    Remplir(LireServiceOuvert(), clos);
    Information(this, QStringLiteral("Clôture de caisse"),
                QStringLiteral("Le service n° %1 est clos, écart %2. Le service n° %3 commence.")
                    .arg(clos.Chiffres.Numero)
                    .arg(TexteDinars(clos.Ecart, true))
                    .arg(clos.Chiffres.Numero + 1));
}

void TFenCloture::BoutTicketClick()
{
    if (!m_dernier)
        return;
    // The number names both the print job ("Clôture-N") and the text describing the ticket.
    const int numero = m_dernier->Chiffres.Numero;
    ImprimerTicketCafe(
        this, QStringLiteral("Clôture de caisse"), LignesTicketCloture(*m_dernier, ReglagesCourants().NomCafe),
        QStringLiteral("Clôture-%1").arg(numero), QStringLiteral("le ticket de clôture n° %1").arg(numero));
}

void TFenCloture::BoutReimprimerClick()
{
    DemanderReimpressionRecu(this);
}

void TFenCloture::BitBtn1Click()
{
    hide();
}
