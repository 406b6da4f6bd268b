/*
 * Checks one post window at a time through the test bench `Banc`, with a fixed clock and a tariff
 * file written per test. Helpers click `BoutReinit` and `BoutCompt`, check profile radios and
 * confirm outages. The tests then read three places: the window's labels, the shared state from
 * `Etat()`, and the bilan grid `FenBilan->TabBilan`. Failures are forced through `Pannes` hooks
 * and missing or bad tariff files. Message boxes are recorded in `banc.boites.montrees`, and
 * several tests acknowledge them before ending.
 */
#include "Banc.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/TFenPrincipale.h"
#include "bilan/Registre.h"
#include "bilan/TFenBilan.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "toolkit/Boites.h"
#include "toolkit/GrilleTexte.h"
#include "toolkit/Indicateur.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>

namespace {

// Same price on all three lines, so the checked profile never changes the amount in tests that use
// it.
const QByteArray Prix60 = "60\r\n60\r\n60\r\n";
// The exact warning for a refused start, compared in full, leading space included.
const QString TexteRefus = QStringLiteral(
    " Le poste ne peut être fonctionnel puisqu'il y a une déconnexion, ou bien vous avez oublier de comptabiliser!");

void Ouvrir(int n)
{
    // Clicks only when hidden, so calling it on an already open window adds no click.
    if (!Postes[n]->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("Button%1").arg(n));
}

void Reinitialiser(int n)
{
    Banc::Poste(n, QStringLiteral("BoutReinit"));
}

void Comptabiliser(int n)
{
    Banc::Poste(n, QStringLiteral("BoutCompt"));
}

void ChoisirProfil(int n, const QString &radio)
{
    Banc::Poste(n, radio);
}

// Confirms the outage window while the given posts are busy.
void ConfirmerInterruption()
{
    // Opens the outage window and confirms with `BitBtn1` without starting an outage first.
    // `tarifIllisible` and `echecSauvegarde` check that this sets `InterSignalee` for the busy
    // post.
    Banc::Cliquer(FenPrincipale, QStringLiteral("Button19"));
    Banc::Cliquer(FenInter, QStringLiteral("BitBtn1"));
}

QColor Couleur(int n)
{
    // Tests compare this with `CouleurRouge` for a busy post and `CouleurLime` for a free one.
    return FenPrincipale->Shape(n)->Couleur();
}

QStringList LigneBilan(int r)
{
    QStringList cellules;
    // Six columns; `Cellule` takes column first, then row. Row 0 is the header, so the first
    // session is row 1.
    for (int c = 0; c < 6; ++c)
        cellules << FenBilan->TabBilan->Cellule(c, r);
    return cellules;
}

QString Texte(int n, const char *label)
{
    return Banc::Texte(Postes[n], QLatin1String(label));
}

} // namespace

