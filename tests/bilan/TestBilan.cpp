/*
 * Qt Test suite for the daily balance window, driven through the test bench `Banc` that every test
 * builds first. Each test opens the window through the main window's button and feeds it sessions
 * by filling the shared day state (`Etat()`) and calling `AjouterLigneBilan`, the way an
 * accounting does. It then clicks the "R", "Td" and "Tc" speed buttons or calls `Sauve` directly.
 * It checks the labels, the grid cells, the day-state totals and the exact bytes of the day file
 * on disk. Save failures are injected per step and per file name through `Pannes::Definir`, and
 * the shown error boxes are read back from the bench.
 */
#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "toolkit/GrilleTexte.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cerrno>

using Pannes::Etape;
// Registering `Etape` as a metatype lets it serve as a data column (`addColumn<Pannes::Etape>`)
// and be read back with `QFETCH` in `sauveEnEchec`.
Q_DECLARE_METATYPE(Pannes::Etape)

namespace {

// Tests that build `Banc` without a date expect their saves under this name, so the bench's
// default day is 5 March 2004.
const QString Jour = QStringLiteral("Bil-5-3-2004.txt");

// Fills only the five fields the balance row is drawn from; the duration is given in seconds and
// is not derived from the two time texts.
SessionPoste Session(const QString &debut, const QString &fin, int duree, const QString &profil, double somme)
{
    SessionPoste s;
    s.TexteDebut = debut;
    s.TexteFin = fin;
    s.DureeSec = duree;
    s.Profil = profil;
    s.Somme = somme;
    return s;
}

// What an accounting of post p does to the day state and the balance.
void Comptabiliser(int p, const SessionPoste &session)
{
    // The same steps an accounting performs, so the row comes from the state and not from the
    // window's own data.
    EtatJournee &etat = Etat();
    // The row is built from `etat.Sessions[p]`, not from the argument, so what the grid shows is
    // whatever this slot holds. A second accounting on the same post overwrites the slot but still
    // appends a row.
    etat.Sessions[p] = session;
    ++etat.NbSessions;
    // `RecetteJour` is what "R" later reads and what the file's fifth line records.
    etat.RecetteJour += session.Somme;
    FenBilan->AjouterLigneBilan(p, etat.Sessions[p]);
}

// The example session: post 3, 9:05:03 to 10:20:45, "Simple" at 100 DA.
void ComptabiliserExemple()
{
    // 10:20:45 minus 9:05:03 is 37245 − 32703 = 4542 s. At 100 DA an hour that is 454200 / 3600.0
    // = 126.1666… DA, shown as 126.17. The row's minutes, 4542 / 60 = 75.7, round to 76.
    Comptabiliser(3,
                  Session(QStringLiteral("9  h 5  mn 3  s"), QStringLiteral("10  h 20  mn 45  s"), 4542,
                          QStringLiteral("Simple"), 4542 * 100 / 3600.0));
}

// Reads columns 0..c−1 of row r; `Cellule` takes the column first, then the row.
QStringList Ligne(int c, int r)
{
    QStringList cellules;
    for (int i = 0; i < c; ++i)
        cellules << FenBilan->TabBilan->Cellule(i, r);
    return cellules;
}

void OuvrirBilan()
{
    // Goes through the main window's handler, which writes the header row before showing the
    // window.
    Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
}

// The day files of the working folder, with any temporary file left beside
// them (the folder also holds the subscriber database).
QStringList Fichiers()
{
    // Searches the current directory, sorted by name. Hidden `.Bil-*` names are included so that
    // every comparison against `Fichiers()` also proves no temporary file was left behind.
    return QDir().entryList({QStringLiteral("Bil-*"), QStringLiteral(".Bil-*")}, QDir::Files | QDir::Hidden,
                            QDir::Name);
}

} // namespace

