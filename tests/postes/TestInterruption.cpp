/*
 * Drives the outage window FenInter and the posts through Banc on a set clock. It checks the
 * window's layout, that only OK leaves it, the rounding of a duration to minutes, and what an
 * outage adds to the day total and to each post's outage time. Each test first builds a Banc, then
 * sets the time with Banc::Heure or Banc::Instant before each press, so every stamped time is
 * known. The deduction rows replay a day of steps through Jouer and read post 3's billed duration:
 * an outage is deducted when OK has marked the busy post and the outage ended before accounting.
 */
#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "state/EtatJournee.h"
#include "state/Temps.h"
#include "toolkit/Indicateur.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Shows FenInter through the main window's Button19 unless it is already visible.
void MontrerInter()
{
    if (!FenInter->isVisible())
        Banc::Cliquer(FenPrincipale, "Button19");
}

// These wrappers pass a widget name to Banc as QLatin1String: a button of the outage window, a
// button of a numbered post, or a label's text on FenInter.
void CliquerInter(const char *bouton)
{
    Banc::Interruption(QLatin1String(bouton));
}

void CliquerPoste(int n, const char *bouton)
{
    Banc::Poste(n, QLatin1String(bouton));
}

QString Texte(const char *label)
{
    return Banc::Texte(FenInter, QLatin1String(label));
}

// Runs a day written as steps "<action><h>:<mm>" separated by spaces, on post
// 3: R start, C account, D outage start, F outage end, O outage window OK.
void Jouer(const QString &etapes)
{
    // A step is the action letter, the hour in any number of digits, and exactly two digits of
    // minutes: "D9:30" gives D, 9 and 30. Being static, the pattern is compiled once for all
    // calls.
    static const QRegularExpression forme(QStringLiteral("^([RCDFO])(\\d+):(\\d\\d)$"));
    for (const QString &etape : etapes.split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = forme.match(etape);
        // A step that does not match stops the whole run instead of failing one row.
        if (!m.hasMatch())
            qFatal("Etape illisible: %s", qPrintable(etape));
        // The clock is set before each press, at second 0, so the action is stamped at the step's
        // time.
        Banc::Heure(m.captured(2).toInt(), m.captured(3).toInt(), 0);
        // The pattern allows only the five letters, so the switch needs no other case.
        switch (m.captured(1).front().unicode()) {
        case u'R':
            CliquerPoste(3, "BoutReinit");
            break;
        case u'C':
            CliquerPoste(3, "BoutCompt");
            break;
        case u'D':
            CliquerInter("Button1");
            break;
        case u'F':
            CliquerInter("Button2");
            break;
        case u'O':
            CliquerInter("BitBtn1");
            break;
        }
    }
}

} // namespace

