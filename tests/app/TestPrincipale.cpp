/*
 * Qt Test suite for the main window: each test builds a Banc, which sets up the program's windows
 * and shared day state, then checks titles, geometry, indicator colours, the quit guard and the
 * command buttons. Tests drive the windows through Banc helpers (Cliquer, Heure, Interruption,
 * Controle) and read the message boxes recorded in banc.boites rather than real dialogs.
 * MarquerOccupe fakes a running session by writing both the indicator colour and Etat().Sessions,
 * since the tests read both. Tests that expect a box either take its text with Prendre or clear
 * the record with Acquitter.
 */
#include "Banc.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/TAboutBox.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "state/EtatJournee.h"
#include "tarifs/TFenConfig.h"
#include "toolkit/Indicateur.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

class TestPrincipale : public QObject
{
    Q_OBJECT

private:
    // Keeps indicator n and Sessions[n].Occupe in step so the quit guard and the colour checks see
    // the same post; n runs from 1 to NbPostes, as every loop here indexes Postes and Shape from
    // 1.
    static void MarquerOccupe(int n, bool occupe)
    {
        // Stands for a session started in post window n.
        FenPrincipale->Shape(n)->DefinirCouleur(occupe ? CouleurRouge : CouleurLime);
        Etat().Sessions[n].Occupe = occupe;
    }

private Q_SLOTS:
    // Every window exists after start-up, in the creation order, with its
    // title; only the main window shows; every indicator is lime.
    void demarrage()
    {
        // The default bench must show the main window at 8:00, since the checks below expect it
        // visible and SecLancement equal to 8 * 3600.
        Banc banc;
        // Index 0 is the main window, the only one expected visible; 26 entries are the main
        // window, 18 post windows and 7 others.
        const QList<QWidget *> ordre = {FenPrincipale, Postes[1],    FenBilan,   Postes[2],  AboutBox,   FenConfig,
                                        FenInter,      Postes[3],    Postes[4],  Postes[5],  Postes[6],  Postes[7],
                                        Postes[8],     Postes[9],    Postes[10], Postes[11], Postes[12], Postes[13],
                                        Postes[14],    Postes[15],   Postes[16], Postes[17], Postes[18], FenBilanC,
                                        FenAbonnes,    FenCodeAbonne};
        // Titles cover only the first seven entries; Postes[2] is expected without the colon that
        // post 1 and posts 3 to 18 carry.
        const QStringList titres = {"Gestion des postes de travail",
                                    "Poste de travail:",
                                    "Bilan journalier:",
                                    "Poste de travail",
                                    "A propos",
                                    "Configuration:",
                                    "Interruption de la connexion :"};
        QCOMPARE(ordre.size(), 26);
        for (int i = 0; i < ordre.size(); ++i) {
            // The index as message names the slot when a window pointer is null.
            QVERIFY2(ordre[i], qPrintable(QString::number(i)));
            QCOMPARE(ordre[i]->isVisible(), i == 0);
            if (i < titres.size())
                QCOMPARE(ordre[i]->windowTitle(), titres[i]);
        }
        // Starts at 3 because posts 1 and 2 are already checked through titres.
        for (int n = 3; n <= NbPostes; ++n)
            QCOMPARE(Postes[n]->windowTitle(), QStringLiteral("Poste de travail:"));
        QCOMPARE(FenBilanC->windowTitle(), QStringLiteral("Consultation de bilan journalier:"));
        QCOMPARE(FenAbonnes->windowTitle(), QStringLiteral("Gestion des abonnés:"));
        QCOMPARE(FenCodeAbonne->windowTitle(), QStringLiteral("Recherche d'abonné:"));

        for (int n = 1; n <= NbPostes; ++n) {
            // Lime is compared as the raw colour 0, 255, 0.
            QCOMPARE(FenPrincipale->Shape(n)->Couleur(), QColor(0, 255, 0));
            QVERIFY(!Etat().Sessions[n].Occupe);
        }
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(Etat().RecetteJour, 0.0);
        QCOMPARE(Etat().SecLancement, 8 * 3600);
    }

