// The cash close window: its button in the balance window, the figures of the
// open shift, the difference as the cash is typed, a close and the next
// shift, a ledger not in use, and the shifts in the period summary's window.

#include "Banc.h"

#include "app/TFenPrincipale.h"
#include "bilan/Registre.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenCloture.h"
#include "bilan/TFenPeriode.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>

namespace {

const QDate Jour(2004, 3, 5);

// Records one session of the ledger on Jour: start at h:m local time, end minutes × 60 seconds
// later; Noter(1, 9, 0, 60, …) runs from 09:00 to 10:00. An empty result from NoterSeance means
// success; on failure QVERIFY returns from this helper only.
void Noter(int poste, int h, int m, int minutes, const QString &profil, double somme)
{
    SeanceRegistre s;
    s.Poste = poste;
    s.DebutUtc = QDateTime(Jour, QTime(h, m)).toSecsSinceEpoch();
    s.FinUtc = s.DebutUtc + minutes * 60;
    s.Minutes = minutes;
    s.Profil = profil;
    s.Somme = somme;
    QVERIFY(NoterSeance(s).isEmpty());
}

void OuvrirCloture()
{
    // Opens the balance window only when it is hidden, so the helper serves whether or not an
    // earlier step left it open.
    if (!FenBilan->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
    Banc::Cliquer(FenBilan, QStringLiteral("BtnCloture"));
}

void Taper(const char *nom, const QString &texte)
{
    auto *edition = Banc::Controle<QLineEdit>(FenCloture, QLatin1String(nom));
    // The old text is removed and the new one typed as keystrokes, the way a user would, so the
    // window reacts as it does to typing.
    edition->selectAll();
    QTest::keyClick(edition, Qt::Key_Delete);
    QTest::keyClicks(edition, texte);
}

// One string per table row with its cells joined by '|', an absent item counting as empty text:
// "Simple|1|60.00 DA".
QStringList Lignes(QTableWidget *tableau)
{
    QStringList lignes;
    for (int r = 0; r < tableau->rowCount(); ++r) {
        QStringList cases;
        for (int c = 0; c < tableau->columnCount(); ++c)
            cases << (tableau->item(r, c) ? tableau->item(r, c)->text() : QString());
        lignes << cases.join(u'|');
    }
    return lignes;
}

} // namespace

class TestFenCloture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The new button sits right of "Bilan de la période", over no control,
    // outside the Tab order.
    void bouton()
    {
        Banc banc;
        auto *bouton = Banc::Controle<QPushButton>(FenBilan, QStringLiteral("BtnCloture"));
        QCOMPARE(bouton->text(), QStringLiteral("Clô&ture"));
        // The button's exact place and size, checked as well as the overlap with every visible
        // direct child below.
        QCOMPARE(bouton->geometry(), QRect(545, 368, 66, 25));
        QCOMPARE(bouton->focusPolicy(), Qt::NoFocus);
        QVERIFY(QRect(QPoint(0, 0), FenBilan->size()).contains(bouton->geometry()));
        for (QWidget *autre : FenBilan->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (autre != bouton && autre->isVisibleTo(FenBilan))
                QVERIFY2(!autre->geometry().intersects(bouton->geometry()), qPrintable(autre->objectName()));
        QVERIFY(!FenCloture->isVisible());
    }

    // The open shift's figures; the difference follows the typing; a close
    // is told, and the window shows the next shift, empty; refusals leave it
    // open. The period summary then lists the shift.
    void cloturer()
    {
        Banc banc;
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        // Closes the ledger however the test ends, including when a failed check returns early.
        const auto fermer = qScopeGuard([] { FermerRegistre(); });
        Noter(1, 9, 0, 60, QStringLiteral("Simple"), 60.0);
        // 60.00 + 60.50 = 120.50 DA expected; "Abonné" shows 0 because no session has that
        // profile.
        Noter(2, 9, 10, 30, QStringLiteral("Privilégié"), 60.5);
        OuvrirCloture();
        QVERIFY(FenCloture->isVisible());
        // No shift closed yet: no closing ticket to print.
        QVERIFY(!Banc::Controle<QPushButton>(FenCloture, QStringLiteral("BoutTicket"))->isEnabled());
        auto *service = Banc::Controle<QLabel>(FenCloture, QStringLiteral("LabelService"));
        // The shift is shown as opened at 09:00, the start of the earliest session.
        QCOMPARE(service->text(), QStringLiteral("Service n° 1, ouvert le 05/03/2004 09:00"));
        QCOMPARE(service->geometry(), QRect(16, 4, 448, 30));
        auto *profils = Banc::Controle<QTableWidget>(FenCloture, QStringLiteral("TabProfils"));
        QCOMPARE(Lignes(profils),
                 (QStringList{QStringLiteral("Simple|1|60.00 DA"), QStringLiteral("Abonné|0|0.00 DA"),
                              QStringLiteral("Privilégié|1|60.50 DA"), QStringLiteral("Total|2|120.50 DA")}));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurAbonnes")), QStringLiteral("0.00 DA (0 séance(s))"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurAttendues")), QStringLiteral("120.50 DA"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurEcart")), QStringLiteral("—"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("LabelDerniere")), QStringLiteral("Aucune clôture encore."));

        // Space and comma are taken: "1 20,5" reads 120.50, so the difference is 0.00 DA; 125
        // gives +4.50 DA with its sign, and unreadable text gives "—".
        Taper("EditCompte", QStringLiteral("1 20,5"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurEcart")), QStringLiteral("0.00 DA"));
        Taper("EditCompte", QStringLiteral("125"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurEcart")), QStringLiteral("+4.50 DA"));
        Taper("EditCompte", QStringLiteral("abc"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurEcart")), QStringLiteral("—"));

        // The refusal is a message taken from banc.boites; Prendre returns the messages shown so
        // far.
        Banc::Cliquer(FenCloture, QStringLiteral("BoutCloturer"));
        QCOMPARE(banc.boites.Prendre(),
                 QStringList{QStringLiteral(
                     "« abc » n'est pas un montant : tapez l'argent compté en DA, par exemple 1234,50 ou 1234.50.")});
        Taper("EditCompte", QStringLiteral("118"));
        Banc::Cliquer(FenCloture, QStringLiteral("BoutCloturer"));
        QCOMPARE(banc.boites.Prendre(),
                 QStringList{QStringLiteral("Tapez le nom de l'opérateur qui clôture la caisse.")});
        // Still shift 1 after both refusals: nothing was closed.
        QCOMPARE(FenCloture->Service()->Numero, 1);

        Taper("EditOperateur", QStringLiteral("Karim"));
        Taper("EditRemarque", QStringLiteral("Monnaie rendue"));
        // Fixes the clock at 18:30:00, the time that both the close and the next shift's opening
        // then show.
        Banc::Heure(18, 30, 0);
        Banc::Cliquer(FenCloture, QStringLiteral("BoutCloturer"));
        // 118.00 counted − 120.50 expected = −2.50 DA.
        QCOMPARE(banc.boites.Prendre(),
                 QStringList{QStringLiteral("Le service n° 1 est clos, écart -2.50 DA. Le service n° 2 commence.")});
        QVERIFY(FenCloture->isVisible());
        QCOMPARE(service->text(), QStringLiteral("Service n° 2, ouvert le 05/03/2004 18:30"));
        QCOMPARE(Lignes(profils).last(), QStringLiteral("Total|0|0.00 DA"));
        QCOMPARE(Banc::Controle<QLineEdit>(FenCloture, QStringLiteral("EditCompte"))->text(), QString());
        QCOMPARE(Banc::Controle<QLineEdit>(FenCloture, QStringLiteral("EditRemarque"))->text(), QString());
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("ValeurEcart")), QStringLiteral("—"));
        QCOMPARE(Banc::Texte(FenCloture, QStringLiteral("LabelDerniere")),
                 QStringLiteral("Dernière clôture : service n° 1, le 05/03/2004 18:30 par Karim, écart -2.50 DA."));
        // The closing ticket of the shift just closed: with no printer here, a PDF.
        auto *ticket = Banc::Controle<QPushButton>(FenCloture, QStringLiteral("BoutTicket"));
        QVERIFY(ticket->isEnabled());
        Banc::Cliquer(FenCloture, QStringLiteral("BoutTicket"));
        // The PDF is only checked when no printer is installed; with a printer this step checks
        // nothing.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            QCOMPARE(banc.boites.Prendre(),
                     QStringList{QStringLiteral("Aucune imprimante n'est installée : le ticket de clôture n° 1 est "
                                                "enregistré dans le fichier « Reçus/Clôture-1.pdf ».")});
            QVERIFY(Banc::LireFichier(QStringLiteral("Reçus/Clôture-1.pdf")).startsWith("%PDF"));
        }
        Banc::Cliquer(FenCloture, QStringLiteral("BitBtn1"));
        QVERIFY(!FenCloture->isVisible());

        Banc::Cliquer(FenBilan, QStringLiteral("BtnPeriode"));
        auto *services = Banc::Controle<QTableWidget>(FenPeriode, QStringLiteral("TabServices"));
        QCOMPARE(Lignes(services),
                 QStringList{QStringLiteral(
                     "1|05/03/2004 09:00|05/03/2004 18:30|Karim|2|120.50|0.00|118.00|-2.50|Monnaie rendue")});
        // The fifth tab's title counts the closed shifts.
        QCOMPARE(FenPeriode->Onglets->tabText(4), QStringLiteral("Clô&tures (1)"));
        // On paper after the tables, the difference flush right.
        banc.imprimante.copies = 1;
        Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
        QCOMPARE(banc.imprimante.documents.size(), qsizetype(1));
        QStringList textes;
        for (const ImprimanteTest::Texte &t : banc.imprimante.documents.first().textes)
            textes << t.texte;
        const qsizetype titre = textes.indexOf(QStringLiteral("Clôtures de caisse"));
        QVERIFY(titre > textes.indexOf(QStringLiteral("Par jour")));
        // Everything from the title to the end: the closures section comes last, and the
        // difference is a text of its own after each shift's line.
        QCOMPARE(textes.mid(titre),
                 (QStringList{QStringLiteral("Clôtures de caisse"), QStringLiteral("Écart (DA)"),
                              QStringLiteral("N° 1, clos le 05/03/2004 18:30 par Karim : 2 séance(s), attendu 120.50, "
                                             "abonnés 0.00, compté 118.00"),
                              QStringLiteral("-2.50")}));
        Banc::Cliquer(FenPeriode, QStringLiteral("BitBtn1"));
        // The period window is closed first, then the balance window.
        Banc::Cliquer(FenBilan, QStringLiteral("BitBtn1"));
    }

    // Without a ledger the window says why, in itself, and closes nothing.
    void sansRegistre()
    {
        Banc banc;
        // No ledger is opened in this test.
        OuvrirCloture();
        QCOMPARE(Banc::Controle<QLabel>(FenCloture, QStringLiteral("LabelService"))->text(),
                 QStringLiteral("Le registre Tavelis.sqlite n'est pas utilisé : la caisse ne peut être clôturée."));
        QVERIFY(!FenCloture->Service());
        QCOMPARE(Banc::Controle<QTableWidget>(FenCloture, QStringLiteral("TabProfils"))->rowCount(), 0);
        // Without a shift, the close button cannot be pressed.
        QVERIFY(!Banc::Controle<QPushButton>(FenCloture, QStringLiteral("BoutCloturer"))->isEnabled());
        Banc::Cliquer(FenCloture, QStringLiteral("BitBtn1"));
        Banc::Cliquer(FenBilan, QStringLiteral("BitBtn1"));
    }
};

QTEST_MAIN(TestFenCloture)
#include "TestFenCloture.moc"