class TestInterruption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presentation()
    {
        Banc banc;
        MontrerInter();
        QCOMPARE(FenInter->windowTitle(), QStringLiteral("Interruption de la connexion :"));
        QCOMPARE(FenInter->size(), QSize(362 - 8, 294 - 34));
        QVERIFY(!(FenInter->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(FenInter->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(FenInter->Button1->geometry(), QRect(24, 56, 105, 25));
        QCOMPARE(FenInter->Button2->geometry(), QRect(24, 120, 105, 25));
        QCOMPARE(FenInter->BitBtn1->geometry(), QRect(144, 232, 75, 25));
        QCOMPARE(FenInter->BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(FenInter->BitBtn1->isDefault());
        QVERIFY(!FenInter->BitBtn1->icon().isNull());
        // Keyboard focus runs from start to end to OK.
        QCOMPARE(Banc::SuivantAuClavier(FenInter->Button1), FenInter->Button2);
        QCOMPARE(Banc::SuivantAuClavier(FenInter->Button2), FenInter->BitBtn1);
        QVERIFY(FenInter->Label1->font().bold());
        QCOMPARE(FenInter->Label1->text(), QStringLiteral("Temp d'interruption :"));
        QVERIFY(FenInter->Label1->geometry().right() < FenInter->TempInt->x());
        QCOMPARE(FenInter->TempDebutInt->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(FenInter->TempFinInt->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(FenInter->TempInt->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        for (const char *label : {"TempDebutInt", "TempFinInt", "TempInt"})
            QCOMPARE(Texte(label), QStringLiteral("0"));
    }

    // The window has no close box and ignores a close from the window
    // manager; OK hides it.
    void fermeture()
    {
        Banc banc;
        MontrerInter();
        // close() returns false when the close event is ignored, and the window stays up; Return
        // then presses the default OK, which hides it.
        QVERIFY(!FenInter->close());
        QVERIFY(FenInter->isVisible());
        QTest::keyClick(FenInter, Qt::Key_Return);
        QVERIFY(!FenInter->isVisible());
    }

    // The duration shows in minutes (halves to even) and is added to the day
    // total and to every post's outage time.
    void duree_data()
    {
        // Worked values: 30 s is 0.5 mn and rounds to 0, 90 s is 1.5 and rounds to 2, and 150 s is
        // 2.5 and rounds to 2, while 31 and 151 s are past the half and round up.
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("29 s") << 29 << "0 mn";
        QTest::newRow("30 s") << 30 << "0 mn";
        QTest::newRow("31 s") << 31 << "1 mn";
        QTest::newRow("90 s") << 90 << "2 mn";
        QTest::newRow("150 s") << 150 << "2 mn";
        QTest::newRow("151 s") << 151 << "3 mn";
    }
    void duree()
    {
        QFETCH(int, secondes);
        QFETCH(QString, minutes);
        Banc banc;
        // A non-zero day total and a different starting time on each post show that the duration
        // is added to each, not stored over it.
        Etat().TotalDeconnexion = 40;
        for (int n = 1; n <= NbPostes; ++n)
            Etat().TempsInter[n] = n;

        const QDateTime debut(QDate(2004, 3, 5), QTime(10, 0, 0));
        Banc::Instant(debut);
        CliquerInter("Button1");
        QCOMPARE(Texte("TempDebutInt"), QStringLiteral("10  h 0  mn 0  s"));
        QCOMPARE(Etat().DeconnexionEnCours, true);
        QCOMPARE(FenInter->InterEnCours, true);
        // 36000 is 10 h times 3600, the start as seconds of the day.
        QCOMPARE(FenInter->SecDebutInter, 36000);

        const QDateTime fin = debut.addSecs(secondes);
        Banc::Instant(fin);
        CliquerInter("Button2");
        // The end text is built from the row's end time, which changes with each row.
        QCOMPARE(Texte("TempFinInt"), TexteHeure(fin.time().hour(), fin.time().minute(), fin.time().second()));
        QCOMPARE(Texte("TempInt"), minutes);
        QCOMPARE(Etat().DerniereInter, secondes);
        QCOMPARE(Etat().TotalDeconnexion, 40 + secondes);
        for (int n = 1; n <= NbPostes; ++n)
            QCOMPARE(Etat().TempsInter[n], n + secondes);
        QCOMPARE(Etat().DeconnexionEnCours, false);
        QCOMPARE(FenInter->InterEnCours, false);
    }

    // The worked outage: 10:00:00 to 10:01:30.
    void exemple()
    {
        Banc banc;
        Banc::Heure(10, 0, 0);
        CliquerInter("Button1");
        Banc::Heure(10, 1, 30);
        CliquerInter("Button2");
        QCOMPARE(Texte("TempDebutInt"), QStringLiteral("10  h 0  mn 0  s"));
        QCOMPARE(Texte("TempFinInt"), QStringLiteral("10  h 1  mn 30  s"));
        // 90 s is 1.5 mn, which rounds to even as 2.
        QCOMPARE(Texte("TempInt"), QStringLiteral("2 mn"));

        // A new start clears the three labels before stamping.
        Banc::Heure(11, 0, 0);
        CliquerInter("Button1");
        QCOMPARE(Texte("TempDebutInt"), QStringLiteral("11  h 0  mn 0  s"));
        QCOMPARE(Texte("TempFinInt"), QStringLiteral("0"));
        QCOMPARE(Texte("TempInt"), QStringLiteral("0"));
    }

    // Presses that do not fit the state change nothing.
    void pressionsIgnorees()
    {
        Banc banc;
        Banc::Heure(9, 0, 0);
        // An end with no outage running leaves the labels, the day total and the posts untouched.
        CliquerInter("Button2");
        QCOMPARE(Texte("TempFinInt"), QStringLiteral("0"));
        QCOMPARE(Texte("TempInt"), QStringLiteral("0"));
        QCOMPARE(Etat().TotalDeconnexion, 0);
        QCOMPARE(Etat().TempsInter[1], 0);
        QCOMPARE(Etat().DeconnexionEnCours, false);

        Banc::Heure(10, 0, 0);
        CliquerInter("Button1");
        Banc::Heure(10, 5, 0);
        // A second start while one runs is ignored, so the start stays 10:00.
        CliquerInter("Button1");
        QCOMPARE(Texte("TempDebutInt"), QStringLiteral("10  h 0  mn 0  s"));
        Banc::Heure(10, 10, 0);
        CliquerInter("Button2");
        QCOMPARE(Etat().DerniereInter, 600);
        Banc::Heure(10, 20, 0);
        // A second end is ignored too: the 10 minutes are counted once, in the last outage, the
        // day total and post 18's time.
        CliquerInter("Button2");
        QCOMPARE(Texte("TempFinInt"), QStringLiteral("10  h 10  mn 0  s"));
        QCOMPARE(Texte("TempInt"), QStringLiteral("10 mn"));
        QCOMPARE(Etat().DerniereInter, 600);
        QCOMPARE(Etat().TotalDeconnexion, 600);
        QCOMPARE(Etat().TempsInter[18], 600);
        // None of these presses shows a message box.
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // OK marks every busy post, never clears a mark, and leaves a running
    // outage running.
    void okMarqueLesPostesOccupes()
    {
        Banc banc;
        Banc::Heure(9, 0, 0);
        CliquerPoste(2, "BoutReinit");
        CliquerPoste(17, "BoutReinit");
        // Post 5 is free but marked, and OK must leave its mark.
        Etat().InterSignalee[5] = true;
        CliquerInter("Button1");
        // When OK is pressed during the outage, posts 2 and 17, started at 9:00, are marked and
        // the window hides.
        CliquerInter("BitBtn1");
        QVERIFY(!FenInter->isVisible());
        for (int n = 1; n <= NbPostes; ++n)
            QCOMPARE(Etat().InterSignalee[n], n == 2 || n == 17 || n == 5);
        QCOMPARE(Etat().DeconnexionEnCours, true);
        QCOMPARE(FenInter->InterEnCours, true);

        // Reopened, the outage is ended from where it was left.
        Banc::Heure(9, 3, 0);
        CliquerInter("Button2");
        // The outage that started at 9:00 ends at 9:03, which gives 180 s.
        QCOMPARE(Etat().DerniereInter, 180);
    }

    // Post 3 busy from 9:00, accounted at 10:00; what the outages deduct.
    void deduction_data()
    {
        QTest::addColumn<QString>("etapes");
        QTest::addColumn<int>("facture");
        // Post 3 runs from 9:00 to 10:00, 3600 s. A 10 minute outage of 600 s is deducted when OK
        // marked the busy post before accounting and the outage ended before it, giving 3000.
        QTest::newRow("OK après l'interruption") << "R9:00 D9:30 F9:40 O9:45 C10:00" << 3000;
        // OK after accounting comes too late, so 3600 is billed.
        QTest::newRow("sans OK") << "R9:00 D9:30 F9:40 C10:00 O10:05" << 3600;
        QTest::newRow("OK avant l'interruption") << "R9:00 O9:10 D9:30 F9:40 C10:00" << 3000;
        QTest::newRow("OK pendant l'interruption") << "R9:00 D9:30 O9:35 F9:40 C10:00" << 3000;
        // When accounting happens while the outage still runs, nothing has been added yet, so 3600
        // is billed.
        QTest::newRow("comptabilisé pendant l'interruption") << "R9:00 O9:10 D9:30 C10:00 F10:10" << 3600;
        // Outage time received before the start is dropped at the start, as
        // posteLibrePendantInterruption shows.
        QTest::newRow("interruption avant la session") << "D8:30 F8:40 R9:00 O9:10 C10:00" << 3600;
        // The mark from OK at 9:20 also covers the second outage: 5 plus 10 minutes, 900 s, leave
        // 2700.
        QTest::newRow("deux interruptions") << "R9:00 D9:10 F9:15 O9:20 D9:30 F9:40 C10:00" << 2700;
        QTest::newRow("second Début ignoré") << "R9:00 D9:30 D9:35 F9:40 O9:45 C10:00" << 3000;
        QTest::newRow("Fin sans Début ignorée") << "R9:00 F9:40 O9:45 C10:00" << 3600;
    }
    void deduction()
    {
        QFETCH(QString, etapes);
        QFETCH(int, facture);
        Banc banc;
        // Accounting reads the Prix tariff file; the three lines are equal here.
        Banc::EcrireFichier("Prix", "60\r\n60\r\n60\r\n");
        Jouer(etapes);
        QCOMPARE(Etat().Sessions[3].DureeSec, facture);
        // Accounting clears the mark and records exactly one session.
        QCOMPARE(Etat().InterSignalee[3], false);
        QCOMPARE(Etat().NbSessions, 1);
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // The outage time a free post receives is dropped at its next start.
    void posteLibrePendantInterruption()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", "60\r\n60\r\n60\r\n");
        Banc::Heure(9, 0, 0);
        // Post 5 and the outage both start at 9:00.
        CliquerPoste(5, "BoutReinit");
        CliquerInter("Button1");
        Banc::Heure(9, 20, 0);
        CliquerPoste(5, "BoutCompt");
        // Accounted at 9:20 before the outage ends, the session is billed the full 1200 s.
        QCOMPARE(Etat().Sessions[5].DureeSec, 1200);
        Banc::Heure(9, 30, 0);
        CliquerInter("Button2");
        // The 1800 s outage is still added to post 5, now free.
        QCOMPARE(Etat().TempsInter[5], 1800);
        CliquerPoste(5, "BoutReinit");
        // Restarting post 5 drops that time, so it is not deducted from the new session.
        QCOMPARE(Etat().TempsInter[5], 0);
        QCOMPARE(Etat().Sessions[5].Occupe, true);
    }

    // An outage across midnight lasts its real length.
    void interruptionApresMinuit()
    {
        Banc banc;
        Banc::Instant(QDateTime(QDate(2004, 3, 5), QTime(23, 55, 0)));
        CliquerInter("Button1");
        Banc::Instant(QDateTime(QDate(2004, 3, 6), QTime(0, 5, 30)));
        CliquerInter("Button2");
        // 23:55:00 to 0:05:30 the next day is 300 plus 330, 630 s, not a negative span. That is
        // 10.5 mn, which rounds to even as 10.
        QCOMPARE(Etat().DerniereInter, 630);
        QCOMPARE(Etat().TotalDeconnexion, 630);
        QCOMPARE(Etat().TempsInter[9], 630);
        QCOMPARE(Texte("TempInt"), QStringLiteral("10 mn"));
    }
};

// QTEST_MAIN builds the application object the windows need.
QTEST_MAIN(TestInterruption)
#include "TestInterruption.moc"