    // The start time is taken when the main window is first shown, not at a
    // later showing.
    void heureDeLancement()
    {
        // With false, SecLancement is still 0 right after construction, so no start time has been
        // taken yet although the clock reads 7:00.
        Banc banc(QDateTime(QDate(2004, 3, 5), QTime(7, 0, 0)), false);
        QCOMPARE(Etat().SecLancement, 0);
        Banc::Heure(9, 15, 30);
        FenPrincipale->Montrer();
        // 9 h 15 mn 30 s gives 33300 + 30 = 33330 seconds.
        QCOMPARE(Etat().SecLancement, 9 * 3600 + 15 * 60 + 30);
        // Minimising, hiding and showing again at 10:00 must leave 33330 in place.
        FenPrincipale->showMinimized();
        Banc::Heure(10, 0, 0);
        FenPrincipale->hide();
        FenPrincipale->Montrer();
        QCOMPARE(Etat().SecLancement, 9 * 3600 + 15 * 60 + 30);
    }

    void disposition_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("texte");
        // Post buttons sit on a 6 by 3 grid with an 88 px step: Button6 is at 48 + 5 * 88 = 488,
        // and rows are at y 104, 192 and 280.
        QTest::newRow("Button1") << "Button1" << QRect(48, 104, 49, 17) << "Poste 1";
        QTest::newRow("Button6") << "Button6" << QRect(488, 104, 49, 17) << "Poste 6";
        QTest::newRow("Button7") << "Button7" << QRect(48, 192, 49, 17) << "Poste 7";
        QTest::newRow("Button18") << "Button18" << QRect(488, 280, 49, 17) << "Poste 18";
        // Command buttons share y 329 and step 112 px from x 24.
        QTest::newRow("BoutConfig") << "BoutConfig" << QRect(24, 329, 97, 25) << "&Configuration";
        QTest::newRow("Button19") << "Button19" << QRect(136, 329, 97, 25) << "&Déconnexion";
        QTest::newRow("BoutBilan") << "BoutBilan" << QRect(248, 329, 97, 25) << "&Bilan journalier";
        QTest::newRow("BtnAbonnes") << "BtnAbonnes" << QRect(360, 329, 97, 25) << "&Abonnés";
        QTest::newRow("BoutQuit") << "BoutQuit" << QRect(472, 329, 97, 25) << "&Quitter";
        QTest::newRow("APropos") << "APropos" << QRect(577, 345, 19, 17) << "?";
    }
    void disposition()
    {
        QFETCH(QString, nom);
        QFETCH(QRect, place);
        QFETCH(QString, texte);
        Banc banc;
        QCOMPARE(FenPrincipale->size(), QSize(598, 368));
        // Controle finds the child by object name and casts it to the requested type.
        auto *bouton = Banc::Controle<QPushButton>(FenPrincipale, nom);
        QCOMPARE(bouton->geometry(), place);
        QCOMPARE(bouton->text(), texte);
    }

    void indicateursEtImages()
    {
        Banc banc;
        for (int n = 1; n <= NbPostes; ++n) {
            // For n = 8, c = 1 and r = 1, so Shape8 is expected at 176, 176 and its image at 136,
            // 145.
            const int c = (n - 1) % 6;
            const int r = (n - 1) / 6;
            QCOMPARE(FenPrincipale->Shape(n)->geometry(), QRect(88 + 88 * c, 88 + 88 * r, 5, 5));
            QCOMPARE(FenPrincipale->Shape(n)->objectName(), QStringLiteral("Shape%1").arg(n));
            // Image names are shifted by one: post n's picture is Image(n + 1).
            QCOMPARE(Banc::Controle(FenPrincipale, QStringLiteral("Image%1").arg(n + 1))->geometry(),
                     QRect(48 + 88 * c, 57 + 88 * r, 49, 49));
        }
        auto *banniere = Banc::Controle<QLabel>(FenPrincipale, "Panel2");
        QCOMPARE(banniere->geometry(), QRect(120, 8, 353, 33));
        QCOMPARE(banniere->text(), QStringLiteral("Orvanel"));
        QCOMPARE(Banc::Controle(FenPrincipale, "Panel1")->geometry(), QRect(0, 307, 598, 7));
    }

    void quitterSansPosteOccupe()
    {
        Banc banc;
        Banc::Cliquer(FenPrincipale, "BoutQuit");
        // With every post free, quitting shows no box and hides the main window.
        QVERIFY(banc.boites.montrees.isEmpty());
        QVERIFY(!FenPrincipale->isVisible());
    }

    // Post 18 alone busy: refused with the plain box; once it is free the
    // program ends.
    void quitterRefuse()
    {
        Banc banc;
        // Post 18, the last, shows that the guard looks at every post up to NbPostes.
        MarquerOccupe(18, true);
        Banc::Cliquer(FenPrincipale, "BoutQuit");
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Simple);
        QCOMPARE(banc.boites.montrees[0].titre, QStringLiteral("Attention!"));
        QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Il y a encore un ou des postes en cours de travail."));
        QVERIFY(FenPrincipale->isVisible());

        MarquerOccupe(18, false);
        Banc::Cliquer(FenPrincipale, "BoutQuit");
        // Still one box: the second, allowed quit adds none.
        QCOMPARE(banc.boites.montrees.size(), 1);
        QVERIFY(!FenPrincipale->isVisible());
        banc.boites.Acquitter();
    }

    // A close from the window manager (Alt+F4) meets the same guard.
    void fermetureGestionnaireFenetres()
    {
        Banc banc;
        MarquerOccupe(1, true);
        // close() returns false because the busy post makes the window ignore the close event.
        QVERIFY(!FenPrincipale->close());
        QVERIFY(FenPrincipale->isVisible());
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].titre, QStringLiteral("Attention!"));
        MarquerOccupe(1, false);
        QVERIFY(FenPrincipale->close());
        QVERIFY(!FenPrincipale->isVisible());
        banc.boites.Acquitter();
    }

    // Quitting ends the event loop or is refused with the main window still
    // shown, never half-way, with the outage window open or not.
    void quitterPendantInterruption_data()
    {
        QTest::addColumn<bool>("fenetreInter");
        QTest::addColumn<bool>("interruptionEnCours");
        QTest::addColumn<bool>("parGestionnaire"); // Alt+F4 instead of "&Quitter"
        QTest::addColumn<bool>("posteOccupe");
        QTest::newRow("fenêtre d'interruption ouverte") << true << false << false << false;
        QTest::newRow("interruption en cours") << true << true << false << false;
        QTest::newRow("par le gestionnaire de fenêtres") << true << false << true << false;
        QTest::newRow("poste occupé") << true << false << false << true;
        QTest::newRow("sans fenêtre d'interruption") << false << false << false << false;
    }
    void quitterPendantInterruption()
    {
        QFETCH(bool, fenetreInter);
        QFETCH(bool, interruptionEnCours);
        QFETCH(bool, parGestionnaire);
        QFETCH(bool, posteOccupe);
        Banc banc;
        if (fenetreInter)
            Banc::Interruption(interruptionEnCours ? QStringLiteral("Button1") : QStringLiteral("Button2"));
        if (posteOccupe)
            MarquerOccupe(5, true);
        // An exit code distinct from 0, returned by exec only when the guard timer had to stop the
        // loop.
        constexpr int ToujoursEnCours = 98;
        // Queued with zero delay so the quit runs once QApplication::exec below is looping; a quit
        // that goes through ends that loop with code 0.
        QTimer::singleShot(0, [&] {
            if (parGestionnaire) {
                QCloseEvent fermeture;
                // The close event goes to the QWindow handle rather than the widget, taking the
                // same path as a close from the window manager.
                QApplication::sendEvent(FenPrincipale->windowHandle(), &fermeture);
            } else {
                Banc::Cliquer(FenPrincipale, QStringLiteral("BoutQuit"));
            }
        });
        // Still running a moment later: the quit was refused or left half-way.
        QTimer garde;
        garde.setSingleShot(true);
        connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(ToujoursEnCours); });
        garde.start(500);
        const int code = QApplication::exec();
        // Exit code 0 means the quit ended the loop on its own; ToujoursEnCours means it was
        // refused, and only a busy post may refuse it.
        QCOMPARE(code, posteOccupe ? ToujoursEnCours : 0);
        QCOMPARE(FenPrincipale->isVisible(), posteOccupe);
        QCOMPARE(banc.boites.montrees.size(), posteOccupe ? 1 : 0);
        banc.boites.Acquitter();
    }

    // Clicking "Poste 7" twice gives one post window 7, at the front.
    void posteMontreUneFois()
    {
        Banc banc;
        Banc::Cliquer(FenPrincipale, "Button7");
        QVERIFY(Postes[7]->isVisible());
        Banc::Cliquer(FenPrincipale, "Button7");
        QVERIFY(Postes[7]->isVisible());
        int visibles = 0;
        // Counts visible top-level windows named Poste7, so a second instance of post window 7
        // would be caught.
        for (QWidget *fenetre : QApplication::topLevelWidgets())
            visibles += fenetre->isVisible() && fenetre->objectName() == QStringLiteral("Poste7");
        QCOMPARE(visibles, 1);
        for (int n = 1; n <= NbPostes; ++n)
            QCOMPARE(Postes[n]->isVisible(), n == 7);
    }

    void boutonsDeCommande_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QStringList>("boites");
        // No tariff file yet: the configuration window says so as it opens.
        QTest::newRow("configuration") << "BoutConfig"
                                       << "FenConfig" << QStringList{"Fichier introuvable."};
        QTest::newRow("déconnexion") << "Button19"
                                     << "FenInter" << QStringList{};
        QTest::newRow("bilan") << "BoutBilan"
                               << "FenBilan" << QStringList{};
        QTest::newRow("abonnés") << "BtnAbonnes"
                                 << "FenAbonnes" << QStringList{};
        QTest::newRow("à propos") << "APropos"
                                  << "AboutBox" << QStringList{};
    }
    void boutonsDeCommande()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, fenetre);
        QFETCH(QStringList, boites);
        Banc banc;
        Banc::Cliquer(FenPrincipale, bouton);
        QWidget *montree = nullptr;
        // Looks the window up by object name among top-level widgets; the last match is kept.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == fenetre)
                montree = w;
        QVERIFY(montree);
        QVERIFY(montree->isVisible());
        QVERIFY(FenPrincipale->isVisible());
        // Prendre returns the recorded box texts; only the configuration row expects one, because
        // no tariff file exists yet.
        QCOMPARE(banc.boites.Prendre(), boites);
    }

    void aPropos()
    {
        Banc banc;
        Banc::Cliquer(FenPrincipale, "APropos");
        QCOMPARE(AboutBox->size(), QSize(298, 213));
        QCOMPARE(Banc::Texte(AboutBox, "ProductName"), QStringLiteral("Tavelis"));
        QCOMPARE(Banc::Texte(AboutBox, "Comments"), QStringLiteral("Gestion des postes de travail pour l'internet."));
        QCOMPARE(Banc::Texte(AboutBox, "Version"), QStringLiteral("Version 1.0."));
        auto *ok = Banc::Controle<QPushButton>(AboutBox, "OKButton");
        // OK must be the default button of the box.
        QVERIFY(ok->isDefault());
        Banc::Cliquer(AboutBox, "OKButton");
        QVERIFY(!AboutBox->isVisible());
    }
};

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestPrincipale)
#include "TestPrincipale.moc"
