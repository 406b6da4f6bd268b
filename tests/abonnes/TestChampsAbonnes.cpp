/*
 * Tests the subscriber field conversions: `ValeurSaisie` turns typed text into a typed `QVariant`
 * or throws `ErreurConversion`, `TexteValeur` renders a value for display, `VersStockage` and
 * `DepuisStockage` move values to and from storage, and `ValeurPropre` keeps only a value of the
 * field's own type. Each data-driven slot sets `QLocale::setDefault` from its row before calling,
 * so parsing and display follow that locale. `cleanup` puts the C locale back after each test.
 * `heureRelueCommeAffichee` ties display to input: every time shown in six locales must read back
 * to the same `QTime`.
 */
#include "abonnes/ChampsAbonnes.h"
#include "runtime/Erreur.h"

#include <QLocale>
#include <QTime>
#include <QtTest>

#include <optional>

// Reading what the operator types into a subscriber field, and showing a
// stored value, in the locale of the system.
class TestChampsAbonnes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale is process-wide. Without this reset, an fr_FR or en_US row would change
    // how the next test parses and formats.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void saisieAcceptee_data();
    void saisieAcceptee();
    void saisieRefusee_data();
    void saisieRefusee();
    void affichage_data();
    void affichage();
    void heureRelueCommeAffichee_data();
    void heureRelueCommeAffichee();
    void stockage();
    void valeurPropre_data();
    void valeurPropre();
};

namespace {

// Field numbers as the conversion functions take them. Only these five are exercised. Code is a
// 16-bit integer, Nom is text of at most 20 characters, TempsLoue is a time, and the two sums are
// doubles.
enum Champ { Code = 0, Nom = 1, TempsLoue = 3, SommeVersee = 4, SommeRestante = 8 };

} // namespace

