/*
 * Exercises the runtime layer with Qt Test: integer and real conversion to and from text, error
 * codes and their messages, the code page mapping, line and token reading, saving files with
 * injected faults, and the settable clock. Each test function and data row gets a fresh temporary
 * folder from init. cleanup removes any fault hook, restores the working directory and deletes the
 * folder, so no state leaks into the next test. Faults go through Pannes::Definir, whose callback
 * receives the step and file name and returns an errno to simulate, or 0 to let the step proceed.
 * The same binary doubles as a helper child: started with --ecrire and a path, main skips the test
 * runner and performs one write, which lets the permission test run it without root's rights.
 */
#include "SansPrivileges.h"
#include "runtime/Conversion.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using Pannes::Etape;
// Lets Etape values be used as data-driven test columns through QTest::addColumn<Etape>.
Q_DECLARE_METATYPE(Pannes::Etape)

namespace {

// Returns the whole file, or the marker <absent> when it cannot be opened, so a comparison can
// tell a missing file from an empty one.
QByteArray LireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    return f.readAll();
}

// Creates or truncates the file and checks that every byte was written.
void EcrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
}

// The code of the ErreurES raised by f, or -1 when none is raised.
template <class F> int CodeES(F f)
{
    // Only ErreurES is caught; any other exception propagates to the running test, and a call that
    // returns normally gives -1.
    try {
        f();
    } catch (const ErreurES &e) {
        return e.code();
    }
    return -1;
}

// Counts the entries of /proc/self/fd, the process's open descriptors on Linux; comparing the
// count before and after an operation shows whether a file was left open. QDir::System also counts
// links to pipes, sockets or devices.
int DescripteursOuverts()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Lists every entry, hidden dot-prefixed names included but not . and ..; QDir's default name sort
// gives the order the expected lists are written in, so tests can prove that no stray file was
// left.
QStringList Contenu(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Prints 17 significant digits, enough to tell any two distinct doubles apart, so comparing these
// strings checks exact equality instead of QCOMPARE's fuzzy comparison of doubles.
QString Binaire(double v)
{
    return QString::number(v, 'g', 17);
}

// Helper mode of this binary: writes one line to the file named on the command
// line and exits with the error code (0 when the write succeeded). Run under
// another user by the permission test.
int ModeEcriture(const char *chemin)
{
    // EcrireLigne alone writes nothing, as the ecriture test shows, so Valider is the call that
    // can fail; the permission test expects the error message on the child's output as well as its
    // exit code.
    return RapporterEnfant([chemin] {
        EcrivainTexte w(QFile::decodeName(chemin));
        w.EcrireLigne(u"nouveau");
        w.Valider();
    });
}

} // namespace

