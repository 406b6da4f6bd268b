// The settings file: read with its defaults, bad values replaced and named,
// a file that is not one never opened, the typed settings checked.

#include "DossierDeTravail.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "tarifs/Reglages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Registered so a Reglages value can fill a QTest data column in lecture_data.
Q_DECLARE_METATYPE(Reglages)

namespace {

// A failed open or a short write is recorded as a test failure, but the QVERIFY and QCOMPARE
// return from this helper only, so the caller goes on. Truncate replaces whatever was there.
void Ecrire(const QString &nom, const QByteArray &octets)
{
    QFile f(nom);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
}

// Builds a Reglages from its defaults with only the fields the lambda changes, so each row states
// just how it differs.
Reglages Avec(const std::function<void(Reglages &)> &changer)
{
    Reglages r;
    changer(r);
    return r;
}

} // namespace

class TestReglages : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        // Settings in force are reset before each test so none sees values loaded by another.
        ReinitialiserReglages();
    }
    void cleanup()
    {
        // Removes the hook pasUnFichier sets for its "illisible" row.
        Pannes::Retirer();
        m_dossier.reset();
    }

    // No file: the defaults, nothing said, nothing made.
    void sansFichier()
    {
        // An empty message list means nothing was reported.
        QVERIFY(ChargerReglages().isEmpty());
        QCOMPARE(ReglagesCourants(), Reglages());
        QCOMPARE(ReglagesCourants().NomCafe, QStringLiteral("Cybercafé"));
        QCOMPARE(ReglagesCourants().Recus, ModeRecus::Jamais);
        QCOMPARE(ReglagesCourants().LargeurRecu, 80);
        QVERIFY(ReglagesCourants().Imprimante.isEmpty());
        QVERIFY(!ReglagesCourants().DebiterAbonnes);
        // The folder stays empty, hidden entries included, so loading with no file creates
        // nothing.
        QVERIFY(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // Each value of the file, good or bad; a bad one gives its default and
    // one message naming its key.
    void lecture_data()
    {
        // Rows give the raw file, the settings expected and, in order, the keys whose bad values
        // must be reported.
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<Reglages>("attendus");
        QTest::addColumn<QStringList>("clesSignalees");

        QTest::newRow("tout valable")
            << QByteArray("[Cafe]\nNom=Le Palmier\n[Recus]\nMode=toujours\nLargeur=58\nImprimante=EPSON TM-T20\n"
                          "[Abonnes]\nDebiter=true\n")
            << Avec([](Reglages &r) {
                   r.NomCafe = QStringLiteral("Le Palmier");
                   r.Recus = ModeRecus::Toujours;
                   r.LargeurRecu = 58;
                   r.Imprimante = QStringLiteral("EPSON TM-T20");
                   r.DebiterAbonnes = true;
               })
            << QStringList{};
        QTest::newRow("accents en UTF-8, mode demander")
            << QByteArray("[Cafe]\nNom=Café de l'Étoile\n[Recus]\nMode=demander\n") << Avec([](Reglages &r) {
                   r.NomCafe = QStringLiteral("Café de l'Étoile");
                   r.Recus = ModeRecus::Demander;
               })
            << QStringList{};
        // A comma in a value is kept as part of the text, not split into a list.
        QTest::newRow("virgule non protégée gardée")
            << QByteArray("[Cafe]\nNom=Net, Jeux\n")
            << Avec([](Reglages &r) { r.NomCafe = QStringLiteral("Net, Jeux"); }) << QStringList{};
        QTest::newRow("fichier vide") << QByteArray() << Reglages() << QStringList{};
        QTest::newRow("clés inconnues ignorées") << QByteArray("[Autre]\nX=1\n") << Reglages() << QStringList{};
        QTest::newRow("mode inconnu") << QByteArray("[Recus]\nMode=parfois\nLargeur=58\n")
                                      << Avec([](Reglages &r) { r.LargeurRecu = 58; }) << QStringList{"Recus/Mode"};
        // 57 is refused and falls back to the default width of 80; the accepted rows use 58 and
        // 80.
        QTest::newRow("largeur 57") << QByteArray("[Recus]\nLargeur=57\n") << Reglages()
                                    << QStringList{"Recus/Largeur"};
        QTest::newRow("largeur texte") << QByteArray("[Recus]\nLargeur=large\n") << Reglages()
                                       << QStringList{"Recus/Largeur"};
        QTest::newRow("nom vide") << QByteArray("[Cafe]\nNom=\n") << Reglages() << QStringList{"Cafe/Nom"};
        // 41 characters, one over the limit of 40.
        QTest::newRow("nom trop long") << QByteArray("[Cafe]\nNom=" + QByteArray(41, 'x') + "\n") << Reglages()
                                       << QStringList{"Cafe/Nom"};
        QTest::newRow("débiter oui") << QByteArray("[Abonnes]\nDebiter=oui\n") << Reglages()
                                     << QStringList{"Abonnes/Debiter"};
        // Bad keys are reported in file order, one does not stop the others, and the good name is
        // still taken.
        QTest::newRow("trois fautes, une valeur bonne")
            << QByteArray("[Cafe]\nNom=Chez Ali\n[Recus]\nMode=1\nLargeur=0\n[Abonnes]\nDebiter=2\n")
            << Avec([](Reglages &r) { r.NomCafe = QStringLiteral("Chez Ali"); })
            << QStringList{"Recus/Mode", "Recus/Largeur", "Abonnes/Debiter"};
        // The size 12 is given so the embedded zero byte is kept; these bytes yield only defaults
        // and no message.
        QTest::newRow("octets quelconques")
            << QByteArray("\xff\xfe\x00[[[=\x01\n=\n", 12) << Reglages() << QStringList{};
    }
    void lecture()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(Reglages, attendus);
        QFETCH(QStringList, clesSignalees);

        Ecrire(NomReglages(), contenu);
        // A copy of what was written, used after the load to check that the file is unchanged.
        const QByteArray avant = contenu;
        const QStringList messages = ChargerReglages();
        QCOMPARE(ReglagesCourants(), attendus);
        QCOMPARE(messages.size(), clesSignalees.size());
        for (int i = 0; i < messages.size(); ++i) {
            // Each message must name its key in the order listed and say the default is used.
            QVERIFY2(messages[i].contains(clesSignalees[i]), qPrintable(messages[i]));
            QVERIFY2(messages[i].contains(QStringLiteral("La valeur par défaut")), qPrintable(messages[i]));
        }
        // The file is read, never rewritten.
        QFile f(NomReglages());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), avant);
    }

    // Something under the file's name that is not a readable file: the
    // defaults and one message, without blocking or opening it.
    void pasUnFichier_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("dossier") << "dossier"
                                 << "est un dossier";
        // A FIFO would block on open until a writer came, so it must be turned down before any
        // open.
        QTest::newRow("tube") << "fifo"
                              << "n'est pas un fichier ordinaire";
        // A link to /dev/zero leads to a device, not a regular file, and reading it would never
        // end.
        QTest::newRow("lien vers un périphérique") << "peripherique"
                                                   << "n'est pas un fichier ordinaire";
        QTest::newRow("illisible") << "illisible"
                                   << "ne peut être lu (Accès au fichier refusé)";
    }
    void pasUnFichier()
    {
        QFETCH(QString, genre);
        QFETCH(QString, attendu);

        const QByteArray nom = QFile::encodeName(NomReglages());
        if (genre == QLatin1String("dossier")) {
            QVERIFY(QDir().mkdir(NomReglages()));
        } else if (genre == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(nom.constData(), 0600), 0);
        } else if (genre == QLatin1String("peripherique")) {
            QCOMPARE(::symlink("/dev/zero", nom.constData()), 0);
        } else {
            Ecrire(NomReglages(), "[Recus]\nLargeur=58\n");
            // Root reads any file: the refusal comes from the seam.
            Pannes::Definir([](Pannes::Etape etape, const QString &n) {
                // EACCES only on opening this file; every other step and name goes through.
                return etape == Pannes::Etape::Ouverture && n == NomReglages() ? EACCES : 0;
            });
        }
        const QStringList messages = ChargerReglages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(attendu), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QStringLiteral("les réglages par défaut sont utilisés")),
                 qPrintable(messages[0]));
        // Even the readable Largeur=58 is not taken: a file that cannot be read gives all
        // defaults.
        QCOMPARE(ReglagesCourants(), Reglages());
    }

    // Typed values: the good ones kept (trimmed), a bad one refused with its
    // French message.
    void saisie_data()
    {
        // Rows are the typed texts and the refusal expected, empty when they are accepted.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("largeur");
        QTest::addColumn<QString>("imprimante");
        QTest::addColumn<QString>("refus");

        QTest::newRow("valable") << " Le Palmier "
                                 << "toujours"
                                 << "58"
                                 << ""
                                 << "";
        QTest::newRow("nom vide") << "  "
                                  << "jamais"
                                  << "80"
                                  << ""
                                  << "Le nom du café ne peut pas être vide.";
        // 41 é is 41 characters though it is 82 bytes in UTF-8, so the limit of 40 counts
        // characters.
        QTest::newRow("nom de 41 caractères") << QString(41, u'é') << "jamais"
                                              << "80"
                                              << ""
                                              << "Le nom du café ne peut dépasser 40 caractères.";
        // The newline counts as a control character.
        QTest::newRow("nom sur deux lignes") << "A\nB"
                                             << "jamais"
                                             << "80"
                                             << ""
                                             << "Le nom du café ne peut contenir de caractère de contrôle.";
        QTest::newRow("mode") << "X"
                              << "souvent"
                              << "80"
                              << ""
                              << "Le mode des reçus « souvent » n'est pas valable : choisissez jamais, demander ou "
                                 "toujours.";
        QTest::newRow("largeur") << "X"
                                 << "jamais"
                                 << "100"
                                 << ""
                                 << "La largeur du papier « 100 » n'est pas valable : choisissez 58 ou 80 mm.";
        // 201 characters, one over the limit of 200.
        QTest::newRow("imprimante trop longue")
            << "X"
            << "jamais"
            << "80" << QString(201, u'p') << "Le nom de l'imprimante ne peut dépasser 200 caractères.";
    }
    void saisie()
    {
        QFETCH(QString, nom);
        QFETCH(QString, mode);
        QFETCH(QString, largeur);
        QFETCH(QString, imprimante);
        QFETCH(QString, refus);

        const SaisieReglages saisie{nom, mode, largeur, imprimante, true};
        if (refus.isEmpty()) {
            EnregistrerReglages(saisie);
            // These values match the "valable" row, the only accepted one: name trimmed, mode
            // toujours, width 58, printer empty.
            const Reglages attendus = Avec([&](Reglages &r) {
                r.NomCafe = nom.trimmed();
                r.Recus = ModeRecus::Toujours;
                r.LargeurRecu = 58;
                r.DebiterAbonnes = true;
            });
            QCOMPARE(ReglagesCourants(), attendus);
            // Written, then read back the same by a fresh start.
            ReinitialiserReglages();
            QVERIFY(ChargerReglages().isEmpty());
            QCOMPARE(ReglagesCourants(), attendus);
            return;
        }
        try {
            EnregistrerReglages(saisie);
            QFAIL("valeur acceptée");
        } catch (const ErreurConversion &erreur) {
            QCOMPARE(erreur.message(), refus);
        }
        // A refused entry changes nothing in memory and writes no file.
        QCOMPARE(ReglagesCourants(), Reglages());
        QVERIFY(!QFile::exists(NomReglages()));
    }

    // A file that cannot be written: a French message, the settings in force
    // unchanged, the thing under that name untouched.
    void ecritureRefusee()
    {
        // A folder under the file's name makes the write fail while the entry itself is valid.
        QVERIFY(QDir().mkdir(NomReglages()));
        try {
            EnregistrerReglages(
                {QStringLiteral("Chez Ali"), QStringLiteral("jamais"), QStringLiteral("80"), {}, false});
            QFAIL("écriture acceptée");
        } catch (const ErreurConversion &) {
            QFAIL("refus de saisie");
        } catch (const Erreur &erreur) {
            QCOMPARE(erreur.message(),
                     QStringLiteral("Les réglages n'ont pu être enregistrés dans Tavelis.ini : c'est un dossier."));
        }
        QCOMPARE(ReglagesCourants(), Reglages());
        // The folder is still there, not replaced by a file.
        QVERIFY(QFileInfo(NomReglages()).isDir());
    }
};

// Builds a main that runs the tests under a QCoreApplication, with no child mode.
QTEST_GUILESS_MAIN(TestReglages)
#include "TestReglages.moc"