// The valeur column holds the expected typed result. A null `QVariant` means the field is read as
// empty rather than refused.
void TestChampsAbonnes::saisieAcceptee_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("champ");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QVariant>("valeur");

    QTest::newRow("code") << "C" << int(Code) << "12" << QVariant(12);
    QTest::newRow("code blancs en tête, signe") << "C" << int(Code) << "  -7" << QVariant(-7);
    // A leading '$' makes the code read as hexadecimal, so "$10" gives 16.
    QTest::newRow("code hexadécimal") << "C" << int(Code) << "$10" << QVariant(16);
    // Both bounds of the 16-bit range are accepted. The refused rows test one step past each
    // bound.
    QTest::newRow("code plus petit") << "C" << int(Code) << "-32768" << QVariant(-32768);
    QTest::newRow("code plus grand") << "C" << int(Code) << "32767" << QVariant(32767);
    // Empty text gives a null value, not zero and not an error.
    QTest::newRow("code vide: champ vide") << "C" << int(Code) << "" << QVariant();
    QTest::newRow("nom") << "C" << int(Nom) << "Benali" << QVariant(QStringLiteral("Benali"));
    QTest::newRow("nom vide") << "C" << int(Nom) << "" << QVariant();
    // Exactly 20 characters passes; the 21-character row in saisieRefusee is refused.
    QTest::newRow("nom de 20") << "C" << int(Nom) << "Abcdefghijklmnopqrst"
                               << QVariant(QStringLiteral("Abcdefghijklmnopqrst"));
    QTest::newRow("somme") << "C" << int(SommeVersee) << "1500.5" << QVariant(1500.5);
    // Exponent notation is accepted for sums, and the result is always a double (-2500.0 here, not
    // an integer).
    QTest::newRow("somme exposant") << "C" << int(SommeVersee) << "-2.5E3" << QVariant(-2500.0);
    // Sums tolerate blanks on both sides. Codes tolerate only leading blanks: "12 " is refused
    // below.
    QTest::newRow("somme blancs autour") << "C" << int(SommeRestante) << " 7 " << QVariant(7.0);
    QTest::newRow("somme sans partie entière") << "C" << int(SommeVersee) << ".25" << QVariant(0.25);
    // Under fr_FR the comma is the decimal separator, and the "point en fr" row shows that the C
    // point is then refused.
    QTest::newRow("somme virgule") << "fr_FR" << int(SommeVersee) << "1500,5" << QVariant(1500.5);
    QTest::newRow("heure complète") << "C" << int(TempsLoue) << "08:05:03" << QVariant(QTime(8, 5, 3));
    QTest::newRow("heure sans zéros") << "C" << int(TempsLoue) << "8:5:3" << QVariant(QTime(8, 5, 3));
    // Missing parts of a time default to zero: "1:30" is 01:30:00, and "23" alone is 23:00:00.
    QTest::newRow("heures et minutes") << "C" << int(TempsLoue) << "1:30" << QVariant(QTime(1, 30));
    QTest::newRow("heures seules") << "C" << int(TempsLoue) << "23" << QVariant(QTime(23, 0));
    QTest::newRow("heure fr") << "fr_FR" << int(TempsLoue) << "23:59:59" << QVariant(QTime(23, 59, 59));
    // en_US accepts the 12-hour form with AM/PM, where "12:00:00 AM" is midnight, and also plain
    // 24-hour input.
    QTest::newRow("heure PM") << "en_US" << int(TempsLoue) << "8:05:03 PM" << QVariant(QTime(20, 5, 3));
    QTest::newRow("minuit AM") << "en_US" << int(TempsLoue) << "12:00:00 AM" << QVariant(QTime(0, 0));
    QTest::newRow("heure 24 h en_US") << "en_US" << int(TempsLoue) << "20:05" << QVariant(QTime(20, 5));
    // Separators follow the locale: dots in fi_FI, words in fr_CA. The fi_FI row with colons in
    // saisieRefusee shows that another locale's separator is refused.
    QTest::newRow("séparateur point") << "fi_FI" << int(TempsLoue) << "8.05.03" << QVariant(QTime(8, 5, 3));
    QTest::newRow("séparateurs en mots") << "fr_CA" << int(TempsLoue) << "8 h 05 min 03 s" << QVariant(QTime(8, 5, 3));
}

void TestChampsAbonnes::saisieAcceptee()
{
    QFETCH(QString, locale);
    QFETCH(int, champ);
    QFETCH(QString, texte);
    QFETCH(QVariant, valeur);
    QLocale::setDefault(QLocale(locale));
    const QVariant lue = ValeurSaisie(champ, texte);
    // Nullness is compared first so that an empty result and an empty expectation agree before
    // types are looked at.
    QCOMPARE(lue.isNull(), valeur.isNull());
    // When the row expects null, lue's type is compared with itself, so the check is skipped.
    // Otherwise the type must match exactly, so " 7 " in a sum must come back as the double 7.0.
    QCOMPARE(lue.metaType(), valeur.isNull() ? lue.metaType() : valeur.metaType());
    QCOMPARE(lue, valeur);
}

