#include "Banc.h"

#include "bilan/TFenBilan.h"
#include "postes/TPoste.h"
#include "runtime/Cp1252.h"
#include "state/Monnaie.h"

#include <QLabel>
#include <QLocale>

// Amounts under the system's regional settings, read as the program reads
// them (the default QLocale), down to the bytes of the day file.
class TestRegional : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void montants_data();
    void montants();
};

void TestRegional::montants_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("separateurAnsi"); // Windows-1252 holds the locale's own separator
    QTest::addColumn<QString>("montant");
    QTest::newRow("fr_FR") << "fr_FR" << true << "29,50";
    QTest::newRow("ar_DZ") << "ar_DZ" << true << "29,50";
    QTest::newRow("ar_EG") << "ar_EG" << false << "29.50";
    QTest::newRow("ar_SA") << "ar_SA" << false << "29.50";
    QTest::newRow("fa_IR") << "fa_IR" << false << "29.50";
}

void TestRegional::montants()
{
    QFETCH(QString, locale);
    QFETCH(bool, separateurAnsi);
    QFETCH(QString, montant);
    Banc banc;
    QLocale::setDefault(QLocale(locale));
    const QString propre = QLocale().decimalPoint();
    QCOMPARE(DepuisAnsi(VersAnsi(propre)) == propre, separateurAnsi);

    // 30 minutes at 59 DA an hour.
    Banc::EcrireFichier(QStringLiteral("Prix"), "59\r\n59\r\n59\r\n");
    Banc::Heure(10, 0, 0);
    Banc::Poste(4, QStringLiteral("BoutReinit"));
    Banc::Heure(10, 30, 0);
    Banc::Poste(4, QStringLiteral("BoutCompt"));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(Banc::Texte(Postes[4], QStringLiteral("PrixCon")), montant + QStringLiteral(" DA"));
    QCOMPARE(FenBilan->TabBilan->Cellule(5, 1), QStringLiteral("          ") + montant);

    // The day file holds the amount as shown, and never a "?".
    const QByteArray jour = Banc::LireFichier(QStringLiteral("Bil-5-3-2004.txt"));
    QVERIFY(jour.contains("\r\n          " + montant.toLatin1() + "\r\n"));
    QVERIFY(!jour.contains('?'));

    // Digits are 0 to 9 whatever the locale's own.
    QCOMPARE(TexteMonnaie(-1234567.891), QStringLiteral("-1234567") + montant.at(2) + QStringLiteral("89"));
}

QTEST_MAIN(TestRegional)
#include "TestRegional.moc"