// Each slot builds its own `Banc`. Slots ending in `_data` supply the rows of the same-named test.
class TestBilan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "&Bilan journalier" writes the header then shows the window; OK hides
    // it, and the rows stay for the next showing.
    void bilanJournalier()
    {
        Banc banc;
        QVERIFY(!FenBilan->isVisible());
        // Before the first showing, even the header row is empty; the header only appears once the
        // window is opened.
        QCOMPARE(Ligne(6, 0), QStringList(6));
        OuvrirBilan();
        QVERIFY(FenBilan->isVisible());
        QCOMPARE(FenBilan->windowTitle(), QStringLiteral("Bilan journalier:"));
        const QStringList entete{"  N° du Poste",       "        Début",        "          Fin",
                                 "  Temps écoulé (mn)", "  Profil utilisateur", " Somme à payer (DA)"};
        QCOMPARE(Ligne(6, 0), entete);
        // Header plus one empty row: an empty day still keeps a blank row 1.
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        QCOMPARE(FenBilan->TabBilan->NbColonnes(), 6);
        QCOMPARE(Ligne(6, 1), QStringList(6));
        for (const char *label : {"Label1", "Label2", "Label3"})
            QCOMPARE(Banc::Texte(FenBilan, QLatin1String(label)), QString());

        // `BitBtn1` is the OK button; it hides the window without clearing rows.
        Banc::Cliquer(FenBilan, QStringLiteral("BitBtn1"));
        QVERIFY(!FenBilan->isVisible());
        ComptabiliserExemple();
        OuvrirBilan();
        QVERIFY(FenBilan->isVisible());
        QCOMPARE(Ligne(6, 0), entete);
        // An accounting made while the window was hidden still filled row 1, which is visible once
        // the window is reopened.
        QCOMPARE(Ligne(1, 1), QStringList{"         3"});
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // Tab goes TabBilan, OK, Impression, Consultation (the speed buttons
    // take no focus); Enter anywhere but on a button is OK.
    void clavier()
    {
        Banc banc;
        OuvrirBilan();
        FenBilan->activateWindow();
        // Key clicks go to the focus widget, so the window must really be active before focus can
        // move.
        QVERIFY(QTest::qWaitForWindowActive(FenBilan));
        FenBilan->TabBilan->setFocus();
        QCOMPARE(QApplication::focusWidget(), FenBilan->TabBilan);
        const QList<QWidget *> ordre{FenBilan->BitBtn1, FenBilan->BtnImpression, FenBilan->BtnConsult,
                                     FenBilan->TabBilan};
        // The last expected widget is `TabBilan` again, so the loop also proves the Tab order
        // wraps around.
        for (QWidget *suivant : ordre) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), suivant);
        }
        QTest::keyClick(FenBilan->TabBilan, Qt::Key_Return);
        QVERIFY(!FenBilan->isVisible());
    }

    // The worked example of the day file, byte for byte.
    void exempleFichierJour()
    {
        Banc banc;
        ComptabiliserExemple();
        OuvrirBilan();
        Banc::Heure(10, 30, 0);
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
        QCOMPARE(Banc::LireFichier(Jour),
                 Banc::Lignes({"2", "6", "9000", "0", " 1.26166666666666E+0002", "         3", "  9  h 5  mn 3  s",
                               "  10  h 20  mn 45  s", "               76", "      Simple", "          126.17"}));
        QCOMPARE(Etat().FichierJour, Jour);
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label2")), QStringLiteral("2 h 30 mn"));
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // Before any accounting the empty row 1 is saved as six empty lines.
    void sauveAvantComptabilite_data()
    {
        QTest::addColumn<QString>("bouton");
        // Td and Tc both save; R never writes the file (see `totaux`).
        QTest::newRow("Td") << QStringLiteral("SpeedButton2");
        QTest::newRow("Tc") << QStringLiteral("SpeedButton3");
    }

    void sauveAvantComptabilite()
    {
        QFETCH(QString, bouton);
        Banc banc;
        OuvrirBilan();
        Banc::Cliquer(FenBilan, bouton);
        QCOMPARE(Banc::LireFichier(Jour),
                 Banc::Lignes({"2", "6", "0", "0", " 0.00000000000000E+0000", "", "", "", "", "", ""}));
        // Saving the empty day adds no row.
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
    }

    void cellules_data()
    {
        QTest::addColumn<int>("poste");
        QTest::addColumn<int>("duree");
        QTest::addColumn<QString>("profil");
        QTest::addColumn<double>("somme");
        QTest::addColumn<QStringList>("attendu");
        // Minutes are rounded with halves going to the even minute: 90 s (1.5) gives 2, 150 s
        // (2.5) gives 2, 30 s (0.5) gives 0 and −90 s gives −2. The amount rounds halves upward,
        // so 0.125 becomes 0.13.
        QTest::newRow("poste 3, 90 s") << 3 << 90 << QStringLiteral("Simple") << 2.5
                                       << QStringList{"         3",       "  9  h 5  mn 3  s", "  9  h 6  mn 33  s",
                                                      "               2", "      Simple",      "          2.50"};
        QTest::newRow("poste 18, 150 s") << 18 << 150 << QStringLiteral("Abonné") << 187.5
                                         << QStringList{"         18",      "  9  h 5  mn 3  s", "  9  h 6  mn 33  s",
                                                        "               2", "      Abonné",      "          187.50"};
        QTest::newRow("poste 9, 30 s") << 9 << 30 << QStringLiteral("Privilégié") << 0.125
                                       << QStringList{"         9",       "  9  h 5  mn 3  s", "  9  h 6  mn 33  s",
                                                      "               0", "      Privilégié",  "          0.13"};
        QTest::newRow("durée négative") << 10 << -90 << QStringLiteral("Simple") << -37.5
                                        << QStringList{"         10",       "  9  h 5  mn 3  s", "  9  h 6  mn 33  s",
                                                       "               -2", "      Simple",      "          -37.50"};
    }

    void cellules()
    {
        QFETCH(int, poste);
        QFETCH(int, duree);
        QFETCH(QString, profil);
        QFETCH(double, somme);
        QFETCH(QStringList, attendu);
        Banc banc;
        Comptabiliser(
            poste,
            Session(QStringLiteral("9  h 5  mn 3  s"), QStringLiteral("9  h 6  mn 33  s"), duree, profil, somme));
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        QCOMPARE(Ligne(6, 1), attendu);
    }

    // Every accounting adds one row, in accounting order; the file follows.
    void plusieursSessions()
    {
        Banc banc;
        ComptabiliserExemple();
        FenBilan->Sauve();
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        Comptabiliser(3,
                      Session(QStringLiteral("10  h 21  mn 0  s"), QStringLiteral("10  h 51  mn 0  s"), 1800,
                              QStringLiteral("Abonné"), 60.0));
        FenBilan->Sauve();
        // The second accounting appends row 2, so the file's first line becomes 3 and the revenue
        // becomes 126.1666… + 60 = 186.1666….
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 3);
        QCOMPARE(Ligne(6, 1),
                 (QStringList{"         3", "  9  h 5  mn 3  s", "  10  h 20  mn 45  s", "               76",
                              "      Simple", "          126.17"}));
        QCOMPARE(Banc::LireFichier(Jour),
                 Banc::Lignes({"3", "6", "0", "0", " 1.86166666666667E+0002", "         3", "  9  h 5  mn 3  s",
                               "  10  h 20  mn 45  s", "               76", "      Simple", "          126.17",
                               "         3", "  10  h 21  mn 0  s", "  10  h 51  mn 0  s", "               30",
                               "      Abonné", "          60.00"}));
        // "é" is one byte of the ANSI code page.
        QVERIFY(Banc::LireFichier(Jour).contains("      Abonn\xe9\r\n"));
    }

    // "R", "Td", "Tc": the label beside each, and whether the day file is
    // rewritten (line 3 connection, line 4 disconnection).
    void totaux_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<double>("recette");
        QTest::addColumn<int>("deconnexion");
        QTest::addColumn<QTime>("heure");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("lignes34");

        const QString R = QStringLiteral("SpeedButton1"), Td = QStringLiteral("SpeedButton2"),
                      Tc = QStringLiteral("SpeedButton3");
        const QTime h8(8, 0, 0);
        // R rows expect no file and an empty `FichierJour`; only Td and Tc save.
        QTest::newRow("R 0") << R << 0.0 << 0 << h8 << "Label1"
                             << "0.00 DA" << QByteArray();
        QTest::newRow("R 187.5") << R << 187.5 << 0 << h8 << "Label1"
                                 << "187.50 DA" << QByteArray();
        QTest::newRow("R 2/3") << R << 2 / 3.0 << 0 << h8 << "Label1"
                               << "0.67 DA" << QByteArray();
        QTest::newRow("Td 0") << Td << 0.0 << 0 << h8 << "Label3"
                              << "0 h 0 mn" << QByteArray("0\r\n0\r\n");
        // Hours and minutes are computed separately. For 3599 s, integer hours give 0 while 59.98
        // minutes round to 60, hence "0 h 60 mn".
        QTest::newRow("Td 3599") << Td << 0.0 << 3599 << h8 << "Label3"
                                 << "0 h 60 mn" << QByteArray("0\r\n3599\r\n");
        // 5430 s is 1 h with 30.5 min left, which goes to 30. In "Tc 5490" the 31.5 min left go to
        // 32: halves go to the even minute.
        QTest::newRow("Td 5430") << Td << 0.0 << 5430 << h8 << "Label3"
                                 << "1 h 30 mn" << QByteArray("0\r\n5430\r\n");
        // −4000 s gives −1 hour by truncation, and the −400 s left are −6.67 min, which round to
        // −7.
        QTest::newRow("Td -4000") << Td << 0.0 << -4000 << h8 << "Label3"
                                  << "-1 h -7 mn" << QByteArray("0\r\n-4000\r\n");
        QTest::newRow("Tc 0") << Tc << 0.0 << 120 << h8 << "Label2"
                              << "0 h 0 mn" << QByteArray("0\r\n120\r\n");
        QTest::newRow("Tc 3599") << Tc << 0.0 << 0 << QTime(8, 59, 59) << "Label2"
                                 << "0 h 60 mn" << QByteArray("3599\r\n0\r\n");
        QTest::newRow("Tc 5430") << Tc << 0.0 << 0 << QTime(9, 30, 30) << "Label2"
                                 << "1 h 30 mn" << QByteArray("5430\r\n0\r\n");
        QTest::newRow("Tc 5490") << Tc << 0.0 << 0 << QTime(9, 31, 30) << "Label2"
                                 << "1 h 32 mn" << QByteArray("5490\r\n0\r\n");
    }

    void totaux()
    {
        QFETCH(QString, bouton);
        QFETCH(double, recette);
        QFETCH(int, deconnexion);
        QFETCH(QTime, heure);
        QFETCH(QString, label);
        QFETCH(QString, texte);
        QFETCH(QByteArray, lignes34);
        Banc banc;
        OuvrirBilan();
        // The state is set after the window opens, so the values the button reads are the ones
        // given here.
        Etat().RecetteJour = recette;
        Etat().TotalDeconnexion = deconnexion;
        Banc::Heure(heure.hour(), heure.minute(), heure.second());
        Banc::Cliquer(FenBilan, bouton);

        auto *etiquette = Banc::Controle<QLabel>(FenBilan, label);
        QCOMPARE(etiquette->text(), texte);
        // Sized to its text, so nothing is cut.
        QCOMPARE(etiquette->size(), etiquette->sizeHint());
        QVERIFY(FenBilan->rect().contains(etiquette->geometry()));
        if (lignes34.isEmpty()) {
            QCOMPARE(Banc::LireFichier(Jour), QByteArray());
            QVERIFY(Etat().FichierJour.isEmpty());
        } else {
            // Takes the file's third and fourth lines, still ending in "\r", and rejoins them so
            // they compare with the "a\r\nb\r\n" form of `lignes34`.
            QCOMPARE(Banc::LireFichier(Jour).split('\n').mid(2, 2).join('\n') + '\n', lignes34);
        }
        // None of the three buttons changes the disconnection total.
        QCOMPARE(Etat().TotalDeconnexion, deconnexion);
        if (bouton == QLatin1String("SpeedButton3")) {
            // Only Tc reads the clock. `SecActuelle` is seconds since midnight, and
            // `TotalConnexion` subtracts the 8:00 start: 9:30:30 gives 34230 − 28800 = 5430.
            QCOMPARE(Etat().SecActuelle, heure.msecsSinceStartOfDay() / 1000);
            QCOMPARE(Etat().TotalConnexion, heure.msecsSinceStartOfDay() / 1000 - 8 * 3600);
        } else {
            QCOMPARE(Etat().SecActuelle, 0);
            QCOMPARE(Etat().TotalConnexion, 0);
        }
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // "R" shows the revenue of its own press only.
    void recetteNonSuivie()
    {
        Banc banc;
        OuvrirBilan();
        // R is pressed before any accounting, so the label holds the 0.00 revenue of that moment.
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton1"));
        ComptabiliserExemple();
        // The label is a snapshot and is not refreshed when revenue changes.
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label1")), QStringLiteral("0.00 DA"));
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton1"));
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label1")), QStringLiteral("126.17 DA"));
    }

    // A run started the evening before counts on past midnight, and saves to
    // the new day's file.
    void tcApresMinuit()
    {
        // The run starts at 23:00 on 5 March and the clock moves to 1:00 on 6 March.
        Banc banc(QDateTime(QDate(2004, 3, 5), QTime(23, 0, 0)));
        OuvrirBilan();
        Banc::Instant(QDateTime(QDate(2004, 3, 6), QTime(1, 0, 0)));
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label2")), QStringLiteral("2 h 0 mn"));
        // `SecActuelle` counts from the new midnight (3600), while the connection total spans both
        // days (7200 s, shown as "2 h 0 mn").
        QCOMPARE(Etat().SecActuelle, 3600);
        QCOMPARE(Etat().TotalConnexion, 7200);
        QCOMPARE(Etat().FichierJour, QStringLiteral("Bil-6-3-2004.txt"));
        QCOMPARE(Banc::LireFichier(QStringLiteral("Bil-6-3-2004.txt")).split('\n').at(2), QByteArray("7200\r"));
        // Only the new day's file exists; nothing was written under 5 March.
        QCOMPARE(Fichiers(), QStringList{"Bil-6-3-2004.txt"});
    }

    void nomDuFichier_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("nom");
        // Day and month are written without leading zeros.
        QTest::newRow("5 mars") << QDate(2004, 3, 5) << QStringLiteral("Bil-5-3-2004.txt");
        QTest::newRow("14 décembre") << QDate(2004, 12, 14) << QStringLiteral("Bil-14-12-2004.txt");
        QTest::newRow("1er janvier") << QDate(2010, 1, 1) << QStringLiteral("Bil-1-1-2010.txt");
    }

    void nomDuFichier()
    {
        QFETCH(QDate, date);
        QFETCH(QString, nom);
        Banc banc(QDateTime(date, QTime(8, 0, 0)));
        OuvrirBilan();
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        QCOMPARE(Etat().FichierJour, nom);
        QCOMPARE(Fichiers(), QStringList{nom});
    }

    // A day file of an earlier run of the same day is set aside under the
    // next free number before this run's first save; later saves of the run
    // rewrite the run's own file only.
    void lancementPrecedent_data()
    {
        QTest::addColumn<QStringList>("existants");
        QTest::addColumn<QString>("misDeCote");
        QTest::newRow("aucun") << QStringList() << QString();
        QTest::newRow("un fichier") << QStringList{Jour} << QStringLiteral("Bil-5-3-2004-1.txt");
        QTest::newRow("-1 déjà pris") << QStringList{Jour, "Bil-5-3-2004-1.txt"}
                                      << QStringLiteral("Bil-5-3-2004-2.txt");
        // The first free number is used, not the one after the highest: with "-2" taken and "-1"
        // free, the file goes to "-1".
        QTest::newRow("-1 libre") << QStringList{Jour, "Bil-5-3-2004-2.txt"} << QStringLiteral("Bil-5-3-2004-1.txt");
    }

    void lancementPrecedent()
    {
        QFETCH(QStringList, existants);
        QFETCH(QString, misDeCote);
        Banc banc;
        QMap<QString, QByteArray> avant;
        for (const QString &nom : existants) {
            avant[nom] =
                Banc::Lignes({"2", "6", "0", "0", " 1.50000000000000E+0002", "         1", nom, "", "", "", ""});
            Banc::EcrireFichier(nom, avant[nom]);
        }
        OuvrirBilan();
        // The run's first save sets the earlier same-day file aside before writing.
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        const QByteArray premier =
            Banc::Lignes({"2", "6", "0", "0", " 0.00000000000000E+0000", "", "", "", "", "", ""});
        QCOMPARE(Banc::LireFichier(Jour), premier);

        QMap<QString, QByteArray> attendus = avant;
        // Only the old `Jour` contents move to the set-aside name; other existing files stay as
        // they were.
        if (!misDeCote.isEmpty())
            attendus[misDeCote] = avant[Jour];
        attendus[Jour] = premier;
        QCOMPARE(Fichiers(), QStringList(attendus.keys()));
        for (auto it = attendus.cbegin(); it != attendus.cend(); ++it)
            QCOMPARE(Banc::LireFichier(it.key()), it.value());

        // The run's own file is simply rewritten.
        ComptabiliserExemple();
        // A second save by the same run sets nothing else aside and leaves the set-aside copy
        // untouched.
        FenBilan->Sauve();
        QCOMPARE(Fichiers(), QStringList(attendus.keys()));
        QCOMPARE(Banc::LireFichier(Jour).left(4), QByteArray("2\r\n6"));
        QVERIFY(Banc::LireFichier(Jour).endsWith("          126.17\r\n"));
        if (!misDeCote.isEmpty())
            QCOMPARE(Banc::LireFichier(misDeCote), avant[Jour]);
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // A failed save is reported by the error box; the label set before it
    // keeps its text, and the previous file stays whole.
    void sauveEnEchec_data()
    {
        QTest::addColumn<bool>("precedent");
        QTest::addColumn<Pannes::Etape>("etape");
        QTest::addColumn<QString>("cible");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("message");
        // Access denied and disk full have their own messages; other errors show a generic message
        // with their number.
        QTest::newRow("ouverture refusée")
            << false << Etape::Ouverture << Jour << EACCES << QStringLiteral("Accès au fichier refusé.");
        QTest::newRow("disque plein") << false << Etape::Ecriture << Jour << ENOSPC << QStringLiteral("Disque plein.");
        // "Renommage" on `Jour` is the step that replaces the day file. The last row fails the
        // rename that sets the earlier file aside instead.
        QTest::newRow("remplacement") << false << Etape::Renommage << Jour << EBUSY << QStringLiteral("Erreur E/S 16.");
        QTest::newRow("lancement précédent, lecture seule")
            << true << Etape::Ouverture << Jour << EACCES << QStringLiteral("Accès au fichier refusé.");
        QTest::newRow("lancement précédent, mise de côté impossible")
            << true << Etape::Renommage << QStringLiteral("Bil-5-3-2004-1.txt") << EACCES
            << QStringLiteral("Accès au fichier refusé.");
    }

    void sauveEnEchec()
    {
        QFETCH(bool, precedent);
        QFETCH(Pannes::Etape, etape);
        QFETCH(QString, cible);
        QFETCH(int, numero);
        QFETCH(QString, message);
        Banc banc;
        OuvrirBilan();
        QByteArray ancien;
        // With `precedent`, the failing save is the run's first, so it must also set the old file
        // aside. Otherwise a successful Td save first makes `Jour` the run's own file, and the
        // failing save is a plain rewrite.
        if (precedent) {
            ancien =
                Banc::Lignes({"2", "6", "0", "0", " 1.50000000000000E+0002", "         1", "a", "b", "c", "d", "e"});
            Banc::EcrireFichier(Jour, ancien);
        } else {
            Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
            ancien = Banc::LireFichier(Jour);
            QCOMPARE(ancien, Banc::Lignes({"2", "6", "0", "0", " 0.00000000000000E+0000", "", "", "", "", "", ""}));
        }

        // Only the first attempt fails, so a step that ignored the failure
        // would go on and replace the file.
        int injections = 0;
        // The callback returns the error number to inject for a step on a file name, or 0 to let
        // the step go through.
        Pannes::Definir([&](Etape e, const QString &nom) {
            if (e != etape || nom != cible || injections > 0)
                return 0;
            ++injections;
            return numero;
        });
        // The 600 s is shown as "0 h 10 mn" on Label3 even though the save fails, because the
        // label is set before the save.
        Etat().TotalDeconnexion = 600;
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        QCOMPARE(injections, 1);
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
        QCOMPARE(banc.boites.montrees[0].titre, TitreApplication());
        QCOMPARE(banc.boites.montrees[0].texte, message);
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label3")), QStringLiteral("0 h 10 mn"));
        QCOMPARE(Etat().FichierJour, Jour);
        QCOMPARE(Banc::LireFichier(Jour), ancien);
        // No temporary or half-renamed file is left beside `Jour`.
        QCOMPARE(Fichiers(), QStringList{Jour});

        // The next save goes through.
        Pannes::Retirer();
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        QCOMPARE(banc.boites.montrees.size(), 1);
        // The fourth line now holds the 600 s disconnection total, proving the retried save wrote
        // the current state.
        QCOMPARE(Banc::LireFichier(Jour).split('\n').at(3), QByteArray("600\r"));
        if (precedent) {
            // In the `precedent` rows, the retry performs the setting aside that failed the first
            // time.
            QCOMPARE(Fichiers(), (QStringList{"Bil-5-3-2004-1.txt", Jour}));
            QCOMPARE(Banc::LireFichier(QStringLiteral("Bil-5-3-2004-1.txt")), ancien);
        }
        banc.boites.Acquitter();
    }

    // The day file's name is kept even when the save then fails, and "Tc"
    // keeps the totals it computed.
    void echecApresLeNom()
    {
        Banc banc;
        OuvrirBilan();
        Banc::Instant(QDateTime(QDate(2004, 3, 6), QTime(9, 0, 0)));
        // Every open fails, for any file, so no day file can be created at all.
        Pannes::Definir([](Etape e, const QString &) { return e == Etape::Ouverture ? EACCES : 0; });
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(Etat().FichierJour, QStringLiteral("Bil-6-3-2004.txt"));
        // Started the day before at 8:00: every hour counts.
        QCOMPARE(Etat().TotalConnexion, 90000);
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label2")), QStringLiteral("25 h 0 mn"));
        QCOMPARE(Fichiers(), QStringList());
        QCOMPARE(banc.boites.Prendre(), QStringList{QStringLiteral("Accès au fichier refusé.")});
    }

    // "&Impression" prints the day file last saved; "&Consultation" opens
    // the file chosen in the file dialog.
    void impressionConsultation()
    {
        Banc banc;
        ComptabiliserExemple();
        OuvrirBilan();
        // Printing uses the file saved by this Td press.
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        Banc::Cliquer(FenBilan, QStringLiteral("BtnImpression"));
        QCOMPARE(banc.imprimante.dialoguesMontres, 1);
        QCOMPARE(banc.imprimante.documents.size(), 1);
        QStringList imprimes;
        for (const auto &texte : banc.imprimante.documents[0].textes)
            imprimes << texte.texte;
        // The report names the file it was made from.
        QVERIFY2(imprimes.contains(Jour), qPrintable(imprimes.join(u'|')));

        const QString chemin = QDir(banc.Dossier()).filePath(Jour);
        // The queued path is the answer the file dialog gives to the next request.
        banc.dialogues.fichiers << chemin;
        Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
        QCOMPARE(banc.dialogues.titresFichier.size(), 1);
        QVERIFY(FenBilanC->isVisible());
        QCOMPARE(Etat().FichierConsulte, chemin);
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // The cells and the "R" label follow the system's decimal separator; the
    // real-number line of the file does not.
    void separateurFrancais()
    {
        Banc banc;
        // French uses a comma as the decimal separator.
        QLocale::setDefault(QLocale(QLocale::French));
        ComptabiliserExemple();
        OuvrirBilan();
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton1"));
        QCOMPARE(Banc::Texte(FenBilan, QStringLiteral("Label1")), QStringLiteral("126,17 DA"));
        QCOMPARE(FenBilan->TabBilan->Cellule(5, 1), QStringLiteral("          126,17"));
        Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton2"));
        const QList<QByteArray> lignes = Banc::LireFichier(Jour).split('\n');
        QCOMPARE(lignes.at(4), QByteArray(" 1.26166666666666E+0002\r"));
        QCOMPARE(lignes.at(10), QByteArray("          126,17\r"));
    }
};

// `QTEST_MAIN` supplies `main` and the application object. The `.moc` include is needed because
// the `Q_OBJECT` class is defined in this source file.
QTEST_MAIN(TestBilan)

#include "TestBilan.moc"
