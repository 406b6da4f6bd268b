/*
 * Starts the real program binary in child processes and checks what it prints, its exit code and
 * which folders it touches, for help and version, bad options, unusable or non-UTF-8 working
 * folders, and the choice of working folder. `Lancer` runs it to completion in an environment
 * without a display, which shows that each answer comes before Qt starts; `DemarreDans` instead
 * lets it start offscreen and watches for the subscriber database to appear. `Arborescence` lists
 * a folder tree as raw bytes so that a run can be shown to have created nothing. The non-UTF-8
 * cases go through /bin/sh, whose printf turns escapes into raw bytes that `QProcess` could not
 * pass.
 */
#include "DossierDeTravail.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the program itself: the options are read before Qt starts.
class TestLigneCommande : public QObject
{
    Q_OBJECT

private:
    // What one run of the program left behind.
    struct Sortie
    {
        // True only when the program exited by itself within the time limit, not by a crash or
        // after being killed.
        bool finie = false;
        // Stays -1 unless it is overwritten from the finished process.
        int code = -1;
        QString sortie;
        QString erreurs;
    };

    // No display at all: a program that started Qt here would fail.
    static QProcessEnvironment SansAffichage()
    {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // With both display variables removed and the platform forced to xcb, a program that
        // started Qt would fail instead of answering.
        environnement.remove(QStringLiteral("DISPLAY"));
        environnement.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Removed so that the caller's own environment cannot choose the working folder; tests
        // that need it insert it again.
        environnement.remove(QStringLiteral("TAVELIS_DOSSIER"));
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environnement;
    }

    // `avant` is placed in front of the binary, so that a wrapper such as setpriv can run it.
    static Sortie Lancer(const QStringList &arguments, const QProcessEnvironment &environnement,
                         const QStringList &avant = {})
    {
        QProcess programme;
        programme.setProcessEnvironment(environnement);
        const QStringList commande = avant + QStringList{QStringLiteral(TAVELIS_BINAIRE)} + arguments;
        programme.start(commande.first(), commande.mid(1));
        Sortie sortie;
        // Waits up to 30 seconds; a timeout or an abnormal exit leaves `finie` false and the
        // process is killed.
        sortie.finie = programme.waitForFinished(30000) && programme.exitStatus() == QProcess::NormalExit;
        if (!sortie.finie)
            programme.kill();
        // Waits again after a kill so the exit code and the outputs are read from a process that
        // has ended.
        programme.waitForFinished();
        sortie.code = programme.exitCode();
        sortie.sortie = QString::fromUtf8(programme.readAllStandardOutput());
        sortie.erreurs = QString::fromUtf8(programme.readAllStandardError());
        return sortie;
    }

    // Starts the program offscreen and waits until the subscriber database,
    // created at start-up in the working folder, appears in `attendu`.
    static bool DemarreDans(const QStringList &arguments, QProcessEnvironment environnement, const QString &attendu,
                            const QString &repertoireLancement)
    {
        // Offscreen is used here because this run must get past Qt's start and create its files.
        environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess programme;
        programme.setProcessEnvironment(environnement);
        // The working directory matters: without an option the program works in the folder it was
        // started in.
        programme.setWorkingDirectory(repertoireLancement);
        programme.start(QStringLiteral(TAVELIS_BINAIRE), arguments);
        // The database that start-up creates is the sign that the program chose the `attendu`
        // folder.
        const QString base = QDir(attendu).filePath(QStringLiteral("DBDEMOS.sqlite"));
        bool vue = false;
        QElapsedTimer chrono;
        chrono.start();
        // Polls for up to 60 seconds and stops early if the program exits.
        while (chrono.elapsed() < 60000 && programme.state() != QProcess::NotRunning) {
            if (QFile::exists(base)) {
                vue = true;
                break;
            }
            // Used as a 50 ms pause that returns at once if the process ends.
            programme.waitForFinished(50);
        }
        // The program must still be running when the database appears; one that created it and
        // then quit counts as a failure.
        const bool enMarche = programme.state() == QProcess::Running;
        // The program never exits by itself here, so it is always killed.
        programme.kill();
        programme.waitForFinished();
        // On failure the program's standard error is printed to explain why.
        if (!vue || !enMarche)
            qWarning("%s", programme.readAllStandardError().constData());
        return vue && enMarche;
    }

