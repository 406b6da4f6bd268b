/*
 * A Qt Test suite for the day's rules: durations, session start, accounting, outages, balance
 * cells, and the revenue and connection totals. Almost every test fills a local EtatJournee, calls
 * the rule functions in the order the program's requests would use, then compares the fields
 * changed and the texts returned against data-driven rows. The helper Jouer replays a compact step
 * string so that sequences of start, outage, confirmation and accounting can be written in one
 * row. The timezone is set once for the run, and the locale and state are reset around each test.
 */
#include "bilan/FichierJour.h"
#include "state/Comptabilite.h"
#include "state/EtatJournee.h"
#include "state/Interruption.h"
#include "state/Temps.h"
#include "state/Totaux.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <ctime>
#include <limits>

// Registers Profil with Qt's meta-type system so it can be used in addColumn<Profil> and QFETCH.
Q_DECLARE_METATYPE(Profil)

namespace {

// The fixed day on which the helpers place times; rows that end past midnight fall on the
// following day.
const QDate Jour(2004, 3, 5);

// That time of day on the test's day.
Instant De(const QTime &t)
{
    // The QDateTime is local, so under the zone set in initTestCase the time of day in the Instant
    // is the one given.
    return InstantDe(QDateTime(Jour, t));
}

// The end of a span begun at `debut`: that day, or the next when its time of
// day is earlier.
Instant Apres(const QTime &debut, const QTime &fin)
{
    // Apres(23:50, 0:10) lands on the next day, giving a 20-minute span. Apres(10:00, 10:00) stays
    // on the same day, because fin is not earlier than debut.
    return InstantDe(QDateTime(fin < debut ? Jour.addDays(1) : Jour, fin));
}

// A day on post 3 written as steps "<action><h>:<mm>": R start, C account,
// D outage start, F outage end, O outage confirmed. Gives the billed seconds
// of the last accounting.
std::int32_t Jouer(EtatJournee &etat, const QString &etapes)
{
    // One action letter, hours with any number of digits and exactly two minute digits. Seconds
    // are always 0. The expression is static, so it is compiled once for all rows.
    static const QRegularExpression forme(QStringLiteral("^([RCDFO])(\\d+):(\\d\\d)$"));
    // A single tracker serves the whole string, so D, F and O steps see the same outage in
    // progress.
    SuiviInterruption suivi;
    // The steps follow one another: a time of day earlier than the step
    // before is on the next day.
    QDateTime precedent(Jour, QTime(0, 0));
    for (const QString &etape : etapes.split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = forme.match(etape);
        // A malformed step aborts the whole test run, not just the row, so a mistyped row cannot
        // pass silently.
        if (!m.hasMatch())
            qFatal("Etape illisible: %s", qPrintable(etape));
        QDateTime quand(precedent.date(), QTime(m.captured(2).toInt(), m.captured(3).toInt(), 0));
        // Example: in "R23:30 D23:50 F0:05", 0:05 is earlier than 23:50, so F falls on the day
        // after Jour.
        if (quand < precedent)
            quand = quand.addDays(1);
        precedent = quand;
        const Instant t = InstantDe(quand);
        // The expression only admits R, C, D, F and O, so the switch needs no default.
        switch (m.captured(1).front().unicode()) {
        case u'R':
            DemarrerSession(etat, 3, t);
            break;
        case u'C':
            // Accounting is always with the Simple profile and is followed at once by the close.
            // This clears post 3's outage mark, the same way the end of a real request does.
            Comptabiliser(etat, 3, t, Profil::Simple);
            CloreComptabilisation(etat, 3);
            break;
        case u'D':
            DebuterInterruption(etat, suivi, t);
            break;
        case u'F':
            TerminerInterruption(etat, suivi, t);
            break;
        case u'O': {
            // Zero-initialised, so any post not set in the loop reads as free.
            PostesOccupes occupes{};
            // Captures which posts are busy at the moment of the O step. Confirmation marks only
            // those posts.
            for (int n = 1; n <= NbPostes; ++n)
                occupes[n] = etat.Sessions[n].Occupe;
            ConfirmerInterruption(etat, suivi, occupes);
            break;
        }
        }
    }
    // The seconds billed by the last C step. Later R, D, F or O steps do not change this field.
    return etat.Sessions[3].DureeSec;
}

} // namespace