void TestChampsAbonnes::saisieRefusee_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("champ");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("message");

    // Message templates shared by the rows. %1 receives the typed text in quotes, except the
    // bounds message, which receives the number without quotes.
    const QString entier = QStringLiteral("'%1' n'est pas une valeur entière correcte pour le champ 'Code'");
    const QString bornes = QStringLiteral("%1 n'est pas une valeur correcte pour le champ 'Code'. Les valeurs doivent "
                                          "être comprises entre -32768 et 32767");
    const QString flottant =
        QStringLiteral("'%1' n'est pas une valeur flottante correcte pour le champ 'Somme versée (DA)'");
    const QString heure = QStringLiteral("'%1' n'est pas une heure correcte");

    QTest::newRow("mot pour le code") << "C" << int(Code) << "abc" << entier.arg("abc");
    QTest::newRow("code décimal") << "C" << int(Code) << "1.5" << entier.arg("1.5");
    QTest::newRow("code blanc en queue") << "C" << int(Code) << "12 " << entier.arg("12 ");
    // Text that reads as an integer but lies outside -32768..32767 gets the bounds message. Text
    // too large even for 32 bits gets the format message instead, as the next row expects.
    QTest::newRow("code trop grand") << "C" << int(Code) << "40000" << bornes.arg(40000);
    QTest::newRow("code trop petit") << "C" << int(Code) << "-32769" << bornes.arg(-32769);
    QTest::newRow("code hors 32 bits") << "C" << int(Code) << "99999999999" << entier.arg("99999999999");
    // A comma is never taken as a thousands separator. "1,2,3" fails in both locales, and "1,500"
    // fails in C.
    QTest::newRow("trois parts") << "C" << int(SommeVersee) << "1,2,3" << flottant.arg("1,2,3");
    QTest::newRow("trois parts fr") << "fr_FR" << int(SommeVersee) << "1,2,3" << flottant.arg("1,2,3");
    QTest::newRow("point en fr") << "fr_FR" << int(SommeVersee) << "1.5" << flottant.arg("1.5");
    QTest::newRow("groupes de milliers") << "C" << int(SommeVersee) << "1,500" << flottant.arg("1,500");
    // A value that overflows the double range is refused rather than kept as infinity.
    QTest::newRow("trop grand") << "C" << int(SommeVersee) << "1e999" << flottant.arg("1e999");
    QTest::newRow("signe seul") << "C" << int(SommeVersee) << "-" << flottant.arg("-");
    QTest::newRow("exposant sans chiffre") << "C" << int(SommeVersee) << "2e" << flottant.arg("2e");
    // Hours and minutes beyond their ranges fail with the same general time message as plain words
    // do.
    QTest::newRow("heure hors bornes") << "C" << int(TempsLoue) << "25:99:00" << heure.arg("25:99:00");
    QTest::newRow("minutes 60") << "C" << int(TempsLoue) << "12:60:00" << heure.arg("12:60:00");
    QTest::newRow("séparateur sans minutes") << "C" << int(TempsLoue) << "8:" << heure.arg("8:");
    QTest::newRow("mot pour l'heure") << "C" << int(TempsLoue) << "midi" << heure.arg("midi");
    // 12-hour input with an hour past 12 is refused.
    QTest::newRow("13 PM") << "en_US" << int(TempsLoue) << "13:00:00 PM" << heure.arg("13:00:00 PM");
    QTest::newRow("séparateur d'une autre langue") << "fi_FI" << int(TempsLoue) << "8:05:03" << heure.arg("8:05:03");
    // Never cut: only a name stored longer can reach this, and it must fit.
    QTest::newRow("nom de 21") << "C" << int(Nom) << "Abcdefghijklmnopqrstu"
                               << "'Abcdefghijklmnopqrstu' dépasse les 20 caractères du champ 'Nom'";
}

void TestChampsAbonnes::saisieRefusee()
{
    QFETCH(QString, locale);
    QFETCH(int, champ);
    QFETCH(QString, texte);
    QFETCH(QString, message);
    QLocale::setDefault(QLocale(locale));
    // `ValeurSaisie` must throw `ErreurConversion`. A normal return reaches `QFAIL`, and an
    // exception of another type is not caught here.
    try {
        ValeurSaisie(champ, texte);
        QFAIL("accepted");
    } catch (const ErreurConversion &erreur) {
        QCOMPARE(erreur.message(), message);
    }
}

