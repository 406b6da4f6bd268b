/*
 * Runs whole-day scenarios through the test bench `Banc`, and each slot builds its own `Banc`
 * before doing anything else. A slot writes the tariff file, sets the clock with `Banc::Heure`,
 * clicks post and outage-window buttons by object name, then runs `TempsDeConnexion`. It then
 * compares the day file `Bil-5-3-2004.txt` line by line. The three namespace helpers only wrap
 * `Banc` calls, so each scenario reads as a sequence of timed clicks.
 */
#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "state/EtatJournee.h"

#include <QtTest>

namespace {

// Forwards the post number and the button's object name to `Banc::Poste`.
void Cliquer(int n, const char *bouton)
{
    Banc::Poste(n, QLatin1String(bouton));
}

void CliquerInter(const char *bouton)
{
    Banc::Interruption(QLatin1String(bouton));
}

// Opens the bilan window from the main window, then presses its `SpeedButton3`; each slot compares
// the day file right after this call.
void TempsDeConnexion()
{
    Banc::Cliquer(FenPrincipale, "BoutBilan");
    Banc::Cliquer(FenBilan, "SpeedButton3");
}

} // namespace

class TestJourneePostes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Started at 8:00:00 on 5 March 2004, post 3 from 9:05:03 to 10:20:45 at
    // 100 DA an hour, "Tc" at 10:30:00.
    void fichierDuJour()
    {
        Banc banc;
        // One price per profile line; `journee` bills post 12 under "Privilégié" from the third
        // line.
        Banc::EcrireFichier("Prix", "100\r\n100\r\n100\r\n");
        Banc::Heure(9, 5, 3);
        Cliquer(3, "BoutReinit");
        Banc::Heure(10, 20, 45);
        Cliquer(3, "BoutCompt");
        Banc::Heure(10, 30, 0);
        TempsDeConnexion();
        // 9:05:03 to 10:20:45 is 4542 s: 75.7 mn shown as 76, and 100 x 4542 / 3600 = 126.1666…,
        // written as 126.17. The first line, 2, counts the one session plus the header row.
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004.txt"),
                 Banc::Lignes({"2", "6", "9000", "0", " 1.26166666666666E+0002", "         3", "  9  h 5  mn 3  s",
                               "  10  h 20  mn 45  s", "               76", "      Simple", "          126.17"}));
        // A normal day must not raise a single message box.
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // Two posts, an outage confirmed while both run, two accountings, "Tc".
    void journee()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", "60\r\n90\r\n120\r\n");
        Banc::Heure(9, 0, 0);
        Cliquer(1, "BoutReinit");
        Banc::Heure(9, 10, 15);
        // Post 12 starts at 9:10:15; its profile is checked after the start, and the accounting
        // uses it.
        Cliquer(12, "BoutReinit");
        Cliquer(12, "RadioButton3");

        Banc::Heure(9, 20, 0);
        // First outage, 9:20 to 9:25 (300 s), confirmed with `BitBtn1`.
        CliquerInter("Button1");
        Banc::Heure(9, 25, 0);
        CliquerInter("Button2");
        CliquerInter("BitBtn1");

        // A second outage blocks new starts.
        Banc::Heure(9, 30, 0);
        CliquerInter("Button1");
        Cliquer(7, "BoutReinit");
        // The start on post 7 during the outage is refused with exactly one box. It must be
        // acknowledged before the next step.
        QCOMPARE(banc.boites.montrees.size(), 1);
        banc.boites.Acquitter();
        Banc::Heure(9, 31, 0);
        // Second outage lasts 60 s; with the first, it makes the 360 s deducted from both posts.
        CliquerInter("Button2");

        Banc::Heure(9, 40, 0);
        Cliquer(1, "BoutCompt");
        QCOMPARE(Banc::Texte(Postes[1], "TempCon"), QStringLiteral("34 mn"));
        Banc::Heure(10, 0, 0);
        Cliquer(12, "BoutCompt");
        QCOMPARE(Banc::Texte(Postes[12], "PrixCon"), QStringLiteral("87.50 DA"));

        Banc::Heure(10, 30, 0);
        TempsDeConnexion();
        // Post 1: 2400 s less 360 s of outages, 2040 s, 34 mn, 34.00 DA.
        // Post 12: 2985 s less 360 s, 2625 s, 44 mn (43.75), 120 DA/h: 87.50 DA.
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004.txt"),
                 Banc::Lignes({"3", "6", "9000", "360", " 1.21500000000000E+0002", "         1", "  9  h 0  mn 0  s",
                               "  9  h 40  mn 0  s", "               34", "      Simple", "          34.00",
                               "         12", "  9  h 10  mn 15  s", "  10  h 0  mn 0  s", "               44",
                               "      Privilégié", "          87.50"}));
        // The refused start on post 7 adds no session.
        QCOMPARE(Etat().NbSessions, 2);
    }
};

QTEST_MAIN(TestJourneePostes)
#include "TestJourneePostes.moc"
