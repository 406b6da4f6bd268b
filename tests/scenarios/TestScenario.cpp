/*
 * Drives the whole application through one simulated café day on a Banc test bench. The tariff
 * window writes the price file, posts are started and stopped at set clock times, an outage is
 * recorded and deducted, and then the day's totals, the day file, the consultation grid and the
 * printouts are checked. Banc::Heure sets the clock before each action, so every duration and
 * amount follows from those times and the three hourly prices typed first. Dialog answers are
 * queued in banc.dialogues before the click that opens the dialog, and shown boxes are read back
 * from banc.boites. The steps only make sense in this order, since each builds on the state the
 * previous ones left.
 */
#include "Banc.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "state/EtatJournee.h"
#include "tarifs/TFenConfig.h"
#include "toolkit/GrilleTexte.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

namespace {

// Finds a QLineEdit of FenConfig by object name and empties it first, so the typed text replaces
// what the window loaded instead of being added to it.
void Taper(const char *edition, const QString &texte)
{
    auto *champ = Banc::Controle<QLineEdit>(FenConfig, QLatin1String(edition));
    champ->clear();
    QTest::keyClicks(champ, texte);
}

} // namespace

// A café's day through the whole program, as the operator works it.
class TestScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void journeeComplete()
    {
        // Every step below runs against this bench; its recorders boites, dialogues and imprimante
        // are read and fed through this object.
        Banc banc;

        // First run: no tariff file yet. The report comes, the window opens
        // all the same, and OK creates the file.
        Banc::Cliquer(FenPrincipale, "BoutConfig");
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Fichier introuvable."));
        // Acquitter empties the record of shown boxes, which is why the warning check further down
        // expects a size of one.
        banc.boites.Acquitter();
        QVERIFY(FenConfig->isVisible());
        // PUHS, PUHA and PUHP become the three CRLF lines of the price file in that order; the
        // Simple and Abonné amounts below use 150 and 120.
        Taper("PUHS", QStringLiteral("150"));
        Taper("PUHA", QStringLiteral("120"));
        Taper("PUHP", QStringLiteral("100"));
        // Queued before BoutPolice so the font dialog answers with it; the printed totals must
        // later carry this family, size and bold style.
        banc.dialogues.polices.append(QFont(QStringLiteral("Liberation Serif"), 12, QFont::Bold));
        Banc::Cliquer(FenConfig, "BoutPolice");
        Banc::Cliquer(FenConfig, "OkBtn");
        QVERIFY(!FenConfig->isVisible());
        QCOMPARE(Banc::LireFichier("Prix"), QByteArray("150\r\n120\r\n100\r\n"));

        // Post 1 as a simple user, post 7 as a subscriber: the code dialog
        // leads to the register.
        Banc::Heure(9, 0, 0);
        // Post 1 starts at 9:00 with the default profile; post 7 starts at 9:15 and is then
        // switched to the subscriber choice, which opens the code dialog.
        Banc::Poste(1, "BoutReinit");
        Banc::Heure(9, 15, 0);
        Banc::Poste(7, "BoutReinit");
        Banc::Poste(7, "RadioButton2");
        QVERIFY(FenCodeAbonne->isVisible());
        Banc::Cliquer(FenCodeAbonne, "BitBtn1");
        QVERIFY(!FenCodeAbonne->isVisible());
        QVERIFY(FenAbonnes->isVisible());

        // A ten-minute outage, confirmed while both posts run; no post may
        // start meanwhile.
        Banc::Heure(9, 30, 0);
        // Button1 at 9:30 starts the outage and Button2 at 9:40 ends it, so 600 s are to be
        // deducted from both running posts; BitBtn1 confirms and closes the window.
        Banc::Interruption("Button1");
        // A start while the outage runs is refused with one warning box.
        Banc::Poste(3, "BoutReinit");
        QCOMPARE(banc.boites.montrees.last().titre, QStringLiteral("Avertissement"));
        QCOMPARE(banc.boites.montrees.size(), 1);
        banc.boites.Acquitter();
        Banc::Heure(9, 40, 0);
        Banc::Interruption("Button2");
        Banc::Interruption("BitBtn1");
        QVERIFY(!FenInter->isVisible());

        Banc::Heure(10, 0, 0);
        // 9:00 to 10:00 is 3600 s; less 600 s of outage that leaves 3000 s, shown as 50 mn, and 50
        // / 60 × 150 = 125.00 DA at the Simple price.
        Banc::Poste(1, "BoutCompt");
        QCOMPARE(Banc::Texte(Postes[1], "TempCon"), QStringLiteral("50 mn"));
        QCOMPARE(Banc::Texte(Postes[1], "PrixCon"), QStringLiteral("125.00 DA"));

        // Post 7 still runs: the program does not end.
        const qsizetype boitesAvant = banc.boites.montrees.size();
        // Quitting while post 7 is open adds exactly one "Attention!" box and keeps the main
        // window shown.
        Banc::Cliquer(FenPrincipale, "BoutQuit");
        QCOMPARE(banc.boites.montrees.size(), boitesAvant + 1);
        QCOMPARE(banc.boites.montrees.last().titre, QStringLiteral("Attention!"));
        QVERIFY(FenPrincipale->isVisible());
        banc.boites.Acquitter();

        Banc::Heure(10, 45, 30);
        Banc::Poste(7, "BoutCompt");
        // 5430 s less 600 s of outage: 80.5 minutes round to the even 80.
        QCOMPARE(Banc::Texte(Postes[7], "TempCon"), QStringLiteral("80 mn"));
        // The amount comes from the unrounded time: 4830 s / 3600 × 120 = 161.00 DA, although the
        // minutes shown are 80.
        QCOMPARE(Banc::Texte(Postes[7], "PrixCon"), QStringLiteral("161.00 DA"));

        // The day's totals, then the day file as it stands on disk.
        Banc::Heure(11, 0, 0);
        Banc::Cliquer(FenPrincipale, "BoutBilan");
        Banc::Cliquer(FenBilan, "SpeedButton1");
        Banc::Cliquer(FenBilan, "SpeedButton2");
        Banc::Cliquer(FenBilan, "SpeedButton3");
        // 125 + 161 gives 286.00 DA, the 600 s outage reads 0 h 10 mn, and the 10800 s of
        // connection written in the day file reads 3 h 0 mn.
        QCOMPARE(Banc::Texte(FenBilan, "Label1"), QStringLiteral("286.00 DA"));
        QCOMPARE(Banc::Texte(FenBilan, "Label3"), QStringLiteral("0 h 10 mn"));
        QCOMPARE(Banc::Texte(FenBilan, "Label2"), QStringLiteral("3 h 0 mn"));
        // Besides 10800, 600 and 286 written in exponent form, each of the two sessions takes six
        // padded fields: post, start, end, minutes, profile and amount.
        const QByteArray jour = Banc::Lignes(
            {"3", "6", "10800", "600", " 2.86000000000000E+0002", "         1", "  9  h 0  mn 0  s",
             "  10  h 0  mn 0  s", "               50", "      Simple", "          125.00", "         7",
             "  9  h 15  mn 0  s", "  10  h 45  mn 30  s", "               80", "      Abonné", "          161.00"});
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004.txt"), jour);

        // Consult the day and print it twice in the chosen font.
        const QString chemin = QDir::current().absoluteFilePath(QStringLiteral("Bil-5-3-2004.txt"));
        // The queued path answers the open dialog that BtnConsult shows.
        banc.dialogues.fichiers.append(chemin);
        Banc::Cliquer(FenBilan, "BtnConsult");
        QVERIFY(FenBilanC->isVisible());
        auto *grille = Banc::Controle<GrilleTexte>(FenBilanC, "TabBilanC");
        QCOMPARE(grille->NbLignes(), 3);
        // Post 7's profile keeps the padding it has in the day file.
        QCOMPARE(grille->Cellule(4, 2), QStringLiteral("      Abonné"));
        QCOMPARE(Banc::Texte(FenBilanC, "LabelTTC"), QStringLiteral("3 h 0 mn."));
        QCOMPARE(Banc::Texte(FenBilanC, "LabelTTI"), QStringLiteral("0 h 10 mn."));
        QCOMPARE(Banc::Texte(FenBilanC, "LabelSommeC"), QStringLiteral("286.00 DA"));

        // Two copies must give two separate documents, each checked alike.
        banc.imprimante.copies = 2;
        Banc::Cliquer(FenBilanC, "BtnImpression");
        QCOMPARE(banc.imprimante.documents.size(), 2);
        for (const ImprimanteTest::Document &document : banc.imprimante.documents) {
            QVERIFY(document.termine);
            // Three heading texts, one per session and three totals; the first heading is the
            // fixed name and the second the full path of the consulted file.
            QCOMPARE(document.textes.size(), 3 + 2 + 3);
            QCOMPARE(document.textes[0].texte, QStringLiteral("Orvanel"));
            QCOMPARE(document.textes[1].texte, chemin);
            // Session lines start at y = 650 and step by 132; the totals start 100 further down,
            // after the last session line.
            QCOMPARE(document.textes[3].y, 650);
            QCOMPARE(document.textes[4].y, 650 + 132);
            QCOMPARE(document.textes[5].texte, QStringLiteral("Temps Total Utilisé =  3 h 0 mn."));
            QCOMPARE(document.textes[5].y, 650 + 2 * 132 + 100);
            QCOMPARE(document.textes[7].texte, QStringLiteral("Recette jounalière =  286.00 DA."));
            QCOMPARE(document.textes[7].police, QStringLiteral("Liberation Serif"));
            QCOMPARE(document.textes[7].points, 12);
            QCOMPARE(document.textes[7].style, unsigned(StyleGras));
        }

        // Printing changed nothing of the day; with every post free the
        // program ends.
        QCOMPARE(Etat().TotalConnexion, 10800);
        QCOMPARE(Etat().TotalDeconnexion, 600);
        QCOMPARE(Etat().RecetteJour, 286.0);
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004.txt"), jour);
        // Post 7 was stopped at 10:45:30, so no post is busy and this second quit hides the main
        // window.
        Banc::Cliquer(FenPrincipale, "BoutQuit");
        QVERIFY(!FenPrincipale->isVisible());
    }
};

QTEST_MAIN(TestScenario)
#include "TestScenario.moc"