void TestChampsAbonnes::affichage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("champ");
    QTest::addColumn<QVariant>("valeur");
    QTest::addColumn<QString>("texte");

    // A null value displays as empty text, whatever the field.
    QTest::newRow("vide") << "C" << int(SommeVersee) << QVariant() << "";
    QTest::newRow("code") << "C" << int(Code) << QVariant(-12) << "-12";
    QTest::newRow("somme") << "C" << int(SommeVersee) << QVariant(1234.5) << "1234.5";
    // A whole double drops its decimal part: 750.0 displays as "750".
    QTest::newRow("somme entière") << "C" << int(SommeVersee) << QVariant(750.0) << "750";
    // fr_FR display uses the decimal comma without grouping, so the text can be typed back: input
    // refuses thousands separators.
    QTest::newRow("somme fr, sans séparateur de milliers")
        << "fr_FR" << int(SommeVersee) << QVariant(1234.5) << "1234,5";
    // Display is rounded, so 0.1 + 0.2, which is not exactly 0.3 as a double, shows as "0.3".
    QTest::newRow("15 chiffres") << "C" << int(SommeVersee) << QVariant(0.1 + 0.2) << "0.3";
    // Negative zero displays without a sign.
    QTest::newRow("zéro négatif") << "C" << int(SommeVersee) << QVariant(-0.0) << "0";
    // The C locale shows a zero-padded 24-hour time; en_US shows the 12-hour form with PM.
    QTest::newRow("heure") << "C" << int(TempsLoue) << QVariant(QTime(8, 5, 3)) << "08:05:03";
    QTest::newRow("heure en_US") << "en_US" << int(TempsLoue) << QVariant(QTime(20, 5, 3)) << "8:05:03 PM";
    // A value whose type is not the field's type is shown through its own text rather than
    // dropped.
    QTest::newRow("valeur d'un autre type gardée") << "C" << int(TempsLoue) << QVariant(QStringLiteral("?")) << "?";
}

void TestChampsAbonnes::affichage()
{
    QFETCH(QString, locale);
    QFETCH(int, champ);
    QFETCH(QVariant, valeur);
    QFETCH(QString, texte);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TexteValeur(champ, valeur), texte);
}

