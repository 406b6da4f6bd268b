/*
 * Exercises the posts board through the shared test bench. Banc sets the clock, the price file and
 * the post buttons, then the tests read a tile of FenTableau as a list of seven lines and compare
 * it with the expected text. A busy tile holds the number, the state, the elapsed time, the
 * amount, the profile, the start hour and the link state at indexes 0 to 6. TuileLibre builds the
 * lines of a free tile. Every test first creates a Banc, and the tests hide the windows they
 * opened.
 */
#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "postes/TFenInter.h"
#include "postes/TFenTableau.h"
#include "postes/TPoste.h"
#include "state/EtatJournee.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Tile n as its displayed lines, read afresh on each call, so a later call sees any refresh of the
// board.
QStringList Tuile(int n)
{
    return FenTableau->Tuile(n)->Lignes();
}

// Seven lines for a free post, e.g. n = 1 gives "1", "Libre", four empty strings for time, amount,
// profile and start, then the default link state.
QStringList TuileLibre(int n)
{
    QStringList lignes{QString::number(n), QStringLiteral("Libre")};
    for (int vide = 0; vide < 4; ++vide)
        lignes << QString();
    return lignes << QStringLiteral("Poste non relié");
}

} // namespace

class TestTableau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The button sits where the plan leaves room, and both it and F2 open
    // the board.
    void ouverture()
    {
        Banc banc;
        auto *bouton = Banc::Controle<QPushButton>(FenPrincipale, QStringLiteral("BoutTableau"));
        QCOMPARE(bouton->geometry(), QRect(24, 12, 89, 25));
        QCOMPARE(bouton->text(), QStringLiteral("&Tableau"));
        // Direct children other than the button and "Image1" must not overlap the button; a
        // failure names the overlapping widget.
        for (QWidget *autre : FenPrincipale->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (autre != bouton && autre->objectName() != QLatin1String("Image1"))
                QVERIFY2(!autre->geometry().intersects(bouton->geometry()), qPrintable(autre->objectName()));
        }
        QCOMPARE(FenTableau->windowTitle(), QStringLiteral("Tableau des postes"));

        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutTableau"));
        QVERIFY(FenTableau->isVisible());
        FenTableau->hide();
        FenPrincipale->Montrer();
        QVERIFY(QTest::qWaitForWindowActive(FenPrincipale));
        // F2 goes to the focused widget when there is one, or else to the window itself.
        QTest::keyClick(FenPrincipale->focusWidget() ? FenPrincipale->focusWidget() : FenPrincipale, Qt::Key_F2);
        QVERIFY(FenTableau->isVisible());
        FenTableau->hide();
    }

    // A day on the board: free, busy with its time and amount at the profile
    // checked, an outage, the post accounted; refreshed by its timer.
    void journee()
    {
        Banc banc;
        // The amounts checked below work out at 120 an hour: 30 mn gives 60.00 DA and 105 mn gives
        // 210.00 DA.
        Banc::EcrireFichier("Prix", "60\r\n90\r\n120\r\n");
        Banc::Heure(9, 0, 0);
        Banc::Poste(3, QStringLiteral("RadioButton3"));
        Banc::Poste(3, QStringLiteral("BoutReinit"));
        Banc::Heure(9, 30, 0);
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutTableau"));
        QCOMPARE(Tuile(1), TuileLibre(1));
        QCOMPARE(Tuile(3),
                 (QStringList{"3", "Occupé", "30 mn", "60.00 DA", "Privilégié", "depuis 9 h 00", "Poste non relié"}));

        // The timer reads the clock again.
        Banc::Heure(10, 45, 0);
        // Nothing calls Actualiser here, so only the board's own timer can turn 9:00 to 10:45 into
        // "1 h 45 mn"; it is given up to 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(Tuile(3).value(2), QStringLiteral("1 h 45 mn"), 3000);
        QCOMPARE(Tuile(3).value(3), QStringLiteral("210.00 DA"));

        // The outage starts at 10:45 and marks both post 3 and post 4.
        Banc::Interruption(QStringLiteral("Button1"));
        FenTableau->Actualiser();
        QCOMPARE(Tuile(3).value(1), QStringLiteral("Coupure"));
        QCOMPARE(Tuile(4).value(1), QStringLiteral("Coupure"));
        // Button2 then BitBtn1 end the outage at 11:00, after fifteen minutes.
        Banc::Heure(11, 0, 0);
        Banc::Interruption(QStringLiteral("Button2"));
        Banc::Interruption(QStringLiteral("BitBtn1"));
        FenTableau->Actualiser();
        // Fifteen minutes of outage are not billed.
        QCOMPARE(Tuile(3).mid(1, 3), (QStringList{"Occupé", "2 h 00 mn", "210.00 DA"}));

        // The link state shows on the last line at once, with no Actualiser.
        FenTableau->DefinirLiaison(3, EtatLiaison::Injoignable);
        QCOMPARE(Tuile(3).value(6), QStringLiteral("Poste injoignable"));
        FenTableau->DefinirLiaison(3, EtatLiaison::Relie);
        QCOMPARE(Tuile(3).value(6), QStringLiteral("Poste relié"));

        Banc::Poste(3, QStringLiteral("BoutCompt"));
        FenTableau->Actualiser();
        QCOMPARE(Tuile(3).mid(0, 6), TuileLibre(3).mid(0, 6));
        Postes[3]->hide();
        FenTableau->hide();
    }

    // A tariff file that cannot be read leaves the amount unknown, not wrong.
    void prixIllisibles()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", "60\r\n90\r\n120\r\n");
        Banc::Heure(9, 0, 0);
        Banc::Poste(5, QStringLiteral("BoutReinit"));
        // The price file is spoiled after the session starts, so the amount is computed against
        // the unreadable file.
        Banc::EcrireFichier("Prix", "soixante\r\n");
        Banc::Heure(9, 20, 0);
        FenTableau->Actualiser();
        QCOMPARE(Tuile(5).mid(1, 3), (QStringList{"Occupé", "20 mn", "Prix illisibles"}));
        Postes[5]->hide();
    }
};

QTEST_MAIN(TestTableau)
#include "TestTableau.moc"
