#include "reseau/Adresses.h"
#include "runtime/Erreur.h"

#include <QTest>

class TestAdresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The option, then the environment, then the default; -1: refused.
    void port_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environnement");
        QTest::addColumn<int>("attendu");
        QTest::newRow("rien") << QString() << QString() << 47800;
        QTest::newRow("environnement") << QString() << "47900" << 47900;
        QTest::newRow("l'option passe avant") << "48000"
                                              << "47900" << 48000;
        QTest::newRow("0 : pas d'écoute") << "0" << QString() << 0;
        QTest::newRow("maximum") << "65535" << QString() << 65535;
        QTest::newRow("trop grand") << "65536" << QString() << -1;
        QTest::newRow("signe") << "+80" << QString() << -1;
        QTest::newRow("vide") << "" << QString() << -1;
        QTest::newRow("environnement illisible") << QString() << "http" << -1;
        QTest::newRow("espace") << " 80" << QString() << -1;
    }
    void port()
    {
        QFETCH(QString, option);
        QFETCH(QString, environnement);
        QFETCH(int, attendu);
        if (attendu < 0) {
            QVERIFY_THROWS_EXCEPTION(Erreur, PortComptoir(option, environnement));
            return;
        }
        QCOMPARE(int(PortComptoir(option, environnement)), attendu);
    }

    // HOTE[:PORT]; empty host: refused.
    void adresse_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<int>("port");
        QTest::newRow("nom") << "comptoir"
                             << "comptoir" << 47800;
        QTest::newRow("nom et port") << "comptoir.local:48000"
                                     << "comptoir.local" << 48000;
        QTest::newRow("IPv4 et port") << "192.168.1.10:47801"
                                      << "192.168.1.10" << 47801;
        QTest::newRow("IPv6 nue") << "fe80::1"
                                  << "fe80::1" << 47800;
        QTest::newRow("IPv6 entre crochets et port") << "[::1]:47801"
                                                     << "::1" << 47801;
        QTest::newRow("IPv6 entre crochets") << "[::1]"
                                             << "::1" << 47800;
        QTest::newRow("vide") << "" << QString() << 0;
        QTest::newRow("port seul") << ":47800" << QString() << 0;
        QTest::newRow("port vide") << "comptoir:" << QString() << 0;
        QTest::newRow("port 0") << "comptoir:0" << QString() << 0;
        QTest::newRow("port trop grand") << "comptoir:70000" << QString() << 0;
        QTest::newRow("crochets sans IPv6") << "[comptoir]:1" << QString() << 0;
        QTest::newRow("crochet ouvert") << "[::1:47800" << QString() << 0;
        QTest::newRow("espace") << "comp toir" << QString() << 0;
        QTest::newRow("barre") << "comptoir/x" << QString() << 0;
        QTest::newRow("deux-points sans IPv6") << "a:b:c" << QString() << 0;
    }
    void adresse()
    {
        QFETCH(QString, texte);
        QFETCH(QString, hote);
        QFETCH(int, port);
        if (hote.isNull()) {
            QVERIFY_THROWS_EXCEPTION(Erreur, LireAdresseComptoir(texte));
            return;
        }
        const AdresseComptoir adresse = LireAdresseComptoir(texte);
        QCOMPARE(adresse.hote, hote);
        QCOMPARE(int(adresse.port), port);
    }
};

QTEST_GUILESS_MAIN(TestAdresses)
#include "TestAdresses.moc"