class TestPoste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What depends on the post number: title, number label, indicator.
    void parPoste_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("numero");
        // Titles and number labels differ by post: post 2 lacks the colon, and posts 3, 5 and 9
        // have no leading space.
        QTest::newRow("1") << 1 << "Poste de travail:"
                           << " 1";
        QTest::newRow("2") << 2 << "Poste de travail"
                           << " 2";
        QTest::newRow("3") << 3 << "Poste de travail:"
                           << "3";
        QTest::newRow("4") << 4 << "Poste de travail:"
                           << " 4";
        QTest::newRow("5") << 5 << "Poste de travail:"
                           << "5";
        QTest::newRow("9") << 9 << "Poste de travail:"
                           << "9";
        QTest::newRow("10") << 10 << "Poste de travail:"
                            << " 10";
        QTest::newRow("18") << 18 << "Poste de travail:"
                            << " 18";
    }
    void parPoste()
    {
        QFETCH(int, n);
        QFETCH(QString, titre);
        QFETCH(QString, numero);
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        QCOMPARE(Postes[n]->windowTitle(), titre);
        QCOMPARE(Texte(n, "NumPost"), numero);
        QCOMPARE(Postes[n]->Numero(), n);

        Banc::Heure(9, 0, 0);
        Reinitialiser(n);
        // Starting post n turns only its shape red and marks only its session busy; every other
        // post stays lime and free.
        for (int k = 1; k <= NbPostes; ++k) {
            QCOMPARE(Couleur(k), k == n ? CouleurRouge : CouleurLime);
            QCOMPARE(Etat().Sessions[k].Occupe, k == n);
        }
        Banc::Heure(9, 1, 0);
        Comptabiliser(n);
        QCOMPARE(Couleur(n), CouleurLime);
        // The post number follows nine spaces whatever its width, so post 13 gives "         13".
        QCOMPARE(FenBilan->TabBilan->Cellule(0, 1), QString(9, u' ') + QString::number(n));
    }

    // Window, fonts, colours and the profile group.
    void presentation()
    {
        Banc banc;
        TPoste *poste = Postes[7];
        Ouvrir(7);
        // The window has a fixed size of 370 x 275, which `exempleDuPoste4` also relies on when it
        // checks that labels fit.
        QCOMPARE(poste->size(), QSize(370, 275));
        QVERIFY(poste->windowFlags() & Qt::WindowCloseButtonHint);

        for (QLabel *grand : {poste->Label9, poste->NumPost}) {
            QCOMPARE(grand->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(grand->font().pixelSize(), 29);
            QVERIFY(grand->font().italic());
            QCOMPARE(grand->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        }
        QCOMPARE(poste->Label9->text(), QStringLiteral("Poste N°:"));
        QCOMPARE(poste->Label2->text(), QStringLiteral("Fin de connexion     :"));
        QCOMPARE(poste->TempFin->text(), QStringLiteral(" 0"));
        for (QLabel *legende : {poste->Label1, poste->Label2, poste->Label3, poste->Label4})
            QVERIFY(legende->font().bold());
        for (QLabel *temps : {poste->TempDebut, poste->TempFin, poste->TempCon})
            QCOMPARE(temps->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(poste->PrixCon->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        // Labels do not overlap the caption of their neighbour on the left.
        QVERIFY(poste->Label9->geometry().right() < poste->NumPost->x());
        // The four bold captions must end left of x 248, so they do not run into the values beside
        // them.
        for (QLabel *legende : {poste->Label1, poste->Label2, poste->Label3, poste->Label4})
            QVERIFY(legende->geometry().right() < 248);

        QCOMPARE(poste->RadioGroup1->geometry(), QRect(16, 200, 337, 57));
        QCOMPARE(poste->RadioGroup1->title(), QStringLiteral("Profil utilisateur:"));
        const QList<QPair<QRadioButton *, QPoint>> radios = {
            {poste->RadioButton1, {32, 224}}, {poste->RadioButton2, {136, 224}}, {poste->RadioButton3, {248, 224}}};
        for (const auto &[radio, position] : radios) {
            QCOMPARE(radio->mapTo(poste, QPoint(0, 0)), position);
            // Each radio's bottom-right corner must fall inside the group box, so none is clipped.
            QVERIFY(poste->RadioGroup1->geometry().contains(radio->mapTo(poste, radio->rect().bottomRight())));
        }
        QVERIFY(poste->RadioButton1->isChecked());
        Banc::Cliquer(poste, "RadioButton3");
        QCOMPARE(poste->RadioButton1->isChecked(), false);
        QCOMPARE(poste->RadioButton2->isChecked(), false);
        QCOMPARE(poste->RadioButton3->isChecked(), true);

        // Tab moves from the start button to the accounting button.
        QCOMPARE(Banc::SuivantAuClavier(poste->BoutReinit), poste->BoutCompt);
        QCOMPARE(poste->BoutReinit->geometry(), QRect(24, 72, 73, 25));
        QCOMPARE(poste->BoutCompt->geometry(), QRect(24, 144, 73, 25));
    }

    // Post 4, 10:00:00 to 10:29:30 at 60 DA an hour under "Simple".
    void exempleDuPoste4()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        Banc::Cliquer(FenPrincipale, "Button4");
        QVERIFY(Postes[4]->isVisible());

        Banc::Heure(10, 0, 0);
        Banc::Cliquer(Postes[4], "BoutReinit");
        QCOMPARE(Texte(4, "TempDebut"), QStringLiteral("10  h 0  mn 0  s"));
        QCOMPARE(Texte(4, "TempFin"), QStringLiteral("0"));
        QCOMPARE(Texte(4, "TempCon"), QStringLiteral("0"));
        QCOMPARE(Texte(4, "PrixCon"), QStringLiteral("0"));
        QCOMPARE(Couleur(4), CouleurRouge);
        // Seconds since midnight: 10 x 3600 = 36000.
        QCOMPARE(Etat().Sessions[4].SecDebut, 36000);
        QCOMPARE(Etat().Sessions[4].TexteDebut, QStringLiteral("10  h 0  mn 0  s"));

        Banc::Heure(10, 29, 30);
        Banc::Cliquer(Postes[4], "BoutCompt");
        const SessionPoste &session = Etat().Sessions[4];
        QCOMPARE(session.Occupe, false);
        QCOMPARE(Couleur(4), CouleurLime);
        QCOMPARE(session.SecFin, 10 * 3600 + 29 * 60 + 30);
        // 10:29:30 less 10:00:00 gives 1770 s, and 60 x 1770 / 3600 = 29.5 DA. Its 29.5 minutes
        // round half to even, giving 30 mn.
        QCOMPARE(session.DureeSec, 1770);
        QCOMPARE(session.Somme, 29.5);
        QCOMPARE(session.Profil, QStringLiteral("Simple"));
        QCOMPARE(Texte(4, "TempFin"), QStringLiteral("10  h 29  mn 30  s"));
        QCOMPARE(Texte(4, "TempCon"), QStringLiteral("30 mn"));
        QCOMPARE(Texte(4, "PrixCon"), QStringLiteral("29.50 DA"));
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Etat().RecetteJour, 29.5);
        QCOMPARE(Etat().PrixSimple, 60);
        // One header row plus one session row.
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        QCOMPARE(LigneBilan(1),
                 (QStringList{"         4", "  10  h 0  mn 0  s", "  10  h 29  mn 30  s", "               30",
                              "      Simple", "          29.50"}));
        QVERIFY(!Banc::LireFichier("Bil-5-3-2004.txt").isEmpty());
        QVERIFY(banc.boites.montrees.isEmpty());

        // The labels show their whole text inside the window.
        for (QLabel *etiquette : Postes[4]->findChildren<QLabel *>()) {
            // The label must be at least as wide as its text, and its right edge must fall inside
            // the 370-pixel window.
            QVERIFY2(etiquette->width() >= etiquette->fontMetrics().horizontalAdvance(etiquette->text()),
                     qPrintable(etiquette->objectName()));
            QVERIFY2(etiquette->geometry().right() < 370, qPrintable(etiquette->objectName()));
        }

        // Closing only hides: the labels keep their texts.
        Postes[4]->close();
        // Reopened from the main window after `close`, the post still shows the last amount.
        Banc::Cliquer(FenPrincipale, "Button4");
        QCOMPARE(Texte(4, "PrixCon"), QStringLiteral("29.50 DA"));
    }

    // Minutes round halves to even; the amount is price x seconds / 3600.
    void arrondis_data()
    {
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QByteArray>("prix");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("montant");
        QTest::newRow("30 s") << 30 << Prix60 << "0 mn"
                              << "0.50 DA";
        QTest::newRow("89 s") << 89 << Prix60 << "1 mn"
                              << "1.48 DA";
        QTest::newRow("90 s") << 90 << Prix60 << "2 mn"
                              << "1.50 DA";
        QTest::newRow("150 s") << 150 << Prix60 << "2 mn"
                               << "2.50 DA";
        QTest::newRow("0 s") << 0 << Prix60 << "0 mn"
                             << "0.00 DA";
        // 2 000 000 x 3600 does not fit in 32 bits.
        QTest::newRow("prix élevé") << 3600 << QByteArray("2000000\r\n1\r\n1\r\n") << "60 mn"
                                    << "2000000.00 DA";
    }
    void arrondis()
    {
        QFETCH(int, secondes);
        QFETCH(QByteArray, prix);
        QFETCH(QString, minutes);
        QFETCH(QString, montant);
        Banc banc;
        Banc::EcrireFichier("Prix", prix);
        // `Banc::Instant` takes a full date and time, so `addSecs` can move the end by any number
        // of seconds.
        const QDateTime debut(QDate(2004, 3, 5), QTime(10, 0, 0));
        Banc::Instant(debut);
        Reinitialiser(2);
        Banc::Instant(debut.addSecs(secondes));
        Comptabiliser(2);
        QCOMPARE(Etat().Sessions[2].DureeSec, secondes);
        QCOMPARE(Texte(2, "TempCon"), minutes);
        QCOMPARE(Texte(2, "PrixCon"), montant);
        // The grid drops the unit: `chopped(3)` removes " mn" and " DA", and 15 and 10 spaces come
        // before the values.
        QCOMPARE(FenBilan->TabBilan->Cellule(3, 1), QString(15, u' ') + minutes.chopped(3));
        QCOMPARE(FenBilan->TabBilan->Cellule(5, 1), QString(10, u' ') + montant.chopped(3));
    }

    // The profile checked at the accounting decides the price, and stays
    // checked for the next session.
    void profils_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("profil");
        QTest::addColumn<QString>("montant");
        QTest::newRow("Simple") << "RadioButton1"
                                << "Simple"
                                << "20.00 DA";
        QTest::newRow("Abonné") << "RadioButton2"
                                << "Abonné"
                                << "30.00 DA";
        QTest::newRow("Privilégié") << "RadioButton3"
                                    << "Privilégié"
                                    << "40.00 DA";
    }
    void profils()
    {
        QFETCH(QString, radio);
        QFETCH(QString, profil);
        QFETCH(QString, montant);
        Banc banc;
        Banc::EcrireFichier("Prix", "60\r\n90\r\n120\r\n");
        Banc::Heure(9, 0, 0);
        Reinitialiser(6);
        ChoisirProfil(6, radio);
        Banc::Heure(9, 20, 0);
        Comptabiliser(6);
        QCOMPARE(Etat().Sessions[6].Profil, profil);
        QCOMPARE(Texte(6, "PrixCon"), montant);
        // Profile cells carry six spaces before the name.
        QCOMPARE(FenBilan->TabBilan->Cellule(4, 1), QStringLiteral("      ") + profil);

        Banc::Heure(11, 0, 0);
        // The second session reselects nothing: the radio checked before still sets the profile
        // and the same amount.
        Reinitialiser(6);
        Banc::Heure(11, 20, 0);
        Comptabiliser(6);
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 3);
        QCOMPARE(FenBilan->TabBilan->Cellule(4, 2), QStringLiteral("      ") + profil);
        QCOMPARE(Texte(6, "PrixCon"), montant);
        // Two equal sessions, so the day's takings are twice one amount.
        QCOMPARE(Etat().RecetteJour, 2 * Etat().Sessions[6].Somme);
    }

    // A start on a busy post or during an outage is refused and changes
    // nothing.
    void demarrageRefuse_data()
    {
        QTest::addColumn<bool>("interruption");
        QTest::newRow("poste occupé") << false;
        QTest::newRow("interruption en cours") << true;
    }
    void demarrageRefuse()
    {
        QFETCH(bool, interruption);
        Banc banc;
        // Each row uses its own post.
        const int n = interruption ? 8 : 9;
        Banc::Heure(9, 0, 0);
        // Either an outage is started with `Button1` and left open, or the post is started once so
        // it is already busy.
        if (interruption) {
            Banc::Cliquer(FenPrincipale, "Button19");
            Banc::Cliquer(FenInter, "Button1");
        } else {
            Reinitialiser(n);
        }
        const QString debut = Texte(n, "TempDebut");
        // A marker value: the refused start must leave the post's outage time untouched.
        Etat().TempsInter[n] = 77;

        Banc::Heure(9, 30, 0);
        Reinitialiser(n);
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Avertissement);
        QCOMPARE(banc.boites.montrees[0].titre, QStringLiteral("Avertissement"));
        // During an outage the reason follows in a second sentence.
        QCOMPARE(banc.boites.montrees[0].texte,
                 interruption ? TexteRefus + QStringLiteral(" Une coupure de la connexion est en cours.") : TexteRefus);
        QCOMPARE(Texte(n, "TempDebut"), debut);
        QCOMPARE(Etat().TempsInter[n], 77);
        // The busy row keeps its 9:00 start (32400 s) and stays red. The outage row stays free,
        // lime, with start 0.
        QCOMPARE(Etat().Sessions[n].Occupe, !interruption);
        QCOMPARE(Couleur(n), interruption ? CouleurLime : CouleurRouge);
        QCOMPARE(Etat().Sessions[n].SecDebut, interruption ? 0 : 9 * 3600);
        // Clears the recorded box before the bench is torn down.
        banc.boites.Acquitter();
    }

    // "&Comptabiliser" on a free post only clears its outage mark.
    void comptabiliserPosteLibre()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        // Marks on two posts, so the test can show that the accounting clears only its own post's
        // mark.
        Etat().InterSignalee[11] = true;
        Etat().InterSignalee[12] = true;
        Comptabiliser(11);
        QCOMPARE(Etat().InterSignalee[11], false);
        QCOMPARE(Etat().InterSignalee[12], true);
        // The end label keeps its initial " 0" with a space, unlike the other labels.
        QCOMPARE(Texte(11, "TempFin"), QStringLiteral(" 0"));
        QCOMPARE(Texte(11, "TempCon"), QStringLiteral("0"));
        QCOMPARE(Texte(11, "PrixCon"), QStringLiteral("0"));
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        // No session row is written: row 1 stays six empty cells, and no day file is created.
        QCOMPARE(LigneBilan(1), QStringList(6, QString()));
        QVERIFY(!QFile::exists("Bil-5-3-2004.txt"));
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // A tariff file that cannot be read or converted ends the accounting with
    // its error and leaves the session running, to be accounted once mended.
    void tarifIllisible_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("message");
        QTest::newRow("absent") << false << QByteArray() << "Fichier introuvable.";
        QTest::newRow("ligne non entière")
            << true << QByteArray("abc\r\n60\r\n60\r\n") << "'abc' n'est pas une valeur entière correcte.";
        // With only two lines, the third read is empty and fails to convert.
        QTest::newRow("deux lignes") << true << QByteArray("60\r\n60\r\n")
                                     << "'' n'est pas une valeur entière correcte.";
    }
    void tarifIllisible()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, message);
        Banc banc;
        if (present)
            Banc::EcrireFichier("Prix", contenu);
        Banc::Heure(9, 0, 0);
        Reinitialiser(5);
        // An outage mark is set so the test can check that the failed accounting keeps it.
        ConfirmerInterruption();
        QCOMPARE(Etat().InterSignalee[5], true);

        Banc::Heure(9, 30, 0);
        Comptabiliser(5);
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
        QCOMPARE(banc.boites.montrees[0].titre, TitreApplication());
        QCOMPARE(banc.boites.montrees[0].texte, message);
        // The session stays busy and red with its 9:00 start, and no end is recorded.
        QCOMPARE(Etat().Sessions[5].Occupe, true);
        QCOMPARE(Couleur(5), CouleurRouge);
        QCOMPARE(Etat().Sessions[5].SecDebut, 9 * 3600);
        QCOMPARE(Etat().Sessions[5].TexteFin, QString());
        QCOMPARE(Texte(5, "TempFin"), QStringLiteral("0"));
        QCOMPARE(Texte(5, "TempCon"), QStringLiteral("0"));
        QCOMPARE(Texte(5, "PrixCon"), QStringLiteral("0"));
        QCOMPARE(Etat().InterSignalee[5], true);
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(Etat().RecetteJour, 0.0);
        QVERIFY(!QFile::exists("Bil-5-3-2004.txt"));

        // Mended: the same session is accounted from its own start up to the
        // first attempt, not to the repair.
        Banc::EcrireFichier("Prix", Prix60);
        // Repaired at 9:45, yet billed 1800 s, 9:00 to 9:30: the end instant of the first attempt
        // is kept. 60 x 1800 / 3600 gives 30.00.
        Banc::Heure(9, 45, 0);
        Comptabiliser(5);
        // Still one box: the successful accounting shows none.
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(Couleur(5), CouleurLime);
        QCOMPARE(Etat().Sessions[5].DureeSec, 1800);
        QCOMPARE(Texte(5, "TempFin"), QStringLiteral("9  h 30  mn 0  s"));
        QCOMPARE(Texte(5, "PrixCon"), QStringLiteral("30.00 DA"));
        QCOMPARE(Etat().NbSessions, 1);
        // The mark is cleared only once the accounting succeeds.
        QCOMPARE(Etat().InterSignalee[5], false);
        QVERIFY(QFile::exists("Bil-5-3-2004.txt"));
        banc.boites.Acquitter();
    }

    // A day file that cannot be written: the session is counted and shown,
    // the error reported, and the outage mark kept.
    void echecSauvegarde()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        Banc::Heure(9, 0, 0);
        Reinitialiser(13);
        ConfirmerInterruption();
        // The hook returns `ENOSPC` only at the rename step and 0 at every other step, so only the
        // final rename of the day file fails.
        Pannes::Definir(
            [](Pannes::Etape etape, const QString &) { return etape == Pannes::Etape::Renommage ? ENOSPC : 0; });
        Banc::Heure(9, 6, 0);
        Comptabiliser(13);
        // Removed before the checks so that later writes in this test succeed.
        Pannes::Retirer();

        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
        QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Disque plein."));
        QCOMPARE(Etat().Sessions[13].Occupe, false);
        QCOMPARE(Couleur(13), CouleurLime);
        // Six minutes at 60 an hour make 6.00, counted in the takings even though the file is not
        // saved.
        QCOMPARE(Texte(13, "PrixCon"), QStringLiteral("6.00 DA"));
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Etat().RecetteJour, 6.0);
        QCOMPARE(LigneBilan(1)[0], QStringLiteral("         13"));
        // The failed save leaves the outage mark set.
        QCOMPARE(Etat().InterSignalee[13], true);
        QVERIFY(!QFile::exists("Bil-5-3-2004.txt"));
        banc.boites.Acquitter();

        // The next customer on the post gets no outage deducted that no OK
        // confirmed during their session.
        Banc::Heure(10, 0, 0);
        // The outage from 10:00 to 10:30 is never confirmed with `BitBtn1`. The full hour, 10:00
        // to 11:00, is billed as 60 mn, despite the mark kept from the last session.
        Reinitialiser(13);
        Banc::Interruption("Button1");
        Banc::Heure(10, 30, 0);
        Banc::Interruption("Button2");
        Banc::Heure(11, 0, 0);
        Comptabiliser(13);
        QCOMPARE(Texte(13, "TempCon"), QStringLiteral("60 mn"));
    }

    // A ledger that fails (here a full disk) stops nothing: the session is
    // shown and saved in the day file, the operator warned once; the
    // sessions are recorded when it works again.
    void registreEnPanne()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        // An empty result means the ledger opened.
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        // Closes the ledger even when a check fails midway.
        const auto fermer = qScopeGuard([] { FermerRegistre(); });
        // Fails only writes to the ledger file, so the day file is still written.
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Ecriture && nom == NomRegistre() ? ENOSPC : 0;
        });
        // Two sessions of 30 minutes at 60 an hour make 30.00 each, shown despite the failing
        // ledger.
        for (int n : {4, 5}) {
            Banc::Heure(9, 0, 0);
            Reinitialiser(n);
            Banc::Heure(9, 30, 0);
            Comptabiliser(n);
            QCOMPARE(Texte(n, "PrixCon"), QStringLiteral("30.00 DA"));
        }
        Pannes::Retirer();
        // Two failed writes, one warning.
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Avertissement);
        QVERIFY2(banc.boites.montrees[0].texte.startsWith(
                     QStringLiteral("Le registre Tavelis.sqlite n'a pu enregistrer la séance : le disque est plein.")),
                 qPrintable(banc.boites.montrees[0].texte));
        banc.boites.Acquitter();
        LecteurTexte jour(QStringLiteral("Bil-5-3-2004.txt"));
        QCOMPARE(jour.LireEntier(), 3); // the sessions and the header row
        jour.Fermer();
        // Both sessions wait to be recorded.
        QCOMPARE(SeancesEnAttente(), 2);

        Banc::Heure(10, 0, 0);
        Reinitialiser(6);
        Banc::Heure(10, 30, 0);
        Comptabiliser(6);
        // With the hook removed, no warning is shown, and the ledger holds the two waiting
        // sessions plus the new one.
        QVERIFY(banc.boites.montrees.isEmpty());
        QCOMPARE(LireSeances().size(), 3);
    }

    // A session across midnight bills its real length; the row goes into the
    // file of the accounting's date.
    void sessionApresMinuit()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        Banc::Instant(QDateTime(QDate(2004, 3, 5), QTime(23, 50, 0)));
        Reinitialiser(14);
        Banc::Instant(QDateTime(QDate(2004, 3, 6), QTime(0, 10, 0)));
        Comptabiliser(14);
        // 23:50 to 0:10 the next day is 1200 s, 20 mn, 20.00 at 60 an hour.
        QCOMPARE(Etat().Sessions[14].DureeSec, 1200);
        QCOMPARE(Texte(14, "TempCon"), QStringLiteral("20 mn"));
        QCOMPARE(Texte(14, "PrixCon"), QStringLiteral("20.00 DA"));
        QCOMPARE(Etat().RecetteJour, 20.0);
        QCOMPARE(LigneBilan(1),
                 (QStringList{"         14", "  23  h 50  mn 0  s", "  0  h 10  mn 0  s", "               20",
                              "      Simple", "          20.00"}));
        // The row goes to the 6 March file only.
        QVERIFY(QFile::exists("Bil-6-3-2004.txt"));
        QVERIFY(!QFile::exists("Bil-5-3-2004.txt"));
    }

    // What the window bills from full instants: a clock set back counts 0,
    // every hour of a long session counts.
    void dureesReelles_data()
    {
        QTest::addColumn<QDateTime>("debut");
        QTest::addColumn<QDateTime>("fin");
        QTest::addColumn<QString>("tempFin");
        QTest::addColumn<QString>("tempCon");
        QTest::addColumn<QString>("prixCon");

        const QDate j(2004, 3, 5);
        // The end is 3 minutes before the start, so the time and amount are clamped to 0 and never
        // negative; the end label still shows 9:57.
        QTest::newRow("horloge reculée de 3 mn")
            << QDateTime(j, QTime(10, 0)) << QDateTime(j, QTime(9, 57)) << "9  h 57  mn 0  s"
            << "0 mn"
            << "0.00 DA";
        // 25 hours is 90000 s, which is 1500 mn; at 60 an hour this gives 1500.00, with no hour
        // lost to the day change.
        QTest::newRow("25 heures") << QDateTime(j, QTime(10, 0)) << QDateTime(j.addDays(1), QTime(11, 0))
                                   << "11  h 0  mn 0  s"
                                   << "1500 mn"
                                   << "1500.00 DA";
    }
    void dureesReelles()
    {
        QFETCH(QDateTime, debut);
        QFETCH(QDateTime, fin);
        QFETCH(QString, tempFin);
        QFETCH(QString, tempCon);
        QFETCH(QString, prixCon);
        Banc banc;
        Banc::EcrireFichier("Prix", Prix60);
        Banc::Instant(debut);
        Reinitialiser(8);
        Banc::Instant(fin);
        Comptabiliser(8);
        QCOMPARE(Texte(8, "TempFin"), tempFin);
        QCOMPARE(Texte(8, "TempCon"), tempCon);
        QCOMPARE(Texte(8, "PrixCon"), prixCon);
        // The grid's minutes match the label without its unit.
        QCOMPARE(LigneBilan(1)[3].trimmed(), tempCon.chopped(3));
        QVERIFY(banc.boites.montrees.isEmpty());
    }

    // "Abonné" shows the subscriber code dialog when it becomes checked, not
    // when clicked while already checked.
    void abonne()
    {
        Banc banc;
        Ouvrir(10);
        QVERIFY(!FenCodeAbonne->isVisible());
        // Checking "Abonné" from "Simple" opens the code dialog.
        Banc::Cliquer(Postes[10], "RadioButton2");
        QVERIFY(FenCodeAbonne->isVisible());

        FenCodeAbonne->hide();
        // Clicking it again while already checked leaves the dialog hidden.
        Banc::Cliquer(Postes[10], "RadioButton2");
        QVERIFY(Postes[10]->RadioButton2->isChecked());
        QVERIFY(!FenCodeAbonne->isVisible());

        Banc::Cliquer(Postes[10], "RadioButton3");
        QVERIFY(!FenCodeAbonne->isVisible());
        // Checking it again after "Privilégié" opens the dialog again.
        Banc::Cliquer(Postes[10], "RadioButton2");
        QVERIFY(FenCodeAbonne->isVisible());
        QVERIFY(banc.boites.montrees.isEmpty());
    }
};

QTEST_MAIN(TestPoste)
#include "TestPoste.moc"