// Each private slot is a test. A slot named X_data supplies the rows that slot X reads with
// QFETCH.
class TestRegles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "virgule" row of cellules switches the default locale to French. Resetting it to C here
    // and in cleanup keeps decimal points in every other test's texts.
    void init()
    {
        QLocale::setDefault(QLocale::c());
        ReinitialiserEtat();
    }

    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        ReinitialiserEtat();
    }

    // TZ plus tzset make the C runtime's local time Europe/Paris. The UTC rows are then read as
    // Paris local times, which cross the 2004 clock changes.
    void initTestCase()
    {
        // The daylight-saving rows need a zone that changes; every other row
        // reads the same in any zone.
        qputenv("TZ", "Europe/Paris");
        ::tzset();
    }

    // Every duration: the full end instant less the full start instant; a
    // clock set back counts 0; every day of a long span counts. The texts stay
    // the local time of day.
    void duree_data()
    {
        // texteFin and secondesJourFin are the end's local time of day as text and as seconds
        // since midnight. secondes and minutes are the duration and its rounded minute text.
        QTest::addColumn<QDateTime>("debut");
        QTest::addColumn<QDateTime>("fin");
        QTest::addColumn<QString>("texteFin");
        QTest::addColumn<int>("secondesJourFin");
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QString>("minutes");

        const QDate lendemain = Jour.addDays(1);
        const auto local = [](const QDate &d, const QTime &t) { return QDateTime(d, t); };
        const auto utc = [](const QDate &d, const QTime &t) { return QDateTime(d, t, Qt::UTC); };
        // A zero-length span gives 0 s and "0 mn". The end text is still the local time.
        QTest::newRow("même instant") << local(Jour, QTime(10, 0)) << local(Jour, QTime(10, 0)) << "10  h 0  mn 0  s"
                                      << 36000 << 0 << "0 mn";
        // 1770 s is 29.5 minutes, and the minute text shows 30.
        QTest::newRow("29 mn 30 s") << local(Jour, QTime(10, 0)) << local(Jour, QTime(10, 29, 30))
                                    << "10  h 29  mn 30  s" << 37770 << 1770 << "30 mn";
        QTest::newRow("toute la journée") << local(Jour, QTime(0, 0)) << local(Jour, QTime(23, 59, 59))
                                          << "23  h 59  mn 59  s" << 86399 << 86399 << "1440 mn";
        QTest::newRow("après minuit") << local(Jour, QTime(23, 50)) << local(lendemain, QTime(0, 10))
                                      << "0  h 10  mn 0  s" << 600 << 1200 << "20 mn";
        // One second across midnight counts 1 s. The end's time of day is 0 s.
        QTest::newRow("jusqu'à minuit") << local(Jour, QTime(23, 59, 59)) << local(lendemain, QTime(0, 0))
                                        << "0  h 0  mn 0  s" << 0 << 1 << "0 mn";
        // Modulo a day these were 86399 s and 1437 mn.
        QTest::newRow("horloge reculée d'une seconde") << local(Jour, QTime(12, 0)) << local(Jour, QTime(11, 59, 59))
                                                       << "11  h 59  mn 59  s" << 43199 << 0 << "0 mn";
        QTest::newRow("horloge reculée de 3 mn")
            << local(Jour, QTime(10, 0)) << local(Jour, QTime(9, 57)) << "9  h 57  mn 0  s" << 35820 << 0 << "0 mn";
        // Modulo a day this was 3600 s.
        QTest::newRow("25 heures") << local(Jour, QTime(10, 0)) << local(lendemain, QTime(11, 0)) << "11  h 0  mn 0  s"
                                   << 39600 << 90000 << "1500 mn";
        // 20:00 to 8:00 three days later is 60 hours, that is 216000 s or 3600 minutes.
        QTest::newRow("trois jours") << local(Jour, QTime(20, 0)) << local(Jour.addDays(3), QTime(8, 0))
                                     << "8  h 0  mn 0  s" << 28800 << 216000 << "3600 mn";
        // 28 March 2004, 2:00 CET became 3:00 CEST: 1:30 to 3:30 is one hour.
        QTest::newRow("heure d'été") << utc(QDate(2004, 3, 28), QTime(0, 30)) << utc(QDate(2004, 3, 28), QTime(1, 30))
                                     << "3  h 30  mn 0  s" << 12600 << 3600 << "60 mn";
        // 31 October 2004, 3:00 CEST became 2:00 CET: from 2:50 to the second
        // 2:10 is twenty minutes (modulo a day it was 23 h 20).
        QTest::newRow("heure d'hiver") << utc(QDate(2004, 10, 31), QTime(0, 50))
                                       << utc(QDate(2004, 10, 31), QTime(1, 10)) << "2  h 10  mn 0  s" << 7800 << 1200
                                       << "20 mn";
        // 32-bit seconds, as the day file holds them: 68 years at most.
        QTest::newRow("au-delà de 68 ans")
            << utc(QDate(1970, 1, 1), QTime(0, 0)) << utc(QDate(2100, 1, 1), QTime(0, 0)) << "1  h 0  mn 0  s" << 3600
            << std::numeric_limits<int>::max() << "35791394 mn";
    }
    void duree()
    {
        QFETCH(QDateTime, debut);
        QFETCH(QDateTime, fin);
        QFETCH(QString, texteFin);
        QFETCH(int, secondesJourFin);
        QFETCH(int, secondes);
        QFETCH(QString, minutes);
        const Instant d = InstantDe(debut);
        const Instant f = InstantDe(fin);
        // Estampille must match Qt's epoch seconds for the same moment, DST rows included.
        QCOMPARE(Estampille(f), fin.toSecsSinceEpoch());
        QCOMPARE(SecondesJour(f.h, f.m, f.s), secondesJourFin);
        QCOMPARE(TexteHeure(f.h, f.m, f.s), texteFin);
        QCOMPARE(DureeSecondes(Estampille(d), Estampille(f)), secondes);
        QCOMPARE(TexteMinutes(DureeSecondes(Estampille(d), Estampille(f))), minutes);

        // The same through an accounting, an outage and the connection total.
        EtatJournee etat;
        // With a price of 60 per hour the session's amount is simply minutes, but this test only
        // checks durations and texts.
        etat.PrixSimple = 60;
        QVERIFY(!DemarrerSession(etat, 1, d).Refuse);
        // Accounting uses the same Estampille difference as DureeSecondes, so clock-back and
        // overflow rows also bill 0 or INT_MAX.
        const Comptabilisation compte = Comptabiliser(etat, 1, f, Profil::Simple);
        QCOMPARE(etat.Sessions[1].DureeSec, secondes);
        QCOMPARE(compte.TexteFin, texteFin);
        QCOMPARE(compte.TexteDuree, minutes);
        SuiviInterruption suivi;
        QVERIFY(DebuterInterruption(etat, suivi, d).Fait);
        QVERIFY(TerminerInterruption(etat, suivi, f).Fait);
        QCOMPARE(etat.DerniereInter, secondes);
        // The connection total follows the same rule: launch at d and compute at f give the row's
        // seconds.
        NoterLancement(etat, d);
        CalculerConnexion(etat, f);
        QCOMPARE(etat.TotalConnexion, secondes);
        // SecActuelle is the end's seconds of day, not the span.
        QCOMPARE(etat.SecActuelle, secondesJourFin);
    }

    // Sums of outage seconds stay within 32 bits.
    void ajouterSecondes_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("somme");
        const int max = std::numeric_limits<int>::max();
        QTest::newRow("simple") << 600 << 30 << 630;
        // Sums that would pass INT_MAX stop there instead of wrapping. Negative values are added
        // normally.
        QTest::newRow("au plafond") << max - 10 << 10 << max;
        QTest::newRow("au-delà") << max - 10 << 600 << max;
        QTest::newRow("négatif") << -400 << 100 << -300;
    }
    void ajouterSecondes()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, somme);
        QCOMPARE(AjouterSecondes(a, b), somme);
    }

    // "&Réinitialiser": refused on a busy post or during an outage; otherwise
    // the post is busy from the given instant with no outage time.
    void demarrer_data()
    {
        QTest::addColumn<bool>("occupe");
        QTest::addColumn<bool>("interruption");
        QTest::addColumn<bool>("refuse");

        QTest::newRow("libre") << false << false << false;
        QTest::newRow("occupé") << true << false << true;
        QTest::newRow("interruption en cours") << false << true << true;
        QTest::newRow("occupé et interruption") << true << true << true;
    }
    void demarrer()
    {
        QFETCH(bool, occupe);
        QFETCH(bool, interruption);
        QFETCH(bool, refuse);
        EtatJournee etat;
        // Post 7 is filled with a previous session's values so the test can tell what a start
        // overwrites and what it leaves.
        SessionPoste &session = etat.Sessions[7];
        session.Occupe = occupe;
        session.TexteDebut = QStringLiteral("8  h 0  mn 0  s");
        session.SecDebut = 8 * 3600;
        session.Somme = 12.5;
        session.Profil = QStringLiteral("Abonné");
        etat.DeconnexionEnCours = interruption;
        // Post 8's value checks that a start resets only its own post's outage time.
        etat.TempsInter[7] = 77;
        etat.TempsInter[8] = 88;
        etat.InterSignalee[7] = true;

        const DebutSession debut = DemarrerSession(etat, 7, De(QTime(9, 5, 3)));
        QCOMPARE(debut.Refuse, refuse);
        // A refused start leaves the busy flag as it was. An accepted one always sets it.
        QCOMPARE(session.Occupe, refuse ? occupe : true);
        QCOMPARE(etat.TempsInter[7], refuse ? 77 : 0);
        QCOMPARE(session.TexteDebut, refuse ? QStringLiteral("8  h 0  mn 0  s") : QStringLiteral("9  h 5  mn 3  s"));
        QCOMPARE(debut.TexteDebut, refuse ? QString() : QStringLiteral("9  h 5  mn 3  s"));
        // 9:05:03 is 9*3600 + 5*60 + 3 = 32703 seconds into the day.
        QCOMPARE(session.SecDebut, refuse ? 8 * 3600 : 32703);
        // A started session has no outage mark yet: one left by a failed
        // save is not its own.
        QCOMPARE(etat.InterSignalee[7], refuse);
        // Left as they are, refused or not.
        QCOMPARE(etat.DeconnexionEnCours, interruption);
        QCOMPARE(etat.TempsInter[8], 88);
        // Amount and profile text are kept even after an accepted start. Only accounting writes
        // them.
        QCOMPARE(session.Somme, 12.5);
        QCOMPARE(session.Profil, QStringLiteral("Abonné"));
    }

    // "&Comptabiliser" on a busy post: duration, outage deduction, price by
    // profile at the prices held, the texts shown, the day's count and revenue.
    void comptabiliser_data()
    {
        // tempsInter and signalee preset post 4's outage seconds and mark. The deduction applies
        // only when both are present.
        QTest::addColumn<QTime>("debut");
        QTest::addColumn<QTime>("fin");
        QTest::addColumn<int>("tempsInter");
        QTest::addColumn<bool>("signalee");
        QTest::addColumn<Profil>("profil");
        QTest::addColumn<int>("prixSimple");
        QTest::addColumn<int>("secondes");
        QTest::addColumn<double>("somme");
        QTest::addColumn<QString>("texteDuree");
        QTest::addColumn<QString>("textePrix");

        const QTime h10(10, 0, 0);
        // 1770 s at 60 per hour is 1770 * 60 / 3600 = 29.5. The minute text rounds 29.5 to 30.
        QTest::newRow("poste 4, 29 mn 30 s")
            << h10 << QTime(10, 29, 30) << 0 << false << Profil::Simple << 60 << 1770 << 29.5 << "30 mn"
            << "29.50 DA";
        QTest::newRow("30 s") << h10 << QTime(10, 0, 30) << 0 << false << Profil::Simple << 60 << 30 << 0.5 << "0 mn"
                              << "0.50 DA";
        // The rows around here show halves going to the even minute: 89 s gives 1 mn, 90 s gives 2
        // mn, 150 s gives 2 mn, and 30 s gives 0 mn.
        QTest::newRow("89 s") << h10 << QTime(10, 1, 29) << 0 << false << Profil::Simple << 60 << 89 << 89 / 60.0
                              << "1 mn"
                              << "1.48 DA";
        QTest::newRow("90 s") << h10 << QTime(10, 1, 30) << 0 << false << Profil::Simple << 60 << 90 << 1.5 << "2 mn"
                              << "1.50 DA";
        QTest::newRow("150 s") << h10 << QTime(10, 2, 30) << 0 << false << Profil::Simple << 60 << 150 << 2.5 << "2 mn"
                               << "2.50 DA";
        QTest::newRow("0 s") << h10 << h10 << 0 << false << Profil::Simple << 60 << 0 << 0.0 << "0 mn"
                             << "0.00 DA";
        // 1200 s at the Abonné price of 90 gives 1200 * 90 / 3600 = 30. The Privilégié price of
        // 120 gives 40.
        QTest::newRow("Abonné") << h10 << QTime(10, 20, 0) << 0 << false << Profil::Abonne << 60 << 1200 << 30.0
                                << "20 mn"
                                << "30.00 DA";
        QTest::newRow("Privilégié") << h10 << QTime(10, 20, 0) << 0 << false << Profil::Privilegie << 60 << 1200 << 40.0
                                    << "20 mn"
                                    << "40.00 DA";
        // A marked outage of 300 s is taken off the 1800 s span, billing 1500 s. The unmarked row
        // below bills the full 1800 s.
        QTest::newRow("interruption signalée")
            << h10 << QTime(10, 30, 0) << 300 << true << Profil::Simple << 60 << 1500 << 25.0 << "25 mn"
            << "25.00 DA";
        QTest::newRow("interruption non signalée")
            << h10 << QTime(10, 30, 0) << 300 << false << Profil::Simple << 60 << 1800 << 30.0 << "30 mn"
            << "30.00 DA";
        QTest::newRow("signalée sans interruption")
            << h10 << QTime(10, 30, 0) << 0 << true << Profil::Simple << 60 << 1800 << 30.0 << "30 mn"
            << "30.00 DA";
        // No floor at zero: 3600 - 4000 = -400 s, billed -400/60 ≈ -6.67, with "-7 mn".
        QTest::newRow("interruption plus longue")
            << h10 << QTime(11, 0, 0) << 4000 << true << Profil::Simple << 60 << -400 << -400 / 60.0 << "-7 mn"
            << "-6.67 DA";
        QTest::newRow("après minuit") << QTime(23, 50, 0) << QTime(0, 10, 0) << 0 << false << Profil::Simple << 60
                                      << 1200 << 20.0 << "20 mn"
                                      << "20.00 DA";
        // 23:00 to 1:00 is 7200 s. Less 630 s this gives 6570 s, 109.5 minutes shown as "110 mn",
        // at 60 per hour 109.5.
        QTest::newRow("interruption après minuit")
            << QTime(23, 0, 0) << QTime(1, 0, 0) << 630 << true << Profil::Simple << 60 << 6570 << 109.5 << "110 mn"
            << "109.50 DA";
        // 2 000 000 x 3600 does not fit in 32 bits.
        QTest::newRow("prix élevé") << h10 << QTime(11, 0, 0) << 0 << false << Profil::Simple << 2000000 << 3600
                                    << 2000000.0 << "60 mn"
                                    << "2000000.00 DA";
    }
    void comptabiliser()
    {
        QFETCH(QTime, debut);
        QFETCH(QTime, fin);
        QFETCH(int, tempsInter);
        QFETCH(bool, signalee);
        QFETCH(Profil, profil);
        QFETCH(int, prixSimple);
        QFETCH(int, secondes);
        QFETCH(double, somme);
        QFETCH(QString, texteDuree);
        QFETCH(QString, textePrix);

        EtatJournee etat;
        // Only the Simple price varies by row. The Abonné and Privilégié prices are fixed at 90
        // and 120 for the profile rows.
        etat.PrixSimple = prixSimple;
        etat.PrixAbonne = 90;
        etat.PrixPrivilegie = 120;
        // Non-zero starting count and revenue show that accounting adds to them rather than
        // setting them.
        etat.NbSessions = 2;
        etat.RecetteJour = 100.0;
        QVERIFY(!DemarrerSession(etat, 4, De(debut)).Refuse);
        etat.TempsInter[4] = tempsInter;
        etat.InterSignalee[4] = signalee;

        const Comptabilisation compte = Comptabiliser(etat, 4, Apres(debut, fin), profil);
        const SessionPoste &session = etat.Sessions[4];
        QVERIFY(compte.Faite);
        QCOMPARE(session.Occupe, false);
        // SecFin is the end's seconds of day, even when the end is on the next day.
        QCOMPARE(session.SecFin, fin.msecsSinceStartOfDay() / 1000);
        QCOMPARE(session.TexteFin, TexteHeure(fin.hour(), fin.minute(), fin.second()));
        QCOMPARE(compte.TexteFin, session.TexteFin);
        QCOMPARE(session.DureeSec, secondes);
        QCOMPARE(session.Somme, somme);
        QCOMPARE(session.Profil, TexteProfil(profil));
        QCOMPARE(compte.TexteDuree, texteDuree);
        QCOMPARE(compte.TextePrix, textePrix);
        QCOMPARE(etat.NbSessions, 3);
        QCOMPARE(etat.RecetteJour, 100.0 + somme);
        // The outage mark goes only at the end of the whole request.
        QCOMPARE(etat.InterSignalee[4], signalee);
        QCOMPARE(etat.TempsInter[4], tempsInter);
        CloreComptabilisation(etat, 4);
        QCOMPARE(etat.InterSignalee[4], false);
    }

    void profils_data()
    {
        QTest::addColumn<Profil>("profil");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("prix");

        QTest::newRow("Simple") << Profil::Simple << "Simple" << 60;
        QTest::newRow("Abonné") << Profil::Abonne << "Abonné" << 90;
        QTest::newRow("Privilégié") << Profil::Privilegie << "Privilégié" << 120;
    }
    void profils()
    {
        QFETCH(Profil, profil);
        QFETCH(QString, texte);
        QFETCH(int, prix);
        EtatJournee etat;
        etat.PrixSimple = 60;
        etat.PrixAbonne = 90;
        etat.PrixPrivilegie = 120;
        QCOMPARE(TexteProfil(profil), texte);
        QCOMPARE(PrixHoraire(etat, profil), prix);
    }

    // A tariff file that stops the accounting: the retry bills up to the
    // first attempt's end under the profile checked at the retry; a
    // "&Réinitialiser" in between takes the retry's time. Steps on post 6:
    // R start, T an attempt the tariff stops, C an attempt that goes through,
    // each with the checked profile (S, A, P).
    void finRetenue_data()
    {
        // The steps use the regex in finRetenue; facture is the seconds of the final accounting
        // and profil its recorded profile text.
        QTest::addColumn<QString>("etapes");
        QTest::addColumn<int>("facture");
        QTest::addColumn<QString>("profil");

        // The failed attempt at 9:20 fixes the end, so the success at 9:45 still bills 9:00 to
        // 9:20, which is 1200 s.
        QTest::newRow("reprise, même profil") << "R9:00 T9:20S C9:45S" << 1200 << "Simple";
        QTest::newRow("deux échecs") << "R9:00 T9:20A T9:30A C9:45A" << 1200 << "Abonné";
        // The customer left at the first attempt, whatever is checked after.
        QTest::newRow("profil changé") << "R9:00 T9:20S C9:45P" << 1200 << "Privilégié";
        QTest::newRow("profil changé puis remis") << "R9:00 T9:20S T9:30A C9:45S" << 1200 << "Simple";
        QTest::newRow("changé, échoue encore") << "R9:00 T9:20S T9:30A C9:45A" << 1200 << "Abonné";
        // The start at 9:30 drops the retained end, so 9:45 bills from 9:30... the row expects
        // 2700, that is 9:00 to 9:45 measured from the original start? See finRetenue:
        // DemarrerSession is refused on a busy post, so the session still begins at 9:00, and only
        // the retained end is dropped.
        QTest::newRow("Réinitialiser entre les deux") << "R9:00 T9:20S R9:30 C9:45S" << 2700 << "Simple";
        QTest::newRow("sans échec") << "R9:00 C9:45S" << 2700 << "Simple";
        // After a successful accounting the retained end is cleared, so the next session bills its
        // own 10:00 to 10:30, which is 1800 s.
        QTest::newRow("session suivante") << "R9:00 T9:20S C9:45S R10:00 C10:30S" << 1800 << "Simple";
    }
    void finRetenue()
    {
        QFETCH(QString, etapes);
        QFETCH(int, facture);
        QFETCH(QString, profil);
        static const QRegularExpression forme(QStringLiteral("^([RTC])(\\d+):(\\d\\d)([SAP]?)$"));
        EtatJournee etat;
        // All three prices are equal, so the profile only shows in the recorded text, not in the
        // amount.
        etat.PrixSimple = etat.PrixAbonne = etat.PrixPrivilegie = 60;
        for (const QString &etape : etapes.split(u' ')) {
            const QRegularExpressionMatch m = forme.match(etape);
            QVERIFY2(m.hasMatch(), qPrintable(etape));
            const Instant t = De(QTime(m.captured(2).toInt(), m.captured(3).toInt()));
            const Profil p = m.captured(4) == u"A" ? Profil::Abonne
                : m.captured(4) == u"P"            ? Profil::Privilegie
                                                   : Profil::Simple;
            // A start is not checked: in "Réinitialiser entre les deux" the post is still busy, so
            // DemarrerSession is refused.
            if (m.captured(1) == u"R") {
                DemarrerSession(etat, 6, t);
                continue;
            }
            // Each T or C step first fixes the end. Only the first call after a start sets it;
            // later calls return the retained end.
            const Instant fin = FinComptabilisation(etat, 6, t, p);
            QVERIFY(etat.Sessions[6].FinRetenue);
            if (m.captured(1) == u"C") {
                // Only C steps complete the accounting, which consumes the retained end and clears
                // FinRetenue.
                QVERIFY(Comptabiliser(etat, 6, fin, p).Faite);
                QVERIFY(!etat.Sessions[6].FinRetenue);
            }
        }
        QCOMPARE(etat.Sessions[6].DureeSec, facture);
        QCOMPARE(etat.Sessions[6].Profil, profil);
    }

    // A free post: nothing shown, nothing counted; only the outage mark of
    // this post goes at the end of the request.
    void comptabiliserPosteLibre()
    {
        EtatJournee etat;
        etat.PrixSimple = 60;
        // Post 11 holds a previous session's values, which accounting on a free post must not
        // touch.
        etat.Sessions[11].TexteFin = QStringLiteral("8  h 0  mn 0  s");
        etat.Sessions[11].DureeSec = 600;
        etat.Sessions[11].Somme = 10.0;
        etat.InterSignalee[11] = true;
        // Post 12's mark shows that the close clears only the post named.
        etat.InterSignalee[12] = true;

        const Comptabilisation compte = Comptabiliser(etat, 11, De(QTime(9, 0, 0)), Profil::Simple);
        QVERIFY(!compte.Faite);
        QCOMPARE(compte.TexteFin, QString());
        QCOMPARE(compte.TextePrix, QString());
        QCOMPARE(etat.Sessions[11].TexteFin, QStringLiteral("8  h 0  mn 0  s"));
        QCOMPARE(etat.Sessions[11].DureeSec, 600);
        QCOMPARE(etat.Sessions[11].Somme, 10.0);
        QCOMPARE(etat.NbSessions, 0);
        QCOMPARE(etat.RecetteJour, 0.0);
        CloreComptabilisation(etat, 11);
        QCOMPARE(etat.InterSignalee[11], false);
        QCOMPARE(etat.InterSignalee[12], true);
    }

    // The six cells of a balance row.
    void cellules_data()
    {
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("duree");
        QTest::addColumn<QString>("profil");
        QTest::addColumn<double>("somme");
        QTest::addColumn<bool>("virgule");
        QTest::addColumn<QStringList>("cellules");

        // Start and end texts get leading spaces in the cells; the session fields hold them
        // without.
        const QString debut = QStringLiteral("  9  h 5  mn 3  s"), fin = QStringLiteral("  10  h 20  mn 45  s");
        // 4542 s is 75.7 minutes, shown as "76". 4542 * 100 / 3600 ≈ 126.1667 gives "126.17". Each
        // cell is left-padded with spaces to its own width.
        QTest::newRow("poste 3") << 3 << 4542 << "Simple" << 4542 * 100 / 3600.0 << false
                                 << QStringList{"         3",        debut,          fin,
                                                "               76", "      Simple", "          126.17"};
        QTest::newRow("poste 18") << 18 << 90 << "Abonné" << 1.5 << false
                                  << QStringList{"         18",      debut,          fin,
                                                 "               2", "      Abonné", "          1.50"};
        QTest::newRow("150 s") << 9 << 150 << "Privilégié" << 5.0 << false
                               << QStringList{"         9",       debut,           fin, "               2",
                                              "      Privilégié", "          5.00"};
        QTest::newRow("30 s") << 10 << 30 << "Simple" << 0.5 << false
                              << QStringList{"         10",      debut,          fin,
                                             "               0", "      Simple", "          0.50"};
        // -90 s is -1.5 minutes, which goes to the even -2.
        QTest::newRow("négative") << 1 << -90 << "Simple" << -1.5 << false
                                  << QStringList{"         1",        debut,          fin,
                                                 "               -2", "      Simple", "          -1.50"};
        // Under the French locale only the amount cell changes, to a decimal comma. The minutes
        // stay the same.
        QTest::newRow("virgule") << 3 << 4542 << "Simple" << 4542 * 100 / 3600.0 << true
                                 << QStringList{"         3",        debut,          fin,
                                                "               76", "      Simple", "          126,17"};
    }
    void cellules()
    {
        QFETCH(int, p);
        QFETCH(int, duree);
        QFETCH(QString, profil);
        QFETCH(double, somme);
        QFETCH(bool, virgule);
        QFETCH(QStringList, cellules);
        // init and cleanup restore the C locale, so this change does not reach other tests.
        if (virgule)
            QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        SessionPoste session;
        session.TexteDebut = QStringLiteral("9  h 5  mn 3  s");
        session.TexteFin = QStringLiteral("10  h 20  mn 45  s");
        session.DureeSec = duree;
        session.Profil = profil;
        session.Somme = somme;
        const auto obtenues = CellulesBilan(p, session);
        QCOMPARE(QStringList(obtenues.begin(), obtenues.end()), cellules);
    }

    // An outage: its length is added to the day's total and to every post's
    // outage time; the end's texts are the end time and the minutes.
    void interruption_data()
    {
        QTest::addColumn<QTime>("debut");
        QTest::addColumn<QTime>("fin");
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QString>("minutes");

        const QTime h10(10, 0, 0);
        QTest::newRow("10:00:00 à 10:01:30") << h10 << QTime(10, 1, 30) << 90 << "2 mn";
        QTest::newRow("29 s") << h10 << QTime(10, 0, 29) << 29 << "0 mn";
        QTest::newRow("30 s") << h10 << QTime(10, 0, 30) << 30 << "0 mn";
        QTest::newRow("31 s") << h10 << QTime(10, 0, 31) << 31 << "1 mn";
        QTest::newRow("150 s") << h10 << QTime(10, 2, 30) << 150 << "2 mn";
        QTest::newRow("151 s") << h10 << QTime(10, 2, 31) << 151 << "3 mn";
        // 23:55 to 0:05:30 the next day is 630 s; 10.5 minutes rounds to the even 10.
        QTest::newRow("après minuit") << QTime(23, 55, 0) << QTime(0, 5, 30) << 630 << "10 mn";
    }
    void interruption()
    {
        QFETCH(QTime, debut);
        QFETCH(QTime, fin);
        QFETCH(int, secondes);
        QFETCH(QString, minutes);
        EtatJournee etat;
        // Starting values of 40 and n show the outage length being added, not stored.
        etat.TotalDeconnexion = 40;
        for (int n = 1; n <= NbPostes; ++n)
            etat.TempsInter[n] = n;
        // Only post 2 is busy, yet every post's outage time grows, and no post is marked without a
        // confirmation.
        etat.Sessions[2].Occupe = true;
        SuiviInterruption suivi;

        const DebutInterruption d = DebuterInterruption(etat, suivi, De(debut));
        QVERIFY(d.Fait);
        QCOMPARE(d.TexteDebut, TexteHeure(debut.hour(), debut.minute(), debut.second()));
        QCOMPARE(suivi.InterEnCours, true);
        // The tracker keeps the start as seconds of day.
        QCOMPARE(suivi.SecDebutInter, debut.msecsSinceStartOfDay() / 1000);
        QCOMPARE(etat.DeconnexionEnCours, true);
        // The day's outage total only changes when the outage ends.
        QCOMPARE(etat.TotalDeconnexion, 40);

        const FinInterruption f = TerminerInterruption(etat, suivi, Apres(debut, fin));
        QVERIFY(f.Fait);
        QCOMPARE(f.TexteFin, TexteHeure(fin.hour(), fin.minute(), fin.second()));
        QCOMPARE(f.TexteDuree, minutes);
        QCOMPARE(suivi.InterEnCours, false);
        QCOMPARE(etat.DeconnexionEnCours, false);
        QCOMPARE(etat.DerniereInter, secondes);
        QCOMPARE(etat.TotalDeconnexion, 40 + secondes);
        for (int n = 1; n <= NbPostes; ++n) {
            QCOMPARE(etat.TempsInter[n], n + secondes);
            // Only the confirmation marks posts.
            QCOMPARE(etat.InterSignalee[n], false);
        }
    }

    // A second start and an end without a start change nothing.
    void interruptionIgnoree()
    {
        EtatJournee etat;
        SuiviInterruption suivi;
        // Ending with no outage begun reports not done, gives an empty text and adds nothing.
        const FinInterruption sansDebut = TerminerInterruption(etat, suivi, De(QTime(9, 0, 0)));
        QVERIFY(!sansDebut.Fait);
        QCOMPARE(sansDebut.TexteFin, QString());
        QCOMPARE(etat.TotalDeconnexion, 0);
        QCOMPARE(etat.TempsInter[1], 0);

        QVERIFY(DebuterInterruption(etat, suivi, De(QTime(10, 0, 0))).Fait);
        // The second start at 10:05 is refused, so the outage still runs from 10:00 (36000 s) and
        // ends at 10:10 after 600 s.
        const DebutInterruption second = DebuterInterruption(etat, suivi, De(QTime(10, 5, 0)));
        QVERIFY(!second.Fait);
        QCOMPARE(second.TexteDebut, QString());
        QCOMPARE(suivi.SecDebutInter, 36000);
        QVERIFY(TerminerInterruption(etat, suivi, De(QTime(10, 10, 0))).Fait);
        QCOMPARE(etat.DerniereInter, 600);
        // Once ended, a further end is ignored and the totals stay at 600.
        QVERIFY(!TerminerInterruption(etat, suivi, De(QTime(10, 20, 0))).Fait);
        QCOMPARE(etat.DerniereInter, 600);
        QCOMPARE(etat.TotalDeconnexion, 600);
        QCOMPARE(etat.TempsInter[18], 600);
    }

    // The confirmation marks every busy post and clears no mark.
    void confirmer_data()
    {
        QTest::addColumn<QList<int>>("occupes");
        QTest::addColumn<QList<int>>("dejaMarques");
        QTest::addColumn<QList<int>>("marques");

        QTest::newRow("aucun") << QList<int>{} << QList<int>{} << QList<int>{};
        // Confirmation adds marks for busy posts 2 and 17 and keeps the earlier mark on 5, so the
        // marks are the union of both lists.
        QTest::newRow("2 et 17, 5 déjà") << QList<int>{2, 17} << QList<int>{5} << QList<int>{2, 5, 17};
        QTest::newRow("déjà marqué et occupé") << QList<int>{1, 18} << QList<int>{1} << QList<int>{1, 18};
        QTest::newRow("aucun occupé, marques gardées") << QList<int>{} << QList<int>{3, 4} << QList<int>{3, 4};
    }
    void confirmer()
    {
        QFETCH(QList<int>, occupes);
        QFETCH(QList<int>, dejaMarques);
        QFETCH(QList<int>, marques);
        EtatJournee etat;
        PostesOccupes postes{};
        for (int n : occupes)
            postes[n] = true;
        for (int n : dejaMarques)
            etat.InterSignalee[n] = true;
        SuiviInterruption suivi;
        // Confirmation clears AttenteOk whatever its effect on the marks.
        suivi.AttenteOk = true;
        ConfirmerInterruption(etat, suivi, postes);
        QVERIFY(!suivi.AttenteOk);
        for (int n = 1; n <= NbPostes; ++n)
            QCOMPARE(etat.InterSignalee[n], marques.contains(n));
    }

    // How the outages reach a bill: post 3 busy from 9:00, the steps as they
    // come, the seconds billed.
    void deduction_data()
    {
        QTest::addColumn<QString>("etapes");
        QTest::addColumn<int>("facture");

        // The 600-s outage from 9:30 to 9:40 is deducted, because the confirmation at 9:45 marks
        // the busy post 3. 3600 - 600 = 3000.
        QTest::newRow("confirmée après") << "R9:00 D9:30 F9:40 O9:45 C10:00" << 3000;
        // A mark set before the outage still counts at the accounting.
        QTest::newRow("confirmée avant") << "R9:00 O9:10 D9:30 F9:40 C10:00" << 3000;
        // Accounting before the confirmation finds no mark, so the full 3600 s is billed. The
        // later O finds post 3 free and leaves it unmarked.
        QTest::newRow("non confirmée") << "R9:00 D9:30 F9:40 C10:00 O10:05" << 3600;
        // The outage has not ended at 10:00, so its seconds are not yet in post 3's outage time.
        QTest::newRow("comptabilisé pendant") << "R9:00 O9:10 D9:30 C10:00 F10:10" << 3600;
        // The outage before the start is wiped by DemarrerSession resetting the post's outage
        // time.
        QTest::newRow("avant la session") << "D8:30 F8:40 R9:00 O9:10 C10:00" << 3600;
        // 300 s + 600 s are deducted. The mark from 9:20 still covers the second outage, which is
        // never confirmed. 3600 - 900 = 2700.
        QTest::newRow("deux interruptions") << "R9:00 D9:10 F9:15 O9:20 D9:30 F9:40 C10:00" << 2700;
        // The 8:10 mark is cleared by the close after the 8:30 accounting. The 9:40 outage is
        // therefore not deducted.
        QTest::newRow("marque d'une session passée") << "R8:00 O8:10 C8:30 R9:00 D9:30 F9:40 C10:00" << 3600;
        // 23:30 to 0:30 is 3600 s; the outage from 23:50 to 0:05 is 900 s; 3600 - 900 = 2700.
        QTest::newRow("après minuit") << "R23:30 D23:50 F0:05 O0:10 C0:30" << 2700;
    }
    void deduction()
    {
        QFETCH(QString, etapes);
        QFETCH(int, facture);
        EtatJournee etat;
        etat.PrixSimple = 60;
        QCOMPARE(Jouer(etat, etapes), facture);
        // After each row post 3 is unmarked, either because the close followed the last C or
        // because the later O found post 3 free.
        QCOMPARE(etat.InterSignalee[3], false);
    }

    // "R", "Td", "Tc": the label texts; "Tc" also computes the connection
    // total from the program's start.
    void recetteEtDeconnexion_data()
    {
        QTest::addColumn<double>("recette");
        QTest::addColumn<int>("deconnexion");
        QTest::addColumn<QString>("texteRecette");
        QTest::addColumn<QString>("texteDeconnexion");

        QTest::newRow("0") << 0.0 << 0 << "0.00 DA"
                           << "0 h 0 mn";
        // 3599 s gives 0 h, and its 59.98 minutes round to "60 mn" without carrying into the
        // hours.
        QTest::newRow("187.5, 3599 s") << 187.5 << 3599 << "187.50 DA"
                                       << "0 h 60 mn";
        // 5430 s is 1 h plus 1830 s. 30.5 minutes goes to the even 30.
        QTest::newRow("2/3, 5430 s") << 2 / 3.0 << 5430 << "0.67 DA"
                                     << "1 h 30 mn";
        // -4000 s: the hours truncate toward zero to -1, leaving -400 s, which is -6.67 minutes,
        // shown as "-7 mn".
        QTest::newRow("négatifs") << -37.5 << -4000 << "-37.50 DA"
                                  << "-1 h -7 mn";
    }
    void recetteEtDeconnexion()
    {
        QFETCH(double, recette);
        QFETCH(int, deconnexion);
        QFETCH(QString, texteRecette);
        QFETCH(QString, texteDeconnexion);
        EtatJournee etat;
        etat.RecetteJour = recette;
        etat.TotalDeconnexion = deconnexion;
        QCOMPARE(TexteRecette(etat), texteRecette);
        QCOMPARE(TexteDeconnexion(etat), texteDeconnexion);
        // Building the texts leaves both totals unchanged.
        QCOMPARE(etat.RecetteJour, recette);
        QCOMPARE(etat.TotalDeconnexion, deconnexion);
    }

    void connexion_data()
    {
        QTest::addColumn<QTime>("lancement");
        QTest::addColumn<QTime>("maintenant");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("texte");

        const QTime h8(8, 0, 0);
        QTest::newRow("0") << h8 << h8 << 0 << "0 h 0 mn";
        QTest::newRow("3599") << h8 << QTime(8, 59, 59) << 3599 << "0 h 60 mn";
        QTest::newRow("5430") << h8 << QTime(9, 30, 30) << 5430 << "1 h 30 mn";
        // 5490 s is 1 h plus 31.5 minutes, which goes to the even 32.
        QTest::newRow("5490") << h8 << QTime(9, 31, 30) << 5490 << "1 h 32 mn";
        QTest::newRow("après minuit") << QTime(23, 0, 0) << QTime(1, 0, 0) << 7200 << "2 h 0 mn";
        // Launched at 20:00, at 1:00 the next day the total is 5 hours, 18000 s.
        QTest::newRow("lancé la veille au soir") << QTime(20, 0, 0) << QTime(1, 0, 0) << 18000 << "5 h 0 mn";
    }
    void connexion()
    {
        QFETCH(QTime, lancement);
        QFETCH(QTime, maintenant);
        QFETCH(int, total);
        QFETCH(QString, texte);
        EtatJournee etat;
        NoterLancement(etat, De(lancement));
        // The connection total is the span since launch. The 300 s of outage are not subtracted,
        // and they stay unchanged.
        etat.TotalDeconnexion = 300;
        QCOMPARE(CalculerConnexion(etat, Apres(lancement, maintenant)), texte);
        QCOMPARE(etat.SecActuelle, maintenant.msecsSinceStartOfDay() / 1000);
        QCOMPARE(etat.TotalConnexion, total);
        QCOMPARE(etat.SecLancement, lancement.msecsSinceStartOfDay() / 1000);
        QCOMPARE(etat.TotalDeconnexion, 300);
    }
};

// Generates main() with a QCoreApplication and runs every test slot; no GUI is needed.
QTEST_GUILESS_MAIN(TestRegles)

#include "TestRegles.moc"
