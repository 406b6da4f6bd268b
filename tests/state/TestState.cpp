/*
 * Checks the day-state helpers: time and duration texts, reading the clock, money text under two
 * locales, and resetting the shared day state. Every slot runs between init and cleanup, which set
 * the default locale back to C, return Horloge to the real clock and reset the state. A locale,
 * fixed time or edited state from one slot therefore never reaches the next. Data-driven slots
 * pair a _data table with a slot that fetches each row by column name.
 */
#include "runtime/Horloge.h"
#include "state/EtatJournee.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <QLocale>
#include <QTest>

#include <limits>

class TestState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Forces the C locale so the first half of monnaie sees '.' as the separator whatever the
    // machine's locale.
    void init() { QLocale::setDefault(QLocale::c()); }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        // Undoes the Horloge::Fixer of lireHeure so later slots read the real time.
        Horloge::Reelle();
        ReinitialiserEtat();
    }

    void texteHeure_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("secondes");

        // TexteHeure puts two spaces before each unit and pads no number, and SecondesJour is
        // h*3600+m*60+s: 9*3600+5*60+3 = 32703.
        QTest::newRow("9:05:03") << 9 << 5 << 3 << "9  h 5  mn 3  s" << 32703;
        QTest::newRow("14:30:00") << 14 << 30 << 0 << "14  h 30  mn 0  s" << 52200;
        QTest::newRow("minuit") << 0 << 0 << 0 << "0  h 0  mn 0  s" << 0;
        // Last second of a day: 86399, one short of 24 h.
        QTest::newRow("dernière seconde") << 23 << 59 << 59 << "23  h 59  mn 59  s" << 24 * 3600 - 1;
    }

    void texteHeure()
    {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(QString, texte);
        QFETCH(int, secondes);

        QCOMPARE(TexteHeure(h, m, s), texte);
        QCOMPARE(SecondesJour(h, m, s), secondes);
    }

    void lireHeure()
    {
        // One reading, milliseconds dropped.
        Horloge::Fixer(QDateTime(QDate(2004, 3, 5), QTime(10, 20, 45, 999)));
        const Instant t = LireHeure();
        QCOMPARE(t.h, 10);
        QCOMPARE(t.m, 20);
        QCOMPARE(t.s, 45);
    }

    void minutesDuree_data()
    {
        QTest::addColumn<int>("secondes");
        QTest::addColumn<int>("minutes");

        // MinutesDuree rounds seconds/60 to the nearest minute with halves going to the even
        // result: 30 s is 0.5 and gives 0, 90 s is 1.5 and gives 2, 150 s is 2.5 and gives 2,
        // while 31 and 151 go up.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("29") << 29 << 0;
        QTest::newRow("30") << 30 << 0;
        QTest::newRow("31") << 31 << 1;
        QTest::newRow("89") << 89 << 1;
        QTest::newRow("90") << 90 << 2;
        QTest::newRow("150") << 150 << 2;
        QTest::newRow("151") << 151 << 3;
        // Negative durations round the same way, mirrored around zero.
        QTest::newRow("-30") << -30 << 0;
        QTest::newRow("-90") << -90 << -2;
        QTest::newRow("-150") << -150 << -2;
    }

    void minutesDuree()
    {
        QFETCH(int, secondes);
        QFETCH(int, minutes);
        QCOMPARE(MinutesDuree(secondes), minutes);
    }

    void heuresMinutes_data()
    {
        QTest::addColumn<int>("secondes");
        QTest::addColumn<int>("heures");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("texte");

        // Hours are truncated toward zero and minutes are the remainder rounded half to even, with
        // no carry: 3599 s leaves 59.98 min, shown as 0 h 60 mn rather than 1 h 0 mn.
        // TexteHeuresMinutes uses single spaces, unlike TexteHeure.
        QTest::newRow("0") << 0 << 0 << 0 << "0 h 0 mn";
        QTest::newRow("3599") << 3599 << 0 << 60 << "0 h 60 mn";
        QTest::newRow("5430") << 5430 << 1 << 30 << "1 h 30 mn";
        // 5490 s is 1 h and 1890 s, that is 31.5 min, rounded to the even 32; 5430 s leaves 30.5
        // and gives 30.
        QTest::newRow("5490") << 5490 << 1 << 32 << "1 h 32 mn";
        // Both parts carry the sign: -4000 s is -1 h and -400 s, -6.67 min, rounded to -7.
        QTest::newRow("-4000") << -4000 << -1 << -7 << "-1 h -7 mn";
        QTest::newRow("-68400") << -68400 << -19 << 0 << "-19 h 0 mn";
        QTest::newRow("3570") << 3570 << 0 << 60 << "0 h 60 mn";
        QTest::newRow("3600") << 3600 << 1 << 0 << "1 h 0 mn";
        QTest::newRow("-100") << -100 << 0 << -2 << "0 h -2 mn";
        QTest::newRow("9000") << 9000 << 2 << 30 << "2 h 30 mn";
        // INT_MIN has no positive counterpart in int; it splits into -596523 h and -848 s, -14.13
        // min, giving -14.
        QTest::newRow("minimum") << std::numeric_limits<int>::min() << -596523 << -14 << "-596523 h -14 mn";
    }

    void heuresMinutes()
    {
        QFETCH(int, secondes);
        QFETCH(int, heures);
        QFETCH(int, minutes);
        QFETCH(QString, texte);

        const HeuresMin hm = HeuresMinutes(secondes);
        QCOMPARE(hm.heures, heures);
        QCOMPARE(hm.minutes, minutes);
        QCOMPARE(TexteHeuresMinutes(secondes), texte);
    }

    void monnaie_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("virgule");

        // TexteMonnaie always shows two decimals; each row gives the text with the C separator,
        // then with the French one.
        QTest::newRow("29.5") << 29.5 << "29.50"
                              << "29,50";
        QTest::newRow("4542*100/3600") << 4542 * 100 / 3600.0 << "126.17"
                                       << "126,17";
        QTest::newRow("7*100/60") << 7 * 100 / 60.0 << "11.67"
                                  << "11,67";
        QTest::newRow("1.48333") << 1.48333 << "1.48"
                                 << "1,48";
        QTest::newRow("187.5") << 187.5 << "187.50"
                               << "187,50";
        QTest::newRow("0") << 0.0 << "0.00"
                           << "0,00";
        QTest::newRow("-37.5") << -37.5 << "-37.50"
                               << "-37,50";
        // An amount that rounds to zero is printed without a minus sign.
        QTest::newRow("négatif arrondi à zéro") << -0.001 << "0.00"
                                                << "0,00";
        QTest::newRow("-0.005") << -0.005 << "-0.01"
                                << "-0,01";
        // 0.125 is exact in binary and rounds away from zero to 0.13, while 2.675 is stored just
        // below 2.675 and goes down, so rounding follows the stored double, not the literal.
        QTest::newRow("demi exact") << 0.125 << "0.13"
                                    << "0,13";
        QTest::newRow("2.675 (sous la moitié)") << 2.675 << "2.67"
                                                << "2,67";
        QTest::newRow("retenue") << 999.999 << "1000.00"
                                 << "1000,00";
        // 1000.00499999999999545...: its 18 digits end in 5000, so it goes up.
        QTest::newRow("18 chiffres") << 1000.005 << "1000.01"
                                     << "1000,01";
        // Large amounts stay in fixed notation, with no exponent.
        QTest::newRow("1e15") << 1e15 << "1000000000000000.00"
                              << "1000000000000000,00";
    }

    void monnaie()
    {
        QFETCH(double, montant);
        QFETCH(QString, point);
        QFETCH(QString, virgule);

        // SeparateurDecimal follows QLocale's default, so changing the default to French switches
        // it and TexteMonnaie together.
        QCOMPARE(SeparateurDecimal(), QChar(u'.'));
        QCOMPARE(TexteMonnaie(montant), point);

        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(SeparateurDecimal(), QChar(u','));
        QCOMPARE(TexteMonnaie(montant), virgule);
    }

    void etatInitial()
    {
        // Etat returns the same object on every call.
        QCOMPARE(&Etat(), &Etat());

        EtatJournee &e = Etat();
        e.Sessions[3].Occupe = true;
        e.Sessions[3].TexteDebut = QStringLiteral("9  h 5  mn 3  s");
        e.Sessions[18].Somme = 126.5;
        e.TempsInter[18] = 600;
        e.InterSignalee[1] = true;
        e.DeconnexionEnCours = true;
        e.TotalDeconnexion = 900;
        e.NbSessions = 4;
        e.RecetteJour = 312.5;
        e.PrixSimple = 150;
        e.TextePrixAbonne = QStringLiteral("120");
        e.PoliceNom = QStringLiteral("Arial");
        e.PoliceTaille = 12;
        e.PoliceStyle = StyleGras | StyleItalique;
        e.FichierJour = QStringLiteral("Bil-5-3-2004.txt");

        // ReinitialiserEtat resets that object in place: the reference taken before still points
        // at it, now holding the starting values checked below.
        ReinitialiserEtat();

        QCOMPARE(&Etat(), &e);
        // Per-post entries are checked from index 1 through NbPostes inclusive.
        for (int n = 1; n <= NbPostes; ++n) {
            const SessionPoste &s = e.Sessions[n];
            QCOMPARE(s.Occupe, false);
            QCOMPARE(s.TexteDebut, QString());
            QCOMPARE(s.Somme, 0.0);
            QCOMPARE(e.TempsInter[n], 0);
            QCOMPARE(e.InterSignalee[n], false);
        }
        QCOMPARE(e.DeconnexionEnCours, false);
        QCOMPARE(e.TotalDeconnexion, 0);
        QCOMPARE(e.NbSessions, 0);
        QCOMPARE(e.RecetteJour, 0.0);
        QCOMPARE(e.PrixSimple, 0);
        QCOMPARE(e.TextePrixAbonne, QString());
        // After reset the font is Times New Roman at 10 points with no style bits, not an empty
        // name.
        QCOMPARE(e.PoliceNom, QStringLiteral("Times New Roman"));
        QCOMPARE(e.PoliceTaille, 10);
        QCOMPARE(e.PoliceStyle, 0u);
        QCOMPARE(e.FichierJour, QString());
    }
};

// Runs the slots without a GUI application, as none of them creates widgets.
QTEST_GUILESS_MAIN(TestState)

#include "TestState.moc"