    // Every name below `racine`, as bytes (Qt would show a byte that is not
    // UTF-8 and its replacement alike).
    static QList<QByteArray> Arborescence(const QByteArray &racine, const QByteArray &sous = {})
    {
        // Names are relative to `racine` and start with '/', as in "/caf\xE9/Prix"; a folder that
        // cannot be opened gives an empty list.
        QList<QByteArray> noms;
        DIR *dossier = ::opendir((racine + sous).constData());
        if (!dossier)
            return noms;
        while (const dirent *entree = ::readdir(dossier)) {
            const QByteArray nom(entree->d_name);
            if (nom == "." || nom == "..")
                continue;
            // The path is built as bytes, so a name that is not UTF-8 is kept exactly.
            const QByteArray chemin = sous + '/' + nom;
            noms << chemin;
            struct stat etat = {};
            // `lstat` does not follow links, so "lien" is listed once and the folder it points to
            // is not walked a second time.
            if (::lstat((racine + chemin).constData(), &etat) == 0 && S_ISDIR(etat.st_mode))
                noms << Arborescence(racine, chemin);
        }
        ::closedir(dossier);
        // `readdir` returns entries in no fixed order; sorting lets two listings be compared
        // directly.
        std::sort(noms.begin(), noms.end());
        return noms;
    }

private Q_SLOTS:
    void aideEtVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("attendus");
        // The version line must match exactly, newline included; `TAVELIS_VERSION_ATTENDUE` is
        // given at build time.
        QTest::newRow("--version") << QStringList{"--version"}
                                   << QStringList{QStringLiteral("tavelis " TAVELIS_VERSION_ATTENDUE "\n")};
        // Fragments the help text must contain somewhere, not a full copy of it.
        const QStringList aide = {"Usage : tavelis [OPTION]...",
                                  "cybercafé",
                                  "dans le dossier où il est lancé",
                                  "TAVELIS_DOSSIER",
                                  "--dossier DOSSIER",
                                  "--dossier-utilisateur",
                                  "« Prix »",
                                  "Bil-J-M-AAAA.txt",
                                  "DBDEMOS.sqlite",
                                  "Le guide de l'exploitant : ",
                                  "guide.html"};
        QTest::newRow("--help") << QStringList{"--help"} << aide;
        QTest::newRow("-h") << QStringList{"-h"} << aide;
        // Help wins over a folder that does not exist: nothing is created.
        QTest::newRow("--help avec --dossier") << QStringList{"--dossier", "/nulle/part", "--help"} << aide;
    }

    // Answers without a display, on standard output, and exits 0.
    void aideEtVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, attendus);
        // No display, so any output must come from handling the options alone.
        const Sortie sortie = Lancer(arguments, SansAffichage());
        QVERIFY(sortie.finie);
        QCOMPARE(sortie.code, 0);
        QCOMPARE(sortie.erreurs, QString());
        // Only the version output is compared in full; for help, the fragments are enough.
        if (arguments == QStringList{"--version"})
            QCOMPARE(sortie.sortie, attendus.first());
        for (const QString &attendu : attendus)
            QVERIFY2(sortie.sortie.contains(attendu),
                     qPrintable(attendu + QStringLiteral(" dans :\n") + sortie.sortie));
        // Shows that the "--help avec --dossier" row created nothing under "/nulle".
        QVERIFY(!QFileInfo::exists(QStringLiteral("/nulle")));
    }

    void mauvaiseCommande_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("option inconnue") << QStringList{"--inconnue"} << "tavelis : option inconnue « --inconnue »";
        QTest::newRow("option courte") << QStringList{"-x"} << "tavelis : option inconnue « -x »";
        // Qt's own options are refused too, since the program reads the command line before Qt
        // sees it.
        QTest::newRow("option de Qt") << QStringList{"-platform", "offscreen"} << "option inconnue « -platform »";
        QTest::newRow("argument") << QStringList{"Prix"} << "tavelis : argument inattendu « Prix »";
        QTest::newRow("--dossier seul") << QStringList{"--dossier"}
                                        << "tavelis : l'option « --dossier » demande un nom de dossier";
        // An empty argument after `--dossier` counts as a missing folder name, and so does the
        // empty value after "=".
        QTest::newRow("--dossier vide") << QStringList{"--dossier", ""}
                                        << "l'option « --dossier » demande un nom de dossier";
        QTest::newRow("--dossier= vide") << QStringList{"--dossier="}
                                         << "l'option « --dossier » demande un nom de dossier";
        // An error comes before `--help` takes effect, so the run still exits 2 instead of showing
        // help.
        QTest::newRow("erreur avant l'aide") << QStringList{"--inconnue", "--help"} << "option inconnue";
    }

    // A French message on standard error, nothing on standard output, exit 2.
    void mauvaiseCommande()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Sortie sortie = Lancer(arguments, SansAffichage());
        QVERIFY(sortie.finie);
        QCOMPARE(sortie.code, 2);
        QCOMPARE(sortie.sortie, QString());
        QVERIFY2(sortie.erreurs.contains(message), qPrintable(sortie.erreurs));
        // Each error ends with a hint pointing to the help.
        QVERIFY2(sortie.erreurs.contains(QStringLiteral("Essayez « tavelis --help »")), qPrintable(sortie.erreurs));
    }

    void dossierInutilisable_data()
    {
        QTest::addColumn<QString>("par");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("cause");
        // Each cause is tried once through the option and once through the variable, which makes
        // four rows.
        for (const QString &par : {QStringLiteral("option"), QStringLiteral("environnement")}) {
            // The path is a regular file, not a folder.
            QTest::addRow("fichier, %s", qPrintable(par)) << par << "fichier"
                                                          << "ce n'est pas un dossier";
            // A path that goes through a file can neither exist nor be created.
            QTest::addRow("sous un fichier, %s", qPrintable(par)) << par << "fichier/sous"
                                                                  << "une partie du chemin n'est pas un dossier";
        }
    }

    // Said in French on standard error, exit 1, before any window.
    void dossierInutilisable()
    {
        QFETCH(QString, par);
        QFETCH(QString, chemin);
        QFETCH(QString, cause);
        // `dossier.path()` gives a fresh folder that holds only the file made below.
        DossierDeTravail dossier;
        QFile fichier(QDir(dossier.path()).filePath(QStringLiteral("fichier")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.close();
        const QString complet = QDir(dossier.path()).filePath(chemin);
        QProcessEnvironment environnement = SansAffichage();
        QStringList arguments;
        if (par == QLatin1String("option"))
            arguments << QStringLiteral("--dossier") << complet;
        else
            environnement.insert(QStringLiteral("TAVELIS_DOSSIER"), complet);
        const Sortie sortie = Lancer(arguments, environnement);
        QVERIFY(sortie.finie);
        QCOMPARE(sortie.code, 1);
        QCOMPARE(sortie.sortie, QString());
        // The whole standard error is compared, so the message may not carry any other text.
        QCOMPARE(
            sortie.erreurs,
            QStringLiteral("tavelis : impossible de travailler dans le dossier « %1 » : %2.\n").arg(complet, cause));
    }

    // `lancement` is the folder the program is started in; the expected messages write the bad
    // byte as "\xE9", the \xHH notation the program uses.
    void dossierNonUtf8_data()
    {
        // "@" is a fresh temporary folder holding "caf\xE9" (Latin-1, not
        // UTF-8) with a Prix file, and "lien" leading to it; in the
        // arguments and variables "\0351" is that byte.
        QTest::addColumn<QString>("lancement");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("nom");    // the folder in the message
        QTest::addColumn<QString>("chemin"); // the path at fault, when it is another
        // The same folder is reached through the option, the "=" form, the variable and a relative
        // path.
        QTest::newRow("--dossier") << "@" << QStringList{"--dossier", "@/caf\\0351"} << ""
                                   << ""
                                   << "@/caf\\xE9"
                                   << "";
        QTest::newRow("--dossier=") << "@" << QStringList{"--dossier=@/caf\\0351"} << ""
                                    << ""
                                    << "@/caf\\xE9"
                                    << "";
        QTest::newRow("TAVELIS_DOSSIER") << "@" << QStringList{} << "TAVELIS_DOSSIER"
                                         << "@/caf\\0351"
                                         << "@/caf\\xE9"
                                         << "";
        QTest::newRow("relatif") << "@" << QStringList{"--dossier", "caf\\0351"} << ""
                                 << ""
                                 << "caf\\xE9"
                                 << "";
        // A folder to be created inside the bad one is refused by its full name.
        QTest::newRow("à créer dedans") << "@" << QStringList{"--dossier", "@/caf\\0351/nouveau"} << ""
                                        << ""
                                        << "@/caf\\xE9/nouveau"
                                        << "";
        // HOME points to the bad folder, so `--dossier-utilisateur` names the Tavelis folder
        // inside it.
        QTest::newRow("--dossier-utilisateur") << "@" << QStringList{"--dossier-utilisateur"} << "HOME"
                                               << "@/caf\\0351"
                                               << "@/caf\\xE9/Tavelis"
                                               << "";
        // The relative name is valid UTF-8, but the folder it is started in is not, so the message
        // also names that path.
        QTest::newRow("relatif, lancé dedans") << "@/caf\\0351" << QStringList{"--dossier", "nouveau"} << ""
                                               << ""
                                               << "nouveau"
                                               << "@/caf\\xE9";
        // "lien" is valid UTF-8 but leads to the bad folder, and the resolved path is named as the
        // one at fault.
        QTest::newRow("par un lien") << "@" << QStringList{"--dossier", "@/lien"} << ""
                                     << ""
                                     << "@/lien"
                                     << "@/caf\\xE9";
        // With no option the working folder is the launch folder itself.
        QTest::newRow("sans option, lancé dedans") << "@/caf\\0351" << QStringList{} << ""
                                                   << ""
                                                   << "@/caf\\xE9"
                                                   << "";
    }

    // A folder whose name is not UTF-8 is never turned into another one: it is
    // refused in French, exit 1, and nothing is made anywhere.
    void dossierNonUtf8()
    {
        QFETCH(QString, lancement);
        QFETCH(QStringList, arguments);
        QFETCH(QString, variable);
        QFETCH(QString, valeur);
        QFETCH(QString, nom);
        QFETCH(QString, chemin);
        DossierDeTravail dossier;
        // Resolved to its canonical form so that paths built from `base` match the resolved paths
        // that appear in the program's messages.
        const QString base = QFileInfo(dossier.path()).canonicalFilePath();
        const QByteArray racine = QFile::encodeName(base);
        const QByteArray cafe = racine + "/caf\xE9";
        // POSIX calls are used so the Latin-1 byte reaches the file system unchanged.
        QCOMPARE(::mkdir(cafe.constData(), 0755), 0);
        // `O_EXCL` makes sure a new file is created, not one already there.
        const int prix = ::open((cafe + "/Prix").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(prix >= 0);
        // The three price lines, 12 bytes in all.
        QCOMPARE(::write(prix, "60\r\n60\r\n60\r\n", 12), ssize_t(12));
        ::close(prix);
        QCOMPARE(::symlink(cafe.constData(), (racine + "/lien").constData()), 0);
        const QList<QByteArray> avant = Arborescence(racine);
        // The starting tree, which must be the same after the run.
        QCOMPARE(avant, (QList<QByteArray>{"/caf\xE9", "/caf\xE9/Prix", "/lien"}));

        // Qt passes arguments as UTF-8 text: the shell writes the bytes.
        const auto complet = [&base](QString texte) { return texte.replace(QStringLiteral("@"), base); };
        // Values are still escaped text at this point; the shell script turns them into raw bytes.
        QProcessEnvironment environnement = SansAffichage();
        if (!variable.isEmpty())
            environnement.insert(variable, complet(valeur));
        // The script runs with $0 "sh": it cds into $1 decoded by `printf %b` (exit 97 on
        // failure), decodes TAVELIS_DOSSIER and HOME when set, rotates every remaining argument
        // through `printf %b`, then `exec`s them, so the exit code and standard error are the
        // program's own.
        QStringList commande{
            QStringLiteral("-c"),
            QStringLiteral("cd \"$(printf '%b' \"$1\")\" || exit 97; shift\n"
                           "for v in TAVELIS_DOSSIER HOME; do\n"
                           "  eval \"x=\\${$v-}\"; [ -n \"$x\" ] && export \"$v=$(printf '%b' \"$x\")\"\n"
                           "done\n"
                           "n=$#; while [ \"$n\" -gt 0 ]; do set -- \"$@\" \"$(printf '%b' \"$1\")\"; "
                           "shift; n=$((n - 1)); done\n"
                           "exec \"$@\""),
            QStringLiteral("sh"), complet(lancement), QStringLiteral(TAVELIS_BINAIRE)};
        // The arguments follow the binary and are decoded by the same loop.
        for (const QString &argument : std::as_const(arguments))
            commande << complet(argument);
        QProcess programme;
        programme.setProcessEnvironment(environnement);
        programme.start(QStringLiteral("/bin/sh"), commande);
        QVERIFY(programme.waitForFinished(30000));
        const QString erreurs = QString::fromUtf8(programme.readAllStandardError());
        const QString cause = QStringLiteral(
            "contient des octets qui ne sont pas du texte UTF-8 (notés \\xHH) ; renommez le dossier en cause");
        // With no separate path at fault the message says "son chemin"; otherwise it quotes that
        // other path.
        QCOMPARE(erreurs,
                 QStringLiteral("tavelis : impossible de travailler dans le dossier « %1 » : %2.\n")
                     .arg(complet(nom),
                          chemin.isEmpty() ? QStringLiteral("son chemin ") + cause
                                           : QStringLiteral("le chemin « %1 » ").arg(complet(chemin)) + cause));
        QCOMPARE(programme.exitCode(), 1);
        QCOMPARE(programme.readAllStandardOutput(), QByteArray());
        // The tree is unchanged: no folder, database or file was made anywhere.
        QCOMPARE(Arborescence(racine), avant);
    }

    void dossierProtege_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("cause");
        // A folder that can be entered and read but not written.
        QTest::newRow("dossier en lecture seule") << "protege"
                                                  << "le programme ne peut pas y écrire";
        // Creating "nouveau" needs write access to "protege", so creating it fails.
        QTest::newRow("à créer dans un dossier en lecture seule")
            << "protege/nouveau"
            << "il n'existe pas et ne peut pas être créé (accès refusé)";
        // A folder with no permissions at all cannot even be entered.
        QTest::newRow("dossier fermé") << "ferme"
                                       << "accès refusé";
    }

    // As the user nobody (root writes anywhere): a folder the program could
    // not write its files in is refused at once.
    void dossierProtege()
    {
        QFETCH(QString, chemin);
        QFETCH(QString, cause);
        // As root the run goes through setpriv; without it the permissions would not bind, so the
        // test is skipped.
        if (::geteuid() == 0 && !QFile::exists(QStringLiteral("/usr/bin/setpriv")))
            QSKIP("setpriv is missing");
        DossierDeTravail dossier;
        QDir base(dossier.path());
        // Others may read and enter the base folder, so the non-root run can reach its subfolders.
        QVERIFY(QFile::setPermissions(dossier.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther));
        // Read and enter, no write; nothing at all, even for the owner.
        QVERIFY(base.mkdir(QStringLiteral("protege")));
        QVERIFY(QFile::setPermissions(base.filePath(QStringLiteral("protege")),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(base.mkdir(QStringLiteral("ferme")));
        // An empty permission set also shuts out the owner.
        QVERIFY(QFile::setPermissions(base.filePath(QStringLiteral("ferme")), QFileDevice::Permissions()));
        // Gives owner rights back at scope exit, so the temporary folder and its subfolders can be
        // deleted.
        const auto rouvrir = qScopeGuard([&base] {
            QFile::setPermissions(base.filePath(QStringLiteral("ferme")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(base.filePath(QStringLiteral("protege")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QString complet = base.filePath(chemin);
        QStringList avant;
        // As root, setpriv runs the program with uid and gid 65534 and no extra groups; any other
        // user is already bound by the permissions.
        if (::geteuid() == 0)
            avant = {QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=65534"),
                     QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
        const Sortie sortie = Lancer({QStringLiteral("--dossier"), complet}, SansAffichage(), avant);
        QVERIFY(sortie.finie);
        QCOMPARE(
            sortie.erreurs,
            QStringLiteral("tavelis : impossible de travailler dans le dossier « %1 » : %2.\n").arg(complet, cause));
        QCOMPARE(sortie.code, 1);
        // The refused folder must not have been created.
        QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("protege/nouveau"))));
    }

    void dossierDeTravail_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environnement");
        QTest::addColumn<QString>("attendu");
        // Paths relative to a fresh temporary folder; "lancement" is where
        // the program is started, HOME is "maison".
        QTest::newRow("sans option") << QStringList{} << ""
                                     << "lancement";
        // "@" stands for the temporary folder and is replaced before the run.
        QTest::newRow("--dossier à créer") << QStringList{"--dossier", "@/a/b"} << ""
                                           << "a/b";
        QTest::newRow("--dossier= existant") << QStringList{"--dossier=@/lancement"} << ""
                                             << "lancement";
        QTest::newRow("--dossier relatif") << QStringList{"--dossier", "relatif"} << ""
                                           << "lancement/relatif";
        QTest::newRow("TAVELIS_DOSSIER") << QStringList{} << "@/env"
                                         << "env";
        QTest::newRow("--dossier avant TAVELIS_DOSSIER") << QStringList{"--dossier", "@/option"} << "@/env"
                                                         << "option";
        QTest::newRow("--dossier-utilisateur") << QStringList{"--dossier-utilisateur"} << ""
                                               << "maison/Tavelis";
        // The variable wins over `--dossier-utilisateur`, while `--dossier` wins over the
        // variable.
        QTest::newRow("TAVELIS_DOSSIER avant --dossier-utilisateur") << QStringList{"--dossier-utilisateur"} << "@/env"
                                                                     << "env";
        // When `--dossier` is given twice, the last one is used.
        QTest::newRow("le dernier --dossier") << QStringList{"--dossier", "@/un", "--dossier", "@/deux"} << ""
                                              << "deux";
        QTest::newRow("--dossier en UTF-8") << QStringList{"--dossier", "@/café"} << ""
                                            << "café";
    }

    // The program runs in the chosen folder, created when missing: its
    // subscriber database appears there and nowhere else.
    void dossierDeTravail()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environnement);
        QFETCH(QString, attendu);
        DossierDeTravail dossier;
        QDir base(dossier.path());
        // "lancement" is the start folder and "maison" is HOME, so the default and user-folder
        // cases each have their own place.
        QVERIFY(base.mkdir(QStringLiteral("lancement")));
        QVERIFY(base.mkdir(QStringLiteral("maison")));
        const auto complet = [&base](QString chemin) { return chemin.replace(QStringLiteral("@"), base.path()); };
        for (QString &argument : arguments)
            argument = complet(argument);
        QProcessEnvironment variables = SansAffichage();
        variables.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("maison")));
        if (!environnement.isEmpty())
            variables.insert(QStringLiteral("TAVELIS_DOSSIER"), complet(environnement));
        // Checks that the database appeared in the expected folder while the program was still
        // running.
        QVERIFY(DemarreDans(arguments, variables, base.filePath(attendu), base.filePath(QStringLiteral("lancement"))));
        // Only the expected folder got the database.
        QDirIterator tout(base.path(), {QStringLiteral("DBDEMOS.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList bases;
        while (tout.hasNext())
            bases << base.relativeFilePath(tout.next());
        // Exactly one database, at the expected place relative to the base.
        QCOMPARE(bases, QStringList{QDir(attendu).filePath(QStringLiteral("DBDEMOS.sqlite"))});
    }
};

// The test process itself makes no GUI application; only the child processes may need Qt's
// platform.
QTEST_GUILESS_MAIN(TestLigneCommande)
#include "TestLigneCommande.moc"
