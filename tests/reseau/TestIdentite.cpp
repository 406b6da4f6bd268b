#include "reseau/Appariement.h"
#include "reseau/Identite.h"
#include "runtime/Erreur.h"

#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int Mode(const QString &nom)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(nom).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void Ecrire(const QString &nom, const QByteArray &octets)
{
    QFile fichier(nom);
    QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(fichier.write(octets), octets.size());
}

QByteArray Lire(const QString &nom)
{
    QFile fichier(nom);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

} // namespace

class TestIdentite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QSslSocket::activeBackend(), QStringLiteral("openssl")); }

    // Made at the first start, 0600 whatever the umask lets, and read back
    // the same at the next.
    void identiteCreeePuisRelue()
    {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const mode_t ancien = ::umask(0);
        Identite premiere;
        try {
            premiere = ChargerOuCreerIdentite(dossier.path());
        } catch (...) {
            ::umask(ancien);
            throw;
        }
        ::umask(ancien);
        QCOMPARE(Mode(FichierCle(dossier.path())), 0600);
        QCOMPARE(Mode(FichierCertificat(dossier.path())), 0600);
        QVERIFY(Lire(FichierCle(dossier.path())).contains("PRIVATE KEY-----"));
        QCOMPARE(premiere.cle.algorithm(), QSsl::Ec);
        QVERIFY(premiere.certificat.isSelfSigned());
        QCOMPARE(premiere.certificat.subjectInfo(QSslCertificate::CommonName), QStringList{"Tavelis comptoir"});
        QCOMPARE(EmpreinteCertificat(premiere.certificat).size(), 32);

        const Identite seconde = ChargerOuCreerIdentite(dossier.path());
        QCOMPARE(seconde.certificat, premiere.certificat);
        QCOMPARE(seconde.cle.toDer(), premiere.cle.toDer());
        // Two counters never share a certificate.
        QVERIFY(NouvelleIdentite().certificat != premiere.certificat);
    }

    // A damaged identity is never replaced by a new one in silence.
    void identiteAbimee_data()
    {
        QTest::addColumn<QString>("abimer"); // "cle", "certificat" (removed), or "autre" (another key)
        QTest::newRow("clé seule") << "certificat";
        QTest::newRow("certificat seul") << "cle";
        QTest::newRow("clé d'une autre identité") << "autre";
        QTest::newRow("clé illisible") << "illisible";
    }
    void identiteAbimee()
    {
        QFETCH(QString, abimer);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        ChargerOuCreerIdentite(dossier.path());
        const QString cle = FichierCle(dossier.path());
        if (abimer == "cle")
            QVERIFY(QFile::remove(cle));
        else if (abimer == "certificat")
            QVERIFY(QFile::remove(FichierCertificat(dossier.path())));
        else if (abimer == "autre")
            Ecrire(cle, NouvelleIdentite().cle.toPem());
        else
            Ecrire(cle, "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
        const QByteArray avant = Lire(cle);
        QVERIFY_THROWS_EXCEPTION(Erreur, ChargerOuCreerIdentite(dossier.path()));
        QCOMPARE(Lire(cle), avant);
    }

    // The code depends on each of its three inputs; it is six digits.
    void code()
    {
        const QByteArray empreinte(32, '\x11');
        const QByteArray a(32, '\x22');
        const QByteArray c(32, '\x33');
        const QString code = CodeAppariement(empreinte, a, c);
        QCOMPARE(code.size(), 6);
        for (const QChar chiffre : code)
            QVERIFY(chiffre.isDigit());
        QCOMPARE(CodeAppariement(empreinte, a, c), code);
        QVERIFY(CodeAppariement(QByteArray(32, '\x12'), a, c) != code);
        QVERIFY(CodeAppariement(empreinte, QByteArray(32, '\x23'), c) != code);
        QVERIFY(CodeAppariement(empreinte, a, QByteArray(32, '\x34')) != code);
        // Nonces swapped are another code: each side's place is fixed.
        QVERIFY(CodeAppariement(empreinte, c, a) != code);

        QVERIFY(EngagementTenu(Engagement(a), a));
        QVERIFY(!EngagementTenu(Engagement(a), c));
        QVERIFY(!EngagementTenu(a, a));
    }

    // The counter keeps a digest per post, never the token, in a 0600 file;
    // a new token for a post voids the old one.
    void registre()
    {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        RegistreJetons registre(dossier.path());
        QVERIFY(!registre.Valide(3, QByteArray(32, '\0')));
        const QByteArray jeton3 = registre.Attribuer(3);
        const QByteArray jeton5 = registre.Attribuer(5);
        QCOMPARE(jeton3.size(), 32);
        QVERIFY(jeton3 != jeton5);
        QVERIFY(registre.Valide(3, jeton3));
        QVERIFY(!registre.Valide(5, jeton3));
        QVERIFY(!registre.Valide(4, jeton3));

        const QString fichier = dossier.filePath("postes-jetons");
        QCOMPARE(Mode(fichier), 0600);
        const QByteArray contenu = Lire(fichier);
        QVERIFY(!contenu.contains(jeton3.toHex()));
        QVERIFY(contenu.startsWith("3 "));

        const RegistreJetons relu(dossier.path());
        QVERIFY(relu.Valide(3, jeton3));
        QVERIFY(relu.Valide(5, jeton5));

        const QByteArray nouveau = registre.Attribuer(3);
        QVERIFY(!registre.Valide(3, jeton3));
        QVERIFY(registre.Valide(3, nouveau));
    }

    void registreMalForme_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        const QByteArray h = QByteArray(32, '\x01').toHex();
        QTest::newRow("poste 0") << "0 " + h + "\r\n";
        QTest::newRow("poste en double") << "2 " + h + "\r\n2 " + h + "\r\n";
        QTest::newRow("empreinte courte") << "2 " + h.left(10) + "\r\n";
        QTest::newRow("champ en trop") << "2 " + h + " x\r\n";
        QTest::newRow("poste avec zéro") << "02 " + h + "\r\n";
    }
    void registreMalForme()
    {
        QFETCH(QByteArray, contenu);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        Ecrire(dossier.filePath("postes-jetons"), contenu);
        QVERIFY_THROWS_EXCEPTION(Erreur, RegistreJetons(dossier.path()));
    }

    // The agent's pairing: written 0600, read back the same; nothing when
    // there is none; a damaged file is an error.
    void appariement()
    {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        QVERIFY(!ChargerAppariement(dossier.path()));
        Appariement a;
        a.empreinte = QByteArray(32, '\x42');
        a.poste = 12;
        a.jeton = Aleatoire(32);
        SauverAppariement(dossier.path(), a);
        QCOMPARE(Mode(FichierAppariement(dossier.path())), 0600);
        const std::optional<Appariement> lu = ChargerAppariement(dossier.path());
        QVERIFY(lu);
        QCOMPARE(lu->empreinte, a.empreinte);
        QCOMPARE(lu->poste, 12);
        QCOMPARE(lu->jeton, a.jeton);

        for (const QByteArray &abime :
             {QByteArray(), QByteArray("x\r\n12\r\n") + a.jeton.toHex() + "\r\n",
              a.empreinte.toHex() + "\r\n0\r\n" + a.jeton.toHex() + "\r\n", a.empreinte.toHex() + "\r\n12\r\n"}) {
            Ecrire(FichierAppariement(dossier.path()), abime);
            QVERIFY_THROWS_EXCEPTION(Erreur, ChargerAppariement(dossier.path()));
        }
    }
};

QTEST_GUILESS_MAIN(TestIdentite)
#include "TestIdentite.moc"
