// The workstation's settings file, read when the command line lacks the
// counter or the post number.

#include "agent/ConfigurationPoste.h"
#include "runtime/Erreur.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each row of `options` writes its `contenu` into a fresh temporary folder and calls
// `OptionsDuPoste`; a non-empty `erreur` expects an `Erreur` with that exact message, and
// otherwise the resolved host, port and post are compared; `exemple` reads the installed sample
// file, and `illisible` separates an unreadable path from an absent one.
class TestConfigurationPoste : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // `contenu` null: no file. An empty `erreur` means accepted; "%1" in
    // it stands for the file's path.
    void options_data()
    {
        // `hote`, `port` and `poste` are only compared on rows whose `erreur` is empty; the error
        // rows fill them with empty and zero values that are never read.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("poste");

        const QByteArray exemple = "# Le comptoir du café\ncomptoir = 192.168.1.10:48000\n\n  poste=7  \n";
        QTest::newRow("fichier seul") << QStringList{} << exemple << QString() << "192.168.1.10" << 48000 << 7;
        // The UTF-8 byte order mark and the CR LF endings are stripped before parsing, and an
        // address with no ":PORT" takes port 47800.
        QTest::newRow("fichier seul, CR LF, BOM, port par défaut")
            << QStringList{} << QByteArray("\xEF\xBB\xBFposte = 18\r\ncomptoir = comptoir.local\r\n") << QString()
            << "comptoir.local" << 47800 << 18;
        // An option overrides only its own key: `--poste 3` replaces the file's 7 while the
        // counter still comes from the file.
        QTest::newRow("la ligne de commande gagne")
            << QStringList{"--poste", "3"} << exemple << QString() << "192.168.1.10" << 48000 << 3;
        QTest::newRow("la ligne de commande gagne, comptoir")
            << QStringList{"--comptoir", "c"} << exemple << QString() << "c" << 47800 << 7;
        // With both options on the command line the file is not needed, so content that is not
        // "key = value" raises no error.
        QTest::newRow("tout sur la ligne de commande, fichier mal formé ignoré")
            << QStringList{"--comptoir", "c:9", "--poste", "2"} << QByteArray("n'importe quoi") << QString() << "c" << 9
            << 2;
        // With no file the message names the missing option only, with no path; the counter is
        // checked before the post.
        QTest::newRow("pas de fichier") << QStringList{} << QByteArray() << "l'option --comptoir manque" << QString()
                                        << 0 << 0;
        QTest::newRow("pas de fichier, poste manque")
            << QStringList{"--comptoir", "c"} << QByteArray() << "l'option --poste manque" << QString() << 0 << 0;
        // A file that exists but lacks the key adds its path to the message.
        QTest::newRow("fichier sans poste")
            << QStringList{"--comptoir", "c"} << QByteArray("# rien\n")
            << "l'option --poste manque et %1 ne donne pas « poste »" << QString() << 0 << 0;
        QTest::newRow("fichier vide") << QStringList{} << QByteArray("")
                                      << "l'option --comptoir manque et %1 ne donne pas « comptoir »" << QString() << 0
                                      << 0;
        // The post number must be between 1 and 99, so 0 is refused with the line it stands on.
        QTest::newRow("poste 0") << QStringList{} << QByteArray("comptoir = c\nposte = 0\n")
                                 << "%1, ligne 2 : numéro de poste invalide : « 0 » (de 1 à 99)" << QString() << 0 << 0;
        QTest::newRow("poste vide") << QStringList{} << QByteArray("poste =\n")
                                    << "%1, ligne 1 : la clé poste attend une valeur" << QString() << 0 << 0;
        QTest::newRow("adresse invalide")
            << QStringList{"--poste", "1"} << QByteArray("comptoir = c:0\n")
            << "%1, ligne 1 : adresse du comptoir invalide : « c:0 » (HOTE ou HOTE:PORT)" << QString() << 0 << 0;
        QTest::newRow("adresse avec un espace")
            << QStringList{"--poste", "1"} << QByteArray("comptoir = c d\n")
            << "%1, ligne 1 : adresse du comptoir invalide : « c d » (HOTE ou HOTE:PORT)" << QString() << 0 << 0;
        // Keys are case-sensitive: "Poste" is an unknown key, not the post.
        QTest::newRow("clé inconnue") << QStringList{} << QByteArray("comptoir = c\nPoste = 2\n")
                                      << "%1, ligne 2 : clé inconnue « Poste » (comptoir ou poste)" << QString() << 0
                                      << 0;
        QTest::newRow("sans =") << QStringList{} << QByteArray("\n\ncomptoir c\n")
                                << "%1, ligne 3 : « clé = valeur » attendu" << QString() << 0 << 0;
        QTest::newRow("deux fois") << QStringList{} << QByteArray("poste = 1\nposte = 2\n")
                                   << "%1, ligne 2 : clé donnée deux fois : poste" << QString() << 0 << 0;
        // 65537 bytes, one over the 64 KiB limit; the size is refused before any line is parsed,
        // even though every byte here would start a comment.
        QTest::newRow("trop grand") << QStringList{} << QByteArray(64 * 1024 + 1, '#')
                                    << "« %1 » est trop grand (64 Kio au plus)" << QString() << 0 << 0;
        // `--help` returns the help action before the file is read, so the garbage content causes
        // no error.
        QTest::newRow("aide sans lire le fichier")
            << QStringList{"--help"} << QByteArray("n'importe quoi") << QString() << QString() << 0 << 0;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, erreur);
        QFETCH(QString, hote);
        QFETCH(int, port);
        QFETCH(int, poste);
        // A new folder per row, so a file exists only when this row writes one.
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString chemin = dossier.filePath("tavelis-poste.conf");
        // A null `QByteArray` means no file at all, while `QByteArray("")` in "fichier vide" still
        // creates an empty file.
        if (!contenu.isNull()) {
            QFile fichier(chemin);
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            QCOMPARE(fichier.write(contenu), contenu.size());
        }
        if (!erreur.isEmpty()) {
            try {
                // The result is discarded; reaching `QFAIL` means the input was wrongly accepted.
                OptionsDuPoste(arguments, chemin);
                QFAIL("accepted");
            } catch (const Erreur &e) {
                // The expected message gets the file's real temporary path only when it holds the
                // "%1" placeholder.
                QCOMPARE(e.message(), erreur.contains("%1") ? erreur.arg(chemin) : erreur);
            }
            return;
        }
        const OptionsPoste options = OptionsDuPoste(arguments, chemin);
        // The help row fills no host, port or post, so only the action is checked.
        if (arguments == QStringList{"--help"}) {
            QCOMPARE(options.action, OptionsPoste::Action::Aide);
            return;
        }
        QCOMPARE(options.action, OptionsPoste::Action::Lancer);
        QCOMPARE(options.hote, hote);
        // `port` is a `quint16`; the cast lets it be compared with the `int` column.
        QCOMPARE(int(options.port), port);
        QCOMPARE(options.poste, poste);
    }

    // The example the package installs, as the owner copies it.
    void exemple()
    {
        // `TAVELIS_EXEMPLE_CONF` is a path given at build time; with no command-line option every
        // value must come from that file, and its port matches the 47800 that rows without a port
        // get.
        const OptionsPoste options = OptionsDuPoste({}, QStringLiteral(TAVELIS_EXEMPLE_CONF));
        QCOMPARE(options.hote, QStringLiteral("192.168.1.10"));
        QCOMPARE(options.port, quint16(47800));
        QCOMPARE(options.poste, 1);
    }

    // A path that exists but cannot be read (a folder: root, who runs the
    // tests, reads any file) is an error, never taken as a missing file.
    void illisible()
    {
        // A folder at the settings path opens but cannot be read as a file, which gives the read
        // error.
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString chemin = dossier.filePath("sous-dossier");
        QVERIFY(QDir(dossier.path()).mkdir("sous-dossier"));
        try {
            LireConfigurationPoste(chemin);
            QFAIL("a folder read as a settings file");
        } catch (const Erreur &e) {
            QCOMPARE(e.message(), QStringLiteral("impossible de lire « %1 »").arg(chemin));
        }
        // A path that does not exist is no error: `lue` stays false, and the host and post keep
        // their empty and zero values, for the command line to supply.
        const ConfigurationPoste absente = LireConfigurationPoste(dossier.filePath("absent.conf"));
        QVERIFY(!absente.lue);
        QVERIFY(absente.hote.isEmpty());
        QCOMPARE(absente.poste, 0);
    }
};

// No GUI application is made, so these tests run without a display.
QTEST_GUILESS_MAIN(TestConfigurationPoste)
#include "TestConfigurationPoste.moc"