class TestRuntime : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test and data row and reset in cleanup, which deletes the folder
    // with everything written in it.
    std::unique_ptr<QTemporaryDir> m_dossier;
    // Several tests chdir into the temporary folder to use relative names, so the starting
    // directory is kept to move back before the folder goes.
    QString m_cwd;
    // Absolute path of a name inside the current test's folder.
    QString Chemin(const QString &nom) const { return m_dossier->filePath(nom); }

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dossier->isValid());
        m_cwd = QDir::currentPath();
    }

    void cleanup()
    {
        // Removed first so a fault set by a test that failed midway cannot reach the next test.
        Pannes::Retirer();
        // Leaves the folder before it is deleted, so the process never sits in a removed
        // directory.
        QDir::setCurrent(m_cwd);
        m_dossier.reset();
    }

    // ------------------------------------------------------------ integers

    void entiers_data()
    {
        // Leading spaces are skipped, but trailing spaces, tabs, separators and units are not. A
        // sign or one of the hexadecimal prefixes $, x, X, 0x or 0X may come first, never both.
        // Decimal values must fit in 32 bits. Hexadecimal takes up to eight significant digits and
        // wraps into the sign, so $FFFFFFFF is -1 and 0x80000000 is the minimum.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("valeur");

        QTest::newRow("100") << "100" << true << 100;
        QTest::newRow("espace devant") << " 100" << true << 100;
        QTest::newRow("espace derrière") << "100 " << false << 0;
        QTest::newRow("point") << "100.5" << false << 0;
        QTest::newRow("milliers") << "1 000" << false << 0;
        QTest::newRow("DA") << "100 DA" << false << 0;
        // $64 is hexadecimal: 6*16+4 = 100.
        QTest::newRow("$64") << "$64" << true << 100;
        QTest::newRow("0x64") << "0x64" << true << 100;
        QTest::newRow("-$64") << "-$64" << false << 0;
        QTest::newRow("-50") << "-50" << true << -50;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("max+1") << "2147483648" << false << 0;
        QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("min-1") << "-2147483649" << false << 0;
        QTest::newRow("vide") << "" << false << 0;

        QTest::newRow("très long") << "99999999999999999999999" << false << 0;
        QTest::newRow("plus") << "+7" << true << 7;
        QTest::newRow("zéro") << "0" << true << 0;
        QTest::newRow("zéros devant") << "-007" << true << -7;
        QTest::newRow("signe seul") << "-" << false << 0;
        QTest::newRow("deux signes") << "--5" << false << 0;
        QTest::newRow("espace après signe") << "- 5" << false << 0;
        QTest::newRow("tabulation") << "\t100" << false << 0;
        QTest::newRow("espaces seuls") << "   " << false << 0;
        // Digits from other scripts are rejected; only ASCII 0-9 count.
        QTest::newRow("chiffres arabes") << QString::fromUtf8("\u0661\u0662") << false << 0;

        QTest::newRow("x64") << "x64" << true << 100;
        QTest::newRow("X64") << "X64" << true << 100;
        QTest::newRow("0X64") << "0X64" << true << 100;
        QTest::newRow("hexa minuscules") << "$ff" << true << 255;
        QTest::newRow("espace puis hexa") << "  $10" << true << 16;
        QTest::newRow("+$64") << "+$64" << false << 0;
        QTest::newRow("-0x64") << "-0x64" << false << 0;
        QTest::newRow("$ seul") << "$" << false << 0;
        QTest::newRow("0x seul") << "0x" << false << 0;
        QTest::newRow("hexa invalide") << "$1g" << false << 0;
        QTest::newRow("FFFFFFFF") << "$FFFFFFFF" << true << -1;
        QTest::newRow("80000000") << "0x80000000" << true << std::numeric_limits<int>::min();
        QTest::newRow("7FFFFFFF") << "$7FFFFFFF" << true << 2147483647;
        // Eleven digits, but only eight after the leading zeros, so the value still fits.
        QTest::newRow("zéros puis 8 chiffres") << "$000FFFFFFFF" << true << -1;
        // A ninth significant digit no longer fits in 32 bits and fails.
        QTest::newRow("9 chiffres hexa") << "$100000000" << false << 0;
    }

    void entiers()
    {
        QFETCH(QString, texte);
        QFETCH(bool, ok);
        QFETCH(int, valeur);

        // Preset to a value no row expects, so a success that left lu untouched would be caught.
        std::int32_t lu = 12345;
        QCOMPARE(ValEntier(texte, lu), ok);
        if (ok) {
            QCOMPARE(lu, valeur);
            // StrToInt must agree with ValEntier on every accepted row.
            QCOMPARE(StrToInt(texte), valeur);
        } else {
            try {
                StrToInt(texte);
                QFAIL("no conversion error");
            } catch (const ErreurConversion &e) {
                // The message quotes the input exactly as given, so for the row 100 with a
                // trailing space the quotes enclose that space.
                QCOMPARE(e.message(), u'\'' + texte + QStringLiteral("' n'est pas une valeur entière correcte"));
            }
        }
    }

    // ------------------------------------------------------- real numbers

    void reels_data()
    {
        // TexteReel gives a 23-character field: a space or minus sign, one digit, a point, 14
        // decimals, E, an exponent sign and four exponent digits. Some values are rounded and
        // others cut at the 15th digit: 2/3 shows ...667, but 4542*100/3600 = 126.1666... shows
        // ...666.
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");

        QTest::newRow("0") << 0.0 << " 0.00000000000000E+0000";
        QTest::newRow("187.5") << 187.5 << " 1.87500000000000E+0002";
        QTest::newRow("150") << 150.0 << " 1.50000000000000E+0002";
        QTest::newRow("0.5") << 0.5 << " 5.00000000000000E-0001";
        QTest::newRow("-37.5") << -37.5 << "-3.75000000000000E+0001";
        QTest::newRow("1234.5678") << 1234.5678 << " 1.23456780000000E+0003";
        QTest::newRow("2/3") << 2.0 / 3.0 << " 6.66666666666667E-0001";
        QTest::newRow("4542*100/3600") << 4542 * 100 / 3600.0 << " 1.26166666666666E+0002";
        QTest::newRow("7*100/60") << 7 * 100 / 60.0 << " 1.16666666666666E+0001";
        // Rounding carries into a new digit and raises the exponent, from E+0001 to E+0002.
        QTest::newRow("99.99999999999999") << 99.99999999999999 << " 1.00000000000000E+0002";

        QTest::newRow("1e-5") << 1e-5 << " 1.00000000000000E-0005";
        QTest::newRow("coupé (s >= 10)") << 123456789012345678.0 << " 1.23456789012345E+0017";
        QTest::newRow("arrondi (s < 10)") << 987654321098765.6 << " 9.87654321098766E+0014";
        QTest::newRow("1e300") << 1e300 << " 1.00000000000000E+0300";
        // Negative zero is written like zero, with no minus sign.
        QTest::newRow("-0") << -0.0 << " 0.00000000000000E+0000";
    }

    void reels()
    {
        QFETCH(double, valeur);
        QFETCH(QString, texte);

        QCOMPARE(TexteReel(valeur), texte);

        // What the day file holds reads back to the value it shows.
        double relu = -1;
        // Trimmed first because ValReel rejects a leading space; reading back and formatting again
        // must give the same field, so a saved value survives a reload unchanged.
        QVERIFY(ValReel(texte.trimmed(), relu));
        QCOMPARE(TexteReel(relu), texte);
    }

    void reelsExtremes()
    {
        // Whatever the value, 23 characters and no undefined behaviour.
        const double valeurs[] = {std::numeric_limits<double>::max(),       std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::min(),      std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
        for (double v : valeurs)
            QCOMPARE(TexteReel(v).size(), 23);
        // The largest double rounds to 1.79769313486232, and the smallest denormal needs a
        // three-digit exponent, still inside the four-digit field.
        QCOMPARE(TexteReel(std::numeric_limits<double>::max()), " 1.79769313486232E+0308");
        QCOMPARE(TexteReel(std::numeric_limits<double>::denorm_min()), " 4.94065645841247E-0324");
    }

    void valReel_data()
    {
        // Accepted form: an optional sign, digits, an optional point with digits on both sides,
        // and an optional E or e exponent with at least one digit. No spaces, comma, inf or hex
        // are accepted. Underflow such as 1e-400 reads as 0, but overflow such as 1e400 fails.
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valeur");

        QTest::newRow("entier") << "7" << true << 7.0;
        QTest::newRow("décimal") << "1.5" << true << 1.5;
        QTest::newRow("négatif") << "-37.5" << true << -37.5;
        QTest::newRow("exposant") << "+1.5E-3" << true << 0.0015;
        QTest::newRow("exposant minuscule") << "2e3" << true << 2000.0;
        QTest::newRow("forme du fichier") << "1.26166666666666E+0002" << true << 126.166666666666;
        QTest::newRow("sous-dépassement") << "1e-400" << true << 0.0;
        QTest::newRow("dépassement") << "1e400" << false << 0.0;
        QTest::newRow("vide") << "" << false << 0.0;
        QTest::newRow("virgule") << "1,5" << false << 0.0;
        QTest::newRow("point final") << "1." << false << 0.0;
        QTest::newRow("point initial") << ".5" << false << 0.0;
        QTest::newRow("exposant vide") << "1e" << false << 0.0;
        QTest::newRow("exposant signe seul") << "1e+" << false << 0.0;
        QTest::newRow("deux points") << "1.5.2" << false << 0.0;
        QTest::newRow("espace") << " 1" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("hexa") << "0x10" << false << 0.0;
    }

    void valReel()
    {
        QFETCH(QString, texte);
        QFETCH(bool, ok);
        QFETCH(double, valeur);

        // Preset so an accepted row that left lu untouched would be caught.
        double lu = 12345;
        QCOMPARE(ValReel(texte, lu), ok);
        // Compared through Binaire so the value must be exact, not merely close.
        if (ok)
            QCOMPARE(Binaire(lu), Binaire(valeur));
    }

    // ------------------------------------------------------------- errors

    void messages_data()
    {
        // Codes 2, 3, 4, 5, 100, 101 and 106 have their own French message; others, such as 32 and
        // 112, fall back to Erreur E/S followed by the number.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("2") << 2 << "Fichier introuvable";
        QTest::newRow("3") << 3 << "Nom de fichier incorrect";
        QTest::newRow("4") << 4 << "Trop de fichiers ouverts";
        QTest::newRow("5") << 5 << "Accès au fichier refusé";
        QTest::newRow("100") << 100 << "Lecture au-delà de la fin de fichier";
        QTest::newRow("101") << 101 << "Disque plein";
        QTest::newRow("106") << 106 << "Saisie numérique incorrecte";
        QTest::newRow("32") << 32 << "Erreur E/S 32";
        QTest::newRow("112") << 112 << "Erreur E/S 112";
    }

    void messages()
    {
        QFETCH(int, code);
        QFETCH(QString, message);

        const ErreurES e(code);
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
        // what() must give the same text in UTF-8, so accented messages survive the narrow string.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }

    void codesErrno_data()
    {
        // Missing files map to 2, bad paths to 3, too many open files to 4, refusals to 5 and a
        // full disk to 101. EBUSY and ETXTBSY come back unchanged. EIO, which is 5 on Linux,
        // becomes 1005 so that it does not read as a refused access.
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("code");

        QTest::newRow("ENOENT") << ENOENT << 2;
        QTest::newRow("ENOTDIR") << ENOTDIR << 3;
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3;
        QTest::newRow("EMFILE") << EMFILE << 4;
        QTest::newRow("ENFILE") << ENFILE << 4;
        QTest::newRow("EACCES") << EACCES << 5;
        QTest::newRow("EPERM") << EPERM << 5;
        QTest::newRow("EROFS") << EROFS << 5;
        QTest::newRow("EISDIR") << EISDIR << 5;
        QTest::newRow("ENOSPC") << ENOSPC << 101;
        QTest::newRow("EDQUOT") << EDQUOT << 101;
        QTest::newRow("EBUSY") << EBUSY << EBUSY;
        QTest::newRow("ETXTBSY") << ETXTBSY << ETXTBSY;
        // Numbers that collide with the table but mean something else.
        QTest::newRow("EIO") << EIO << EIO + 1000;
        QTest::newRow("ENETDOWN") << ENETDOWN << ENETDOWN + 1000;
    }

    void codesErrno()
    {
        QFETCH(int, numero);
        QFETCH(int, code);
        QCOMPARE(CodeDepuisErrno(numero), code);
    }

    // ------------------------------------------------------- code page

    void cp1252()
    {
        // é is the single byte 0xE9 in both directions.
        QCOMPARE(VersAnsi(u"é"), QByteArray("\xE9"));
        QCOMPARE(DepuisAnsi("\xE9"), QStringLiteral("é"));
        QCOMPARE(VersAnsi(u"€Œ’ÿ"), QByteArray("\x80\x8C\x92\xFF"));
        QCOMPARE(DepuisAnsi("\x80\x9F"), QStringLiteral("€Ÿ"));
        // The five bytes Windows-1252 leaves undefined decode to the control characters of the
        // same value, so no byte is lost.
        QCOMPARE(DepuisAnsi("\x81\x8D\x8F\x90\x9D"), QStringLiteral("\u0081\u008D\u008F\u0090\u009D"));

        // All 256 bytes decode to 256 characters and encode back unchanged, so a file read and
        // then written keeps every byte.
        QByteArray tous;
        for (int i = 0; i < 256; ++i)
            tous.append(char(i));
        const QString texte = DepuisAnsi(tous);
        QCOMPARE(texte.size(), 256);
        QCOMPARE(VersAnsi(texte), tous);

        // One '?' per character the code page cannot hold, a pair included.
        QCOMPARE(VersAnsi(QString::fromUtf8("a\u4E2Db\U0001F600c\u0080")), QByteArray("a?b?c?"));
    }

    // ------------------------------------------------------------ reading

    void lignes_data()
    {
        // A line ends at CR LF or at a lone CR, while a lone LF stays inside the line. Byte 0x1A
        // ends the file wherever it appears, even between CR and LF. max caps the characters
        // returned, with -1 for no limit, and the rest of a capped line is skipped. The large rows
        // apply the same rules to lines longer than 64 KiB.
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("attendu");

        QTest::newRow("CR LF") << QByteArray("150\r\n120\r\n100\r\n") << -1 << QStringList{"150", "120", "100"};
        QTest::newRow("CR seul") << QByteArray("a\rb\rc") << -1 << QStringList{"a", "b", "c"};
        QTest::newRow("LF seul") << QByteArray("a\nb\nc\n") << -1 << QStringList{"a\nb\nc\n"};
        // The first CR ends a, CR LF then ends an empty line, and b follows.
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\n") << -1 << QStringList{"a", "", "b"};
        QTest::newRow("LF avant CR LF") << QByteArray("a\n\r\nb") << -1 << QStringList{"a\n", "b"};
        QTest::newRow("sans fin de ligne") << QByteArray("abc") << -1 << QStringList{"abc"};
        QTest::newRow("vide") << QByteArray() << -1 << QStringList{};
        QTest::newRow("lignes vides") << QByteArray("\r\n\r\n") << -1 << QStringList{"", ""};
        QTest::newRow("Ctrl-Z") << QByteArray("1\r\n2\x1A"
                                              "2\r\n3\r\n")
                                << -1 << QStringList{"1", "2"};
        QTest::newRow("Ctrl-Z entre CR et LF") << QByteArray("1\r\x1A\n2") << -1 << QStringList{"1"};
        QTest::newRow("NUL") << QByteArray("a\0b\r\n", 5) << -1 << QStringList{QStringLiteral("a") + QChar(0) + u'b'};
        QTest::newRow("é") << QByteArray("caf\xE9\r\n") << -1 << QStringList{"café"};
        QTest::newRow("coupe") << QByteArray("abcdefghij\r\nxyz\r\n") << 3 << QStringList{"abc", "xyz"};
        // With max 0 every line comes back empty but is still consumed, so abc and d give two
        // empty lines.
        QTest::newRow("coupe à zéro") << QByteArray("abc\r\nd") << 0 << QStringList{"", ""};
        QTest::newRow("CR LF à cheval sur deux lectures")
            << QByteArray(64 * 1024 - 1, 'a') + "\r\nb" << -1 << QStringList{QString(64 * 1024 - 1, u'a'), "b"};
        QTest::newRow("Ctrl-Z au début d'une lecture")
            << QByteArray(64 * 1024, 'a') + "\x1A\r\nb" << -1 << QStringList{QString(64 * 1024, u'a')};
        QTest::newRow("coupe sur plusieurs lectures")
            << QByteArray(200 * 1024, 'a') + "\r\nb" << 25 << QStringList{QString(25, u'a'), "b"};
    }

    void lignes()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(int, max);
        QFETCH(QStringList, attendu);

        const QString chemin = Chemin(QStringLiteral("f.txt"));
        EcrireFichier(chemin, contenu);
        LecteurTexte l(chemin);
        for (const QString &ligne : attendu)
            QCOMPARE(l.LireLigne(max), ligne);
        // Fin must be true right after the last expected line, even when the file has no final
        // line end.
        QVERIFY(l.Fin());
        // Past the end: empty lines, no error.
        QCOMPARE(l.LireLigne(max), QString());
        QCOMPARE(l.LireLigne(max), QString());
        l.Fermer();
    }

    void ligneLongue()
    {
        // A 10 MiB line shows that line length is not bounded by a buffer, and capping at 25 must
        // still skip the other 10 MiB of y to reach z.
        const qsizetype taille = 10 * 1024 * 1024;
        const QString chemin = Chemin(QStringLiteral("long.txt"));
        EcrireFichier(chemin, QByteArray(taille, 'x') + "\r\nfin\r\n" + QByteArray(taille, 'y') + "\r\nz");
        LecteurTexte l(chemin);
        const QString ligne = l.LireLigne();
        QCOMPARE(ligne.size(), taille);
        QCOMPARE(ligne.count(u'x'), taille);
        QCOMPARE(l.LireLigne(), QStringLiteral("fin"));
        QCOMPARE(l.LireLigne(25), QString(25, u'y'));
        QCOMPARE(l.LireLigne(), QStringLiteral("z"));
        l.Fermer();
    }

    // Tokens are separated by spaces, tabs and line ends and take the same hexadecimal forms as
    // ValEntier, so $1F gives 31 and 0x10 gives 16; reals take the exponent form the day file
    // uses.
    void jetons()
    {
        const QString chemin = Chemin(QStringLiteral("jetons.txt"));
        EcrireFichier(chemin,
                      "  12\r\n-7\t$1F 0x10 +5\r\n 1.26166666666666E+0002  \r\n-3.75e1\r\n"
                      "3 reste ignor\xE9\r\n  9  h 5\r\n2147483647 -2147483648\r\n");
        LecteurTexte l(chemin);
        QCOMPARE(l.LireEntier(), 12);
        QCOMPARE(l.LireEntier(), -7);
        QCOMPARE(l.LireEntier(), 31);
        QCOMPARE(l.LireEntier(), 16);
        QCOMPARE(l.LireEntier(), 5);
        QCOMPARE(Binaire(l.LireReel()), Binaire(126.166666666666));
        QCOMPARE(Binaire(l.LireReel()), Binaire(-37.5));
        // The day file's pattern: a number, then the rest of its line skipped.
        QCOMPARE(l.LireEntier(), 3);
        // Skips the words after 3, so the next line is read whole, leading spaces included.
        l.PasserLigne();
        QCOMPARE(l.LireLigne(), QStringLiteral("  9  h 5"));
        QCOMPARE(l.LireEntier(), 2147483647);
        QCOMPARE(l.LireEntier(), std::numeric_limits<int>::min());
        // End of file: 0, without error.
        QCOMPARE(l.LireEntier(), 0);
        QCOMPARE(l.LireReel(), 0.0);
        // Skipping a line at the end of the file is harmless too.
        l.PasserLigne();
        QCOMPARE(l.LireEntier(), 0);
        l.Fermer();

        // 0x1A right after a token ends both the token and the file: 12 is read, 34 never is.
        EcrireFichier(chemin,
                      "12\x1A"
                      "34\r\n");
        LecteurTexte z(chemin);
        QCOMPARE(z.LireEntier(), 12);
        QCOMPARE(z.LireEntier(), 0);
    }

    void jetonIncorrect_data()
    {
        // Each row fails with code 106: letters stuck to digits, a decimal or out-of-range value
        // read as an integer, a comma, a second point, or 9h05 read as a real.
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("reel");

        QTest::newRow("mot") << QByteArray("abc\r\n") << false;
        QTest::newRow("décimal pour un entier") << QByteArray("1.5\r\n") << false;
        QTest::newRow("lettres collées") << QByteArray("12abc 4\r\n") << false;
        QTest::newRow("hors limites") << QByteArray("2147483648\r\n") << false;
        QTest::newRow("virgule") << QByteArray("1,5\r\n") << true;
        QTest::newRow("deux points") << QByteArray("1.5.2\r\n") << true;
        QTest::newRow("heure") << QByteArray("9h05\r\n") << true;
    }

    void jetonIncorrect()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(bool, reel);

        // A valid number first: the error comes at the bad token, not before.
        const QString chemin = Chemin(QStringLiteral("f.txt"));
        EcrireFichier(chemin, "  8 " + contenu);
        LecteurTexte l(chemin);
        QCOMPARE(l.LireEntier(), 8);
        try {
            if (reel)
                l.LireReel();
            else
                l.LireEntier();
            QFAIL("no error raised");
        } catch (const ErreurES &e) {
            QCOMPARE(e.code(), 106);
            QCOMPARE(e.message(), QStringLiteral("Saisie numérique incorrecte"));
        }
    }

    void ouvertureLecture_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("code");

        QTest::newRow("fichier absent") << "absent" << 2;
        QTest::newRow("dossier absent") << "absent/Prix" << 3;
        QTest::newRow("fichier pris pour un dossier") << "fichier/Prix" << 3;
        QTest::newRow("dossier") << "rep" << 5;
    }

    void ouvertureLecture()
    {
        QFETCH(QString, nom);
        QFETCH(int, code);

        // Both the folder and the file exist for every row, so only the opened name differs.
        QVERIFY(QDir(m_dossier->path()).mkdir(QStringLiteral("rep")));
        EcrireFichier(Chemin(QStringLiteral("fichier")), "x");
        // Only the constructor runs, so the error must come from opening.
        QCOMPARE(CodeES([&] { LecteurTexte l(Chemin(nom)); }), code);
    }

    void nomIncorrect()
    {
        // A NUL would cut the name short and name another file.
        QVERIFY(QDir::setCurrent(m_dossier->path()));
        EcrireFichier(QStringLiteral("Prix"), "150\r\n");
        const QString tronque = QStringLiteral("Prix") + QChar(0) + QStringLiteral("x");
        // An empty name and a name with an embedded NUL both give NomIncorrect. The writer accepts
        // the name and the lines and fails only at Valider.
        for (const QString &nom : {QString(), tronque}) {
            QCOMPARE(CodeES([&] { LecteurTexte l(nom); }), int(ErreurES::NomIncorrect));
            EcrivainTexte w(nom);
            w.EcrireLigne(u"200");
            QCOMPARE(CodeES([&] { w.Valider(); }), int(ErreurES::NomIncorrect));
        }
        // Prix keeps its old content and no other file appears, so neither name reached the disk.
        QCOMPARE(LireFichier(QStringLiteral("Prix")), QByteArray("150\r\n"));
        QCOMPARE(Contenu(m_dossier->path()), QStringList{"Prix"});
    }

    void lectureRelative()
    {
        // A relative name resolves against the current working directory.
        QVERIFY(QDir::setCurrent(m_dossier->path()));
        EcrireFichier(QStringLiteral("Prix"), "150\r\n");
        LecteurTexte l(QStringLiteral("Prix"));
        QCOMPARE(l.LireLigne(), QStringLiteral("150"));
    }

    void panneLecture_data()
    {
        QTest::addColumn<Etape>("etape");
        QTest::newRow("ouverture") << Etape::Ouverture;
        QTest::newRow("lecture") << Etape::Lecture;
        QTest::newRow("fermeture") << Etape::Fermeture;
    }

    void panneLecture()
    {
        QFETCH(Etape, etape);

        const QString chemin = Chemin(QStringLiteral("f.txt"));
        EcrireFichier(chemin, "150\r\n120\r\n");
        QString vu;
        // The hook fails only the chosen step, with EIO, and records the name it was given, which
        // must be the full path passed to the reader.
        Pannes::Definir([&](Etape e, const QString &nom) {
            if (e != etape)
                return 0;
            vu = nom;
            return EIO;
        });
        const int avant = DescripteursOuverts();
        QString message;
        // Fermer is called explicitly so the closing step can fail; when an earlier step fails,
        // the reader is destroyed during unwinding and must still release its descriptor.
        try {
            LecteurTexte l(chemin);
            l.LireLigne();
            l.Fermer();
        } catch (const ErreurES &e) {
            message = e.message();
        }
        // EIO arrives shifted by 1000, as codesErrno checks.
        QCOMPARE(message, QStringLiteral("Erreur E/S %1").arg(EIO + 1000));
        QCOMPARE(vu, chemin);
        // The file is closed once the error has left.
        QCOMPARE(DescripteursOuverts(), avant);
    }

    // ------------------------------------------------------------ writing

    void ecriture()
    {
        const QString chemin = Chemin(QStringLiteral("Bil-5-3-2004.txt"));
        EcrireFichier(chemin, "ancien contenu plus long\r\n");
        // The mode is set first so the test can check that replacing the file keeps its permission
        // bits.
        QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), 0640), 0);

        EcrivainTexte w(chemin);
        w.EcrireLigne(u"2");
        w.EcrireLigne(u" 1.26166666666666E+0002");
        w.EcrireLigne(u"");
        w.EcrireLigne(u"  9  h 5  mn 3  s");
        w.EcrireLigne(u"Abonné");
        // Nothing reaches the disk before Valider.
        QCOMPARE(LireFichier(chemin), QByteArray("ancien contenu plus long\r\n"));
        w.Valider();

        // Lines end with CR LF and are stored in Windows-1252, so é becomes the byte 0xE9; the
        // longer old content is gone entirely.
        QCOMPARE(LireFichier(chemin),
                 QByteArray("2\r\n 1.26166666666666E+0002\r\n\r\n  9  h 5  mn 3  s\r\nAbonn\xE9\r\n"));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(chemin).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        // Only the target remains, so no temporary file is left beside it.
        QCOMPARE(Contenu(m_dossier->path()), QStringList{"Bil-5-3-2004.txt"});

        // Relative name, new file, no line: an empty file in the working folder.
        QVERIFY(QDir::setCurrent(m_dossier->path()));
        // With no line written, Valider still creates the file, empty.
        EcrivainTexte vide(QStringLiteral("Prix"));
        vide.Valider();
        QCOMPARE(LireFichier(Chemin(QStringLiteral("Prix"))), QByteArray());
    }

    void ecriturePanne_data()
    {
        QTest::addColumn<Etape>("etape");
        QTest::addColumn<bool>("existant");

        // Each of the five steps of a save fails once with an earlier file present and once
        // without.
        const std::pair<const char *, Etape> etapes[] = {
            {"ouverture", Etape::Ouverture},
            {"écriture", Etape::Ecriture},
            {"synchronisation", Etape::Synchronisation},
            {"fermeture", Etape::Fermeture},
            {"renommage", Etape::Renommage},
        };
        for (const auto &[nom, etape] : etapes) {
            QTest::addRow("%s, fichier existant", nom) << etape << true;
            QTest::addRow("%s, nouveau fichier", nom) << etape << false;
        }
    }

    void ecriturePanne()
    {
        QFETCH(Etape, etape);
        QFETCH(bool, existant);

        const QString chemin = Chemin(QStringLiteral("Prix"));
        const QByteArray ancien("150\r\n120\r\n100\r\n");
        if (existant)
            EcrireFichier(chemin, ancien);

        bool injecte = false;
        // The hook fires only when the step names the target path; injecte being true afterwards
        // shows the chosen step reports that name.
        Pannes::Definir([&](Etape e, const QString &nom) {
            if (e != etape || nom != chemin)
                return 0;
            injecte = true;
            // ENOSPC must reach the caller as DisquePlein, code 101.
            return ENOSPC;
        });
        const int avant = DescripteursOuverts();
        {
            EcrivainTexte w(chemin);
            w.EcrireLigne(u"200");
            w.EcrireLigne(u"180");
            w.EcrireLigne(u"160");
            QCOMPARE(CodeES([&] { w.Valider(); }), int(ErreurES::DisquePlein));
        }
        QVERIFY(injecte);
        QCOMPARE(DescripteursOuverts(), avant);
        // The previous complete file, and nothing else, is left.
        QCOMPARE(LireFichier(chemin), existant ? ancien : QByteArray("<absent>"));
        QCOMPARE(Contenu(m_dossier->path()), existant ? QStringList{"Prix"} : QStringList{});

        // Once the fault is gone the same write goes through.
        Pannes::Retirer();
        EcrivainTexte w(chemin);
        w.EcrireLigne(u"200");
        w.Valider();
        QCOMPARE(LireFichier(chemin), QByteArray("200\r\n"));
    }

    // A temporary file left by an interrupted save goes with the next save of
    // that name; nothing else is touched.
    void restesRetires()
    {
        const QString chemin = Chemin(QStringLiteral("Prix"));
        // Of the three dot-prefixed leftovers, only .Prix.a1B2c3 must go when Prix is saved;
        // .Prix.garde and .Autre.a1B2c3 stay, so removal depends on both the name and the form of
        // the suffix.
        EcrireFichier(Chemin(QStringLiteral(".Prix.a1B2c3")), "1");
        EcrireFichier(Chemin(QStringLiteral(".Prix.garde")), "2");
        EcrireFichier(Chemin(QStringLiteral(".Autre.a1B2c3")), "3");
        EcrivainTexte w(chemin);
        w.EcrireLigne(u"150");
        w.Valider();
        QCOMPARE(Contenu(m_dossier->path()), (QStringList{".Autre.a1B2c3", ".Prix.garde", "Prix"}));
    }

    void ecritureRefusee()
    {
        // A directory named like the file.
        QVERIFY(QDir(m_dossier->path()).mkdir(QStringLiteral("Prix")));
        EcrivainTexte w(Chemin(QStringLiteral("Prix")));
        w.EcrireLigne(u"150");
        // A folder in the way gives AccesRefuse, code 5, and stays a folder with nothing beside
        // it.
        QCOMPARE(CodeES([&] { w.Valider(); }), int(ErreurES::AccesRefuse));
        QVERIFY(QFileInfo(Chemin(QStringLiteral("Prix"))).isDir());
        QCOMPARE(Contenu(m_dossier->path()), QStringList{"Prix"});

        // A missing folder.
        EcrivainTexte w2(Chemin(QStringLiteral("absent/Prix")));
        // A path through a missing folder gives NomIncorrect, code 3, at Valider.
        QCOMPARE(CodeES([&] { w2.Valider(); }), int(ErreurES::NomIncorrect));
    }

    void ecritureLectureSeule()
    {
        // The folder is open to everyone; only the file is read-only.
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0777), 0);
        const QString chemin = Chemin(QStringLiteral("Prix"));
        EcrireFichier(chemin, "150\r\n");
        QCOMPARE(::chmod(QFile::encodeName(chemin).constData(), 0444), 0);

        // Root writes anything: the write is tried by an unprivileged child.
        auto lancer = [&](const QString &cible, QByteArray &sortie) {
            // The child is this binary in its --ecrire mode; -2 marks a child that could not be
            // started.
            const ResultatEnfant enfant = LancerSansPrivileges(m_dossier->path(), {QStringLiteral("--ecrire"), cible});
            sortie = enfant.sortie.toUtf8();
            return enfant.lance ? enfant.code : -2;
        };
        // The child can write in that folder...
        QByteArray sortie;
        // A first write under a new name proves the child can write in the folder, so the later
        // refusal comes from the file's mode alone.
        const int premier = lancer(Chemin(QStringLiteral("Nouveau")), sortie);
        if (premier == -2)
            QSKIP("setpriv is needed to drop root's rights");
        QCOMPARE(premier, 0);
        QCOMPARE(LireFichier(Chemin(QStringLiteral("Nouveau"))), QByteArray("nouveau\r\n"));

        // ...but not replace the read-only file.
        QCOMPARE(lancer(chemin, sortie), int(ErreurES::AccesRefuse));
        QCOMPARE(QString::fromUtf8(sortie), QStringLiteral("Accès au fichier refusé"));
        QCOMPARE(LireFichier(chemin), QByteArray("150\r\n"));
        QCOMPARE(Contenu(m_dossier->path()), (QStringList{"Nouveau", "Prix"}));
    }

    // -------------------------------------------------------------- clock

    void horloge()
    {
        const QDateTime instant(QDate(2004, 3, 5), QTime(23, 59, 30));
        // Fixer freezes the clock at an instant and Avancer moves it by seconds: 23:59:30 plus 45
        // seconds crosses midnight to 00:00:15 of the next day. Reelle returns to the system
        // clock, checked to within 2 seconds.
        Horloge::Fixer(instant);
        QCOMPARE(Horloge::Maintenant(), instant);
        Horloge::Avancer(45);
        QCOMPARE(Horloge::Maintenant(), QDateTime(QDate(2004, 3, 6), QTime(0, 0, 15)));
        Horloge::Reelle();
        QVERIFY(std::abs(Horloge::Maintenant().secsTo(QDateTime::currentDateTime())) <= 2);
    }
};

int main(int argc, char **argv)
{
    // Checked before QCoreApplication and qExec so the helper child performs only its write and
    // never runs the tests; any other arguments go to Qt Test.
    if (argc == 3 && std::strcmp(argv[1], "--ecrire") == 0)
        return ModeEcriture(argv[2]);
    QCoreApplication app(argc, argv);
    TestRuntime test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestRuntime.moc"