void TestChampsAbonnes::heureRelueCommeAffichee_data()
{
    QTest::addColumn<QString>("locale");
    // de_DE has no input row of its own; it is covered only by this round trip.
    for (const char *nom : {"C", "fr_FR", "en_US", "fi_FI", "fr_CA", "de_DE"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

// What the grid shows can be typed back as it stands.
void TestChampsAbonnes::heureRelueCommeAffichee()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // Midnight, single-digit parts, noon (the 12-hour turning point) and the last second of the
    // day.
    for (const QTime heure : {QTime(0, 0, 0), QTime(9, 7, 5), QTime(12, 30, 0), QTime(23, 59, 59)}) {
        const QString texte = TexteValeur(TempsLoue, heure);
        // Guards against a locale's display format bringing a time-zone name into the grid text,
        // which input would not read back.
        QVERIFY2(!texte.contains(QStringLiteral("UTC")), qPrintable(texte));
        QCOMPARE(ValeurSaisie(TempsLoue, texte), QVariant(heure));
    }
    // The same round trip for a sum in each locale: 1234.5 is displayed, then read back.
    QCOMPARE(ValeurSaisie(SommeVersee, TexteValeur(SommeVersee, 1234.5)), QVariant(1234.5));
}

void TestChampsAbonnes::stockage()
{
    // Times are kept as "HH:mm:ss" text, whatever the locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Storage text is "HH:mm:ss" even under en_US, not "8:05:03 PM".
    QCOMPARE(VersStockage(TempsLoue, QTime(20, 5, 3)), QVariant(QStringLiteral("20:05:03")));
    QCOMPARE(DepuisStockage(TempsLoue, QStringLiteral("20:05:03")), QVariant(QTime(20, 5, 3)));
    // A stored integer comes back as a double for a sum field and as an int for Code.
    QCOMPARE(DepuisStockage(SommeVersee, qlonglong(100)), QVariant(100.0));
    QCOMPARE(DepuisStockage(Code, qlonglong(7)), QVariant(7));
    // What does not read as its field's type is kept, not lost.
    QCOMPARE(DepuisStockage(TempsLoue, QStringLiteral("demain")), QVariant(QStringLiteral("demain")));
    // 70000 is outside Code's range, yet it passes through both ways as a qlonglong instead of
    // being lost or narrowed.
    QCOMPARE(DepuisStockage(Code, qlonglong(70000)), QVariant(qlonglong(70000)));
    QCOMPARE(VersStockage(Code, QVariant(qlonglong(70000))), QVariant(qlonglong(70000)));
    // A typed but null `QString` reads back as null.
    QVERIFY(DepuisStockage(Nom, QVariant(QMetaType::fromType<QString>())).isNull());
}

// What a field keeps of a value handed to the register: its own type only.
void TestChampsAbonnes::valeurPropre_data()
{
    // gardee says whether `ValeurPropre` returns a value at all; propre is the value it must
    // return.
    QTest::addColumn<int>("champ");
    QTest::addColumn<QVariant>("valeur");
    QTest::addColumn<bool>("gardee");
    QTest::addColumn<QVariant>("propre");

    const QString vingtEtUn = QStringLiteral("Abcdefghijklmnopqrstu");
    QTest::newRow("code") << int(Code) << QVariant(12) << true << QVariant(12);
    // A 64-bit integer inside the bounds is narrowed to int.
    QTest::newRow("code 64 bits dans les bornes")
        << int(Code) << QVariant(qlonglong(-32768)) << true << QVariant(-32768);
    // 32768, one past the upper bound, is refused rather than clamped.
    QTest::newRow("code trop grand") << int(Code) << QVariant(32768) << false << QVariant();
    QTest::newRow("code en texte") << int(Code) << QVariant(QStringLiteral("12")) << false << QVariant();
    // A null value is kept as null, so the optional holds a value.
    QTest::newRow("vide") << int(Code) << QVariant() << true << QVariant();
    // Unlike typed input, which refuses 21 characters, a name handed over here is cut to its first
    // 20.
    QTest::newRow("nom coupé à 20") << int(Nom) << QVariant(vingtEtUn) << true << QVariant(vingtEtUn.left(20));
    QTest::newRow("nom en nombre") << int(Nom) << QVariant(7) << false << QVariant();
    QTest::newRow("heure") << int(TempsLoue) << QVariant(QTime(1, 30)) << true << QVariant(QTime(1, 30));
    // `QTime(25, 0)` is an invalid time and is refused.
    QTest::newRow("heure invalide") << int(TempsLoue) << QVariant(QTime(25, 0)) << false << QVariant();
    QTest::newRow("heure en texte") << int(TempsLoue) << QVariant(QStringLiteral("01:30:00")) << false << QVariant();
    QTest::newRow("somme") << int(SommeVersee) << QVariant(1500.5) << true << QVariant(1500.5);
    // Infinity is refused for a sum.
    QTest::newRow("somme infinie") << int(SommeVersee) << QVariant(qInf()) << false << QVariant();
    // The int 100 is refused for a sum, because only a double is kept. `DepuisStockage`, by
    // contrast, converts integers.
    QTest::newRow("somme entière") << int(SommeVersee) << QVariant(100) << false << QVariant();
}

void TestChampsAbonnes::valeurPropre()
{
    QFETCH(int, champ);
    QFETCH(QVariant, valeur);
    QFETCH(bool, gardee);
    QFETCH(QVariant, propre);
    const std::optional<QVariant> lue = ValeurPropre(champ, valeur);
    QCOMPARE(lue.has_value(), gardee);
    // A row that expects refusal stops after the `has_value` check.
    if (!gardee)
        return;
    QCOMPARE(lue->isNull(), propre.isNull());
    // Type and value are compared only when something non-null is expected.
    if (!propre.isNull()) {
        QCOMPARE(lue->metaType(), propre.metaType());
        QCOMPARE(*lue, propre);
    }
}

// Runs with a `QCoreApplication`; these tests need no widgets.
QTEST_GUILESS_MAIN(TestChampsAbonnes)
#include "TestChampsAbonnes.moc"
