/*
 * Tests loading, converting and saving the three price texts held in the day state, through a file
 * named Prix in a fresh work folder for each test. Each test writes the file or sets the texts,
 * calls ChargePrix, ConvertitPrix or SauvePrix, then checks the state fields, the file's bytes and
 * that Prix is the only file left in the current folder. Failures are forced through the Pannes
 * hooks, which init and cleanup both remove so none carries over to the next test. For the
 * unprivileged cases the same binary is started again with --sauve-prix and three texts, and main
 * sends that call to EnfantSauvePrix instead of the test runner.
 */
#include "Banc.h"
#include "DossierDeTravail.h"
#include "SansPrivileges.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "tarifs/Prix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using Pannes::Etape;
// Registered so Etape values can be carried in a QTest data column, as sauveEnEchec_data does.
Q_DECLARE_METATYPE(Pannes::Etape)

namespace {

// A relative name, so it resolves in the current folder, the same folder whose listing the tests
// compare with QStringList{Prix}.
const QString Prix = QStringLiteral("Prix");

// Returns the marker "<absent>" when the file cannot be opened, so one QCOMPARE covers both a
// missing file and expected bytes; sauve_data uses the same marker to mean no earlier file.
QByteArray Lire(const QString &nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    return f.readAll();
}

// Order is simple, abonne, privilegie, which matches the first, second and third lines of the file
// in the data tables.
void DefinirTextes(const QString &simple, const QString &abonne, const QString &privilegie)
{
    Etat().TextePrixSimple = simple;
    Etat().TextePrixAbonne = abonne;
    Etat().TextePrixPrivilegie = privilegie;
}

// Child run without privileges: saves the three texts given in the current
// folder; prints the error message and exits with its code.
int EnfantSauvePrix(char **argv)
{
    // argv[2] to argv[4] are the three texts; main only comes here when argc is 5, so all three
    // exist.
    DefinirTextes(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
    // sauveLectureSeule reads this outcome back as enfant.code and enfant.sortie.
    return RapporterEnfant([] { SauvePrix(); });
}

} // namespace

// Each test slot runs in its own work folder, made in init and dropped in cleanup; each _data slot
// gives the rows for the slot of the same name.
class TestPrix : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        ReinitialiserEtat();
        // Any fault hook left from before is dropped, so every test starts with normal file
        // operations.
        Pannes::Retirer();
    }

    void cleanup()
    {
        // Hooks are removed before the folder goes, so a hook left by a test that stopped early
        // does not reach the next one.
        Pannes::Retirer();
        m_dossier.reset();
    }

    void charge_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QStringList>("textes");
        QTest::newRow("exemple") << QByteArray("150\r\n120\r\n100\r\n") << QStringList{"150", "120", "100"};
        QTest::newRow("LF seuls") << QByteArray("150\n120\n100\n") << QStringList{"150\n120\n100\n", "", ""};
        QTest::newRow("CR seuls, sans fin") << QByteArray("150\r120\r100") << QStringList{"150", "120", "100"};
        QTest::newRow("Ctrl-Z en ligne 2") << QByteArray("150\r\n12\x1a"
                                                         "0\r\n100\r\n")
                                           << QStringList{"150", "12", ""};
        QTest::newRow("deux lignes") << QByteArray("150\r\n120\r\n") << QStringList{"150", "120", ""};
        QTest::newRow("quatre lignes") << QByteArray("150\r\n120\r\n100\r\n90\r\n") << QStringList{"150", "120", "100"};
        QTest::newRow("vide") << QByteArray() << QStringList{"", "", ""};
        QTest::newRow("texte tel quel") << QByteArray(" 1\xe9 \r\n\r\n$64\r\n") << QStringList{" 1é ", "", "$64"};
        // A line is read no further than one character past the longest
        // number; a longer one ends the reading.
        QTest::newRow("ligne de 4097 octets") << QByteArray(4097, 'A') + "\r\n120\r\n100\r\n"
                                              << QStringList{QString(4097, u'A'), "120", "100"};
        // At 4098 bytes the first line is cut at 4097 and the reading ends, so the two later lines
        // come back empty instead of "120" and "100".
        QTest::newRow("ligne de 4098 octets") << QByteArray(4098, 'A') + "\r\n120\r\n100\r\n"
                                              << QStringList{QString(4097, u'A'), "", ""};
        // A second line of 1 << 20 spaces with no line end: its text keeps only the first 4097
        // spaces and the third text stays empty.
        QTest::newRow("deuxième ligne sans fin")
            << "150\r\n" + QByteArray(1 << 20, ' ') + "120" << QStringList{"150", QString(4097, u' '), ""};
    }

    void charge()
    {
        QFETCH(QByteArray, octets);
        QFETCH(QStringList, textes);
        Banc::EcrireFichier(Prix, octets);
        // Non-empty values set first show that every field is overwritten, even by an empty text.
        DefinirTextes("x", "y", "z");
        ChargePrix();
        QCOMPARE(Etat().TextePrixSimple, textes[0]);
        QCOMPARE(Etat().TextePrixAbonne, textes[1]);
        QCOMPARE(Etat().TextePrixPrivilegie, textes[2]);
        // Closed again: the file can be replaced at once.
        QVERIFY(QFile::remove(Prix));
    }

    // A missing file gives code 2 and a folder under the name gives code 5, each with its French
    // message.
    void chargeEnEchec_data()
    {
        QTest::addColumn<bool>("dossier");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << false << 2 << QStringLiteral("Fichier introuvable");
        QTest::newRow("un dossier") << true << 5 << QStringLiteral("Accès au fichier refusé");
    }

    void chargeEnEchec()
    {
        QFETCH(bool, dossier);
        QFETCH(int, code);
        QFETCH(QString, message);
        if (dossier)
            QVERIFY(QDir().mkdir(Prix));
        // Texts set before the call and checked after it: a failed load must leave them as they
        // were.
        DefinirTextes("150", "120", "100");
        try {
            ChargePrix();
            QFAIL("aucune erreur");
        } catch (const ErreurES &e) {
            QCOMPARE(e.code(), code);
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(Etat().TextePrixSimple, QStringLiteral("150"));
    }

    // Rows give the texts, the three integers expected after the call, and the message or an empty
    // string. "$" and "0x" mean hexadecimal, and leading spaces and a minus sign are accepted.
    // Conversion goes in order and stops at the first bad text: the fields before it take their
    // values and the rest keep the 1, 2, 3 set in convertit, as "troisième vide" and "deuxième en
    // défaut" show.
    void convertit_data()
    {
        QTest::addColumn<QStringList>("textes");
        QTest::addColumn<QList<int>>("prix");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("trois prix") << QStringList{"150", "120", "100"} << QList<int>{150, 120, 100} << QString();
        QTest::newRow("hexadécimal, espaces en tête, négatif")
            << QStringList{"$64", "  0x64", "-50"} << QList<int>{100, 100, -50} << QString();
        QTest::newRow("troisième vide") << QStringList{"150", "120", ""} << QList<int>{150, 120, 3}
                                        << QStringLiteral("'' n'est pas une valeur entière correcte");
        QTest::newRow("deuxième en défaut") << QStringList{"150", "100 DA", "100"} << QList<int>{150, 2, 3}
                                            << QStringLiteral("'100 DA' n'est pas une valeur entière correcte");
        QTest::newRow("fichier en LF") << QStringList{"150\n120\n", "", ""} << QList<int>{1, 2, 3}
                                       << QStringLiteral("'150\n120\n' n'est pas une valeur entière correcte");
        // Spaces before the digits count in the length of a number; a
        // message quotes 40 characters at most, then "…".
        QTest::newRow("4096 caractères") << QStringList{QString(4093, u' ') + "150", "120", "100"}
                                         << QList<int>{150, 120, 100} << QString();
        // 4094 spaces plus "150" makes 4097 characters, one over the limit, so the first text
        // fails and no field changes; the quote is 40 spaces followed by "…".
        QTest::newRow("4097 caractères") << QStringList{QString(4094, u' ') + "150", "120", "100"}
                                         << QList<int>{1, 2, 3}
                                         << u'\'' + QString(40, u' ') + "…' n'est pas une valeur entière correcte";
        // A bad text of exactly 40 characters is quoted whole, with no "…".
        QTest::newRow("40 caractères cités")
            << QStringList{"150", QString(39, u'9') + "x", "100"} << QList<int>{150, 2, 3}
            << u'\'' + QString(39, u'9') + "x' n'est pas une valeur entière correcte";
        // 41 nines cannot fit an int, so the third text fails although it is short; only its first
        // 40 characters are quoted.
        QTest::newRow("41 caractères, 40 cités")
            << QStringList{"150", "120", QString(41, u'9')} << QList<int>{150, 120, 3}
            << u'\'' + QString(40, u'9') + "…' n'est pas une valeur entière correcte";
    }

    void convertit()
    {
        QFETCH(QStringList, textes);
        QFETCH(QList<int>, prix);
        QFETCH(QString, erreur);
        // Sentinels 1, 2, 3 make any field left untouched by a failed conversion visible in the
        // last compare.
        Etat().PrixSimple = 1;
        Etat().PrixAbonne = 2;
        Etat().PrixPrivilegie = 3;
        DefinirTextes(textes[0], textes[1], textes[2]);
        // Stays empty when no ErreurConversion is thrown, which is what the rows without an error
        // expect.
        QString recue;
        try {
            ConvertitPrix();
        } catch (const ErreurConversion &e) {
            recue = e.message();
        }
        QCOMPARE(recue, erreur);
        QCOMPARE((QList<int>{Etat().PrixSimple, Etat().PrixAbonne, Etat().PrixPrivilegie}), prix);
    }

    // "<absent>" as old content means no file is written beforehand. Each text is written as given
    // and followed by CRLF, é comes out as byte 0xe9, and a longer old file is cut down to the
    // three new lines.
    void sauve_data()
    {
        QTest::addColumn<QByteArray>("ancien");
        QTest::addColumn<QStringList>("textes");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("exemple, nouveau fichier")
            << QByteArray("<absent>") << QStringList{"150", "120", "100"} << QByteArray("150\r\n120\r\n100\r\n");
        QTest::newRow("quatre lignes remplacées")
            << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n") << QStringList{"150", "120", "100"}
            << QByteArray("150\r\n120\r\n100\r\n");
        QTest::newRow("tel que saisi") << QByteArray("150\r\n") << QStringList{"", " 1é ", "abc"}
                                       << QByteArray("\r\n 1\xe9 \r\nabc\r\n");
    }

    void sauve()
    {
        QFETCH(QByteArray, ancien);
        QFETCH(QStringList, textes);
        QFETCH(QByteArray, octets);
        if (ancien != "<absent>")
            Banc::EcrireFichier(Prix, ancien);
        DefinirTextes(textes[0], textes[1], textes[2]);
        SauvePrix();
        QCOMPARE(Lire(Prix), octets);
        // Only Prix may remain: no temporary or backup file beside it, hidden ones included.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{Prix});
    }

    void chargeSauve()
    {
        // A four-line file goes back as three lines.
        Banc::EcrireFichier(Prix, "150\r\n120\r\n100\r\n90\r\n");
        ChargePrix();
        SauvePrix();
        QCOMPARE(Lire(Prix), QByteArray("150\r\n120\r\n100\r\n"));
    }

    // Each row fails one step of the save with an errno. EACCES and ENOSPC have their own
    // messages, while other numbers give "Erreur E/S" followed by the number, 16 for EBUSY and 18
    // for EXDEV.
    void sauveEnEchec_data()
    {
        QTest::addColumn<Pannes::Etape>("etape");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("message");
        QTest::newRow("ouverture refusée") << Etape::Ouverture << EACCES << QStringLiteral("Accès au fichier refusé");
        QTest::newRow("disque plein à l'écriture") << Etape::Ecriture << ENOSPC << QStringLiteral("Disque plein");
        QTest::newRow("disque plein à la synchronisation")
            << Etape::Synchronisation << ENOSPC << QStringLiteral("Disque plein");
        QTest::newRow("fermeture") << Etape::Fermeture << EBUSY << QStringLiteral("Erreur E/S 16");
        QTest::newRow("renommage") << Etape::Renommage << EXDEV << QStringLiteral("Erreur E/S 18");
    }

    void sauveEnEchec()
    {
        QFETCH(Pannes::Etape, etape);
        QFETCH(int, numero);
        QFETCH(QString, message);
        const QByteArray ancien("150\r\n120\r\n100\r\n");
        Banc::EcrireFichier(Prix, ancien);
        bool injecte = false;
        // The hook fails only the chosen step and only for Prix, and returns 0 (no fault) for
        // everything else, so the failure lands where the row says.
        Pannes::Definir([&](Etape e, const QString &nom) {
            if (e != etape || nom != Prix)
                return 0;
            // Records that the step was reached, so a save that never got to it cannot pass.
            injecte = true;
            return numero;
        });
        DefinirTextes("200", "180", "160");
        try {
            SauvePrix();
            QFAIL("aucune erreur");
        } catch (const ErreurES &e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(injecte);
        // The previous prices, whole, and no leftover beside them.
        QCOMPARE(Lire(Prix), ancien);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{Prix});

        // With the hook gone, the same save now succeeds, which shows the failed attempt left
        // nothing that blocks a later save.
        Pannes::Retirer();
        SauvePrix();
        QCOMPARE(Lire(Prix), QByteArray("200\r\n180\r\n160\r\n"));
    }

    // Without root's rights: a read-only "Prix" is refused and stays whole;
    // in a folder where no file may be created (or, with the sticky bit, no
    // file of another owner replaced), a file that may be written is written
    // in place, the same file. The writable cases in a open folder show the
    // child may write there, so a refusal comes from the file's own mode.
    void sauveLectureSeule_data()
    {
        QTest::addColumn<int>("dossier");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("surPlace");
        QTest::addColumn<QByteArray>("octets");
        const QByteArray nouveaux("200\r\n180\r\n160\r\n");
        const QByteArray anciens("150\r\n120\r\n100\r\n");
        // Columns are octal folder mode, octal file mode, the exit code expected, whether Prix
        // must keep its inode, and the bytes expected. In an open folder a successful save gives
        // Prix a new inode.
        QTest::newRow("inscriptible") << 0777 << 0666 << 0 << false << nouveaux;
        QTest::newRow("lecture seule") << 0777 << 0444 << int(ErreurES::AccesRefuse) << false << anciens;
        // In a 0755 folder the child cannot create a file, so the new bytes can only come from
        // writing Prix itself, which keeps its inode.
        QTest::newRow("dossier fermé, inscriptible") << 0755 << 0666 << 0 << true << nouveaux;
        QTest::newRow("dossier fermé, lecture seule") << 0755 << 0444 << int(ErreurES::AccesRefuse) << false << anciens;
        // With the sticky bit the child may not replace a file it does not own, so Prix is again
        // written in place.
        QTest::newRow("dossier collant, fichier d'un autre") << 01777 << 0666 << 0 << true << nouveaux;
    }

    void sauveLectureSeule()
    {
        QFETCH(int, dossier);
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(bool, surPlace);
        QFETCH(QByteArray, octets);
        Banc::EcrireFichier(Prix, "150\r\n120\r\n100\r\n");
        QCOMPARE(::chmod("Prix", mode_t(mode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), mode_t(dossier)), 0);
        struct stat avant = {};
        // Inode and mode taken before the child runs, to compare with the state afterwards.
        QCOMPARE(::stat("Prix", &avant), 0);

        const ResultatEnfant enfant =
            LancerSansPrivileges(m_dossier->path(), {QStringLiteral("--sauve-prix"), "200", "180", "160"});
        // The folder is set back to 0700 before any check or skip, so the rest of the test and
        // cleanup work with a writable folder.
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0700), 0);
        // A child that could not be started without root's rights skips the test instead of
        // running it as root.
        if (!enfant.lance)
            QSKIP("setpriv is needed to drop root's rights");
        QCOMPARE(enfant.code, code);
        QCOMPARE(enfant.sortie, code ? ErreurES::MessagePourCode(code) : QString());
        QCOMPARE(Lire(Prix), octets);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{Prix});
        struct stat apres = {};
        QCOMPARE(::stat("Prix", &apres), 0);
        // The inode is compared only on success, since a refusal leaves the old file and says
        // nothing about how a save writes.
        if (code == 0)
            QCOMPARE(apres.st_ino == avant.st_ino, surPlace);
        // All mode bits, including setuid, setgid and sticky, are kept whether Prix was replaced
        // or written in place.
        QCOMPARE(apres.st_mode & 07777, mode_t(mode));
    }
};

// A child started with "--sauve-prix" and three texts (argc 5) runs the save and exits before
// QCoreApplication or QTest starts; any other call runs the tests.
int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--sauve-prix") == 0)
        return EnfantSauvePrix(argv);
    QCoreApplication app(argc, argv);
    TestPrix test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestPrix.moc"
