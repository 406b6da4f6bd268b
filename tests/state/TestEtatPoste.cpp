/*
 * Checks, row by row, the status text BulleEtatPoste builds for post 7 and the refusal text
 * TexteRefusDemarrage gives when a post cannot start. Each bulle row fills the session and outage
 * fields of a fresh EtatJournee. It then builds the current Instant from seconds since midnight
 * and passes the hourly price, or nullopt for an unreadable tariff file. Across the rows, minutes
 * are truncated, and only a confirmed outage is deducted, and only from the amount. A "now" before
 * the start means the next day, and a running outage adds a last line.
 */
#include "state/EtatPoste.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

// Lets Profil be a column of test data and a QFETCH target.
Q_DECLARE_METATYPE(Profil)

class TestEtatPoste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The C locale fixes the decimal point of amounts such as 25.98.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void bulle_data()
    {
        QTest::addColumn<bool>("occupe");
        QTest::addColumn<int>("debut");      // seconds since midnight
        QTest::addColumn<int>("maintenant"); // seconds since midnight
        QTest::addColumn<Profil>("profil");
        QTest::addColumn<int>("prix");           // -1: tariff unreadable
        QTest::addColumn<int>("interConfirmee"); // outage seconds confirmed, -1 none
        QTest::addColumn<bool>("coupure");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("libre") << false << 0 << 36000 << Profil::Simple << 60 << -1 << false
                               << QStringLiteral("Poste 7 : libre.");
        QTest::newRow("libre pendant une coupure")
            << false << 0 << 36000 << Profil::Simple << 60 << -1 << true
            << QStringLiteral("Poste 7 : libre.\nUne coupure de la connexion est en cours.");
        // 9:05:00 to 9:30:59 is 1559 s: shown as 25 mn because 25.98 minutes are truncated, and
        // billed 1559 / 3600 × 60 = 25.98 DA.
        QTest::newRow("occupé 25 mn au prix simple")
            << true << 9 * 3600 + 5 * 60 << 9 * 3600 + 30 * 60 + 59 << Profil::Simple << 60 << -1 << false
            << QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Simple : 25.98 DA à ce jour.");
        // 8:00 to 9:12 is 72 minutes, written 1 h 12 mn once past an hour; 72 / 60 × 50 = 60.00
        // DA.
        QTest::newRow("occupé plus d'une heure, abonné")
            << true << 8 * 3600 << 9 * 3600 + 12 * 60 << Profil::Abonne << 50 << -1 << false
            << QStringLiteral("Poste 7 : occupé depuis 8 h 00 (1 h 12 mn).\nProfil Abonné : 60.00 DA à ce jour.");
        // 3600 s less the confirmed 600 s leaves 3000 s, so 50 / 60 × 120 = 100.00 DA, while the
        // elapsed time still reads 1 h 00 mn.
        QTest::newRow("coupure confirmée déduite")
            << true << 8 * 3600 << 9 * 3600 << Profil::Privilegie << 120 << 600 << false
            << QStringLiteral("Poste 7 : occupé depuis 8 h 00 (1 h 00 mn).\nProfil Privilégié : 100.00 DA à ce jour.");
        // 23:50 to 0:10 wraps midnight: 20 minutes, billed 20.00 DA at 60 an hour.
        QTest::newRow("depuis la veille")
            << true << 23 * 3600 + 50 * 60 << 10 * 60 << Profil::Simple << 60 << -1 << false
            << QStringLiteral("Poste 7 : occupé depuis 23 h 50 (20 mn).\nProfil Simple : 20.00 DA à ce jour.");
        // 90 s reads 1 mn; with no price the amount becomes the unreadable-file notice, and the
        // outage line still follows it.
        QTest::newRow("prix illisible, coupure en cours")
            << true << 8 * 3600 << 8 * 3600 + 90 << Profil::Simple << -1 << -1 << true
            << QStringLiteral("Poste 7 : occupé depuis 8 h 00 (1 mn).\nProfil Simple : montant inconnu (fichier des "
                              "prix illisible).\nUne coupure de la connexion est en cours.");
    }
    void bulle()
    {
        QFETCH(bool, occupe);
        QFETCH(int, debut);
        QFETCH(int, maintenant);
        QFETCH(Profil, profil);
        QFETCH(int, prix);
        QFETCH(int, interConfirmee);
        QFETCH(bool, coupure);
        QFETCH(QString, attendu);

        EtatJournee etat;
        etat.Sessions[7].Occupe = occupe;
        etat.Sessions[7].SecDebut = debut;
        // Started on 5 March 2004 (UTC here); a "now" earlier in the day is
        // on the next day.
        const std::int64_t minuit = QDateTime(QDate(2004, 3, 5), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        etat.Sessions[7].DebutUtc = minuit + debut;
        if (interConfirmee >= 0) {
            // Only with InterSignalee set does TempsInter count against the amount.
            etat.InterSignalee[7] = true;
            etat.TempsInter[7] = interConfirmee;
        } else {
            // Recorded but not confirmed: not deducted.
            etat.TempsInter[7] = 300;
        }
        etat.DeconnexionEnCours = coupure;
        // The fourth field, utc, is set just below; a "now" earlier than the start gets 24 h added
        // so it lands on 6 March.
        Instant t{maintenant / 3600, maintenant / 60 % 60, maintenant % 60, 0, {}};
        t.utc = minuit + maintenant + (maintenant < debut ? 24 * 3600 : 0);
        // A price of -1 in the data stands for an unreadable tariff and maps to nullopt.
        const std::optional<std::int32_t> prixHeure = prix < 0 ? std::nullopt : std::optional<std::int32_t>(prix);
        QCOMPARE(BulleEtatPoste(etat, 7, t, profil, prixHeure), attendu);
    }

    void refus_data()
    {
        QTest::addColumn<bool>("coupure");
        QTest::addColumn<QString>("attendu");
        // The shared refusal sentence; a running outage only appends one more to it.
        const QString texte = QStringLiteral(" Le poste ne peut être fonctionnel puisqu'il y a une déconnexion, "
                                             "ou bien vous avez oublier de comptabiliser!");
        QTest::newRow("poste occupé") << false << texte;
        QTest::newRow("coupure en cours")
            << true << texte + QStringLiteral(" Une coupure de la connexion est en cours.");
    }
    void refus()
    {
        QFETCH(bool, coupure);
        QFETCH(QString, attendu);
        EtatJournee etat;
        etat.DeconnexionEnCours = coupure;
        QCOMPARE(TexteRefusDemarrage(etat), attendu);
    }
};

QTEST_GUILESS_MAIN(TestEtatPoste)
#include "TestEtatPoste.moc"
