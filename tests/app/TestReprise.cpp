// A run that ends without "Quitter" (a crash, a kill, a power cut) is resumed
// by the next start in the same folder: busy posts, their starts, the outage,
// the day's balance in the same day file. Here a crash is the program's
// windows going without the end of the run; the kills of a real process are
// in robustesse/TestArret.

#include "Banc.h"
#include "app/Demarrage.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/Journal.h"
#include "toolkit/Boites.h"
#include "toolkit/GrilleTexte.h"
#include "toolkit/Indicateur.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

const QByteArray Prix60 = "60\r\n60\r\n60\r\n";
const QDate Jour(2004, 3, 5);

QDateTime A(int h, int m, const QDate &jour = Jour)
{
    return QDateTime(jour, QTime(h, m));
}

QColor Couleur(int n)
{
    return FenPrincipale->Shape(n)->Couleur();
}

QString Texte(QWidget *fenetre, const char *nom)
{
    return Banc::Texte(fenetre, QLatin1String(nom));
}

QStringList Ligne(int r)
{
    QStringList cellules;
    for (int c = 0; c < 6; ++c)
        cellules << FenBilan->TabBilan->Cellule(c, r);
    return cellules;
}

QStringList Fichiers()
{
    return QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QString LigneFichier(const QString &nom, int i)
{
    return QString::fromLatin1(Banc::LireFichier(nom).split('\n').value(i)).chopped(1);
}

} // namespace

class TestReprise : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<Banc> m_banc;

    // The program as main starts it, in the test's folder.
    void Lancer(const QDateTime &debut)
    {
        m_banc = std::make_unique<Banc>(debut, true, m_dossier->path());
        ReprendreJournee();
        // The boxes of the start show once the event loop runs.
        QCoreApplication::processEvents();
    }

    // Gone without the end of the run.
    void Planter()
    {
        DesactiverJournal();
        m_banc.reset();
    }

    // The end of main.
    void Terminer()
    {
        TerminerJournee();
        m_banc.reset();
    }

    BoitesTest &Boites() { return m_banc->boites; }

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dossier->isValid());
        QFile prix(m_dossier->filePath("Prix"));
        QVERIFY(prix.open(QIODevice::WriteOnly));
        prix.write(Prix60);
    }

    void cleanup()
    {
        Planter();
        m_dossier.reset();
    }

    // The day goes on: busy posts red with their start, the outage running,
    // the balance rows and totals back, the same day file, billed from the
    // real start.
    void memeJournee()
    {
        Lancer(A(8, 0));
        QVERIFY(Boites().montrees.isEmpty());
        Banc::Heure(9, 0, 0);
        Banc::Poste(2, "BoutReinit");
        Banc::Heure(9, 10, 0);
        Banc::Poste(7, "BoutReinit");
        Banc::Heure(9, 15, 0);
        Banc::Poste(3, "BoutReinit");
        Banc::Heure(9, 30, 0);
        Banc::Poste(3, "BoutCompt");
        Banc::Heure(9, 40, 0);
        Banc::Interruption("Button1");
        Banc::Heure(9, 50, 0);
        Banc::Interruption("Button2");
        Banc::Heure(9, 55, 0);
        Banc::Interruption("Button1");
        Banc::Interruption("BitBtn1");
        const QStringList ligne1 = Ligne(1);
        const QByteArray jourAvant = Banc::LireFichier("Bil-5-3-2004.txt");
        QVERIFY(QFile::exists(m_dossier->filePath(NomJournal())));
        Planter();

        Lancer(A(10, 30));
        QCOMPARE(Boites().montrees.size(), 1);
        QCOMPARE(Boites().montrees[0].genre, GenreBoite::Information);
        QCOMPARE(Boites().montrees[0].titre, TitreApplication());
        QCOMPARE(Boites().montrees[0].texte,
                 QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le 5/3/2004 à "
                                "8\u00A0h\u00A00\u00A0mn\u00A00\u00A0s reprend.\n"
                                "2 sessions en cours sont reprises :\n"
                                "    poste 2 depuis 9\u00A0h\u00A00\u00A0mn\u00A00\u00A0s\n"
                                "    poste 7 depuis 9\u00A0h\u00A010\u00A0mn\u00A00\u00A0s\n"
                                "L'interruption de la connexion commencée à 9\u00A0h\u00A055\u00A0mn\u00A00\u00A0s est "
                                "toujours en cours.\n"
                                "Le bilan du jour reprend sa session comptabilisée, du fichier Bil-5-3-2004.txt."));
        Boites().Acquitter();
        for (int n = 1; n <= NbPostes; ++n) {
            QCOMPARE(Couleur(n), n == 2 || n == 7 ? CouleurRouge : CouleurLime);
            QCOMPARE(Etat().Sessions[n].Occupe, n == 2 || n == 7);
        }
        QCOMPARE(Texte(Postes[2], "TempDebut"), QStringLiteral("9  h 0  mn 0  s"));
        QCOMPARE(Texte(Postes[7], "TempDebut"), QStringLiteral("9  h 10  mn 0  s"));
        QCOMPARE(Texte(Postes[7], "TempFin"), QStringLiteral("0"));
        QCOMPARE(Etat().TempsInter[2], 600);
        QCOMPARE(Etat().InterSignalee[2], true);
        QCOMPARE(Etat().InterSignalee[7], true);
        QVERIFY(FenInter->InterEnCours);
        QVERIFY(Etat().DeconnexionEnCours);
        QCOMPARE(Texte(FenInter, "TempDebutInt"), QStringLiteral("9  h 55  mn 0  s"));
        QCOMPARE(Etat().TotalDeconnexion, 600);
        QCOMPARE(Etat().SecLancement, 8 * 3600);
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Etat().RecetteJour, 15.0);
        QCOMPARE(Etat().FichierJour, QStringLiteral("Bil-5-3-2004.txt"));
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        QCOMPARE(Ligne(1), ligne1);
        // A start refused while the outage runs, as before the crash.
        Banc::Poste(4, "BoutReinit");
        QCOMPARE(Boites().montrees.size(), 1);
        Boites().Acquitter();

        // The outage ends, post 2 is accounted from 9:00 less 600 + 2700 s.
        Banc::Heure(10, 40, 0);
        Banc::Interruption("Button2");
        Banc::Heure(10, 45, 0);
        Banc::Poste(2, "BoutCompt");
        QCOMPARE(Etat().Sessions[2].DureeSec, 3000);
        QCOMPARE(Ligne(2),
                 (QStringList{"         2", "  9  h 0  mn 0  s", "  10  h 45  mn 0  s", "               50",
                              "      Simple", "          50.00"}));
        // The same day file, the row before the crash first; no copy made
        // (the ledger open, with its WAL files).
        QCOMPARE(Fichiers(),
                 (QStringList{"Bil-5-3-2004.txt", "DBDEMOS.sqlite", "Prix", "Tavelis.journal", "Tavelis.sqlite",
                              "Tavelis.sqlite-shm", "Tavelis.sqlite-wal"}));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("3"));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 3), QStringLiteral("3300"));
        QVERIFY(Banc::LireFichier("Bil-5-3-2004.txt").contains(jourAvant.mid(jourAvant.indexOf("         3"))));
        QCOMPARE(Banc::CellulesDonnees(*FenBilan->TabBilan).mid(0, 6), ligne1);

        // Post 7 still runs: the end keeps the journal; once accounted, the
        // end removes it.
        Terminer();
        QVERIFY(QFile::exists(m_dossier->filePath(NomJournal())));
        Lancer(A(11, 0));
        QCOMPARE(Boites().Prendre().size(), 1);
        QCOMPARE(Etat().NbSessions, 2);
        Banc::Poste(7, "BoutCompt");
        QCOMPARE(Etat().Sessions[7].DureeSec, 6600 - 3300);
        Terminer();
        QVERIFY(!QFile::exists(m_dossier->filePath(NomJournal())));
        Lancer(A(11, 30));
        QVERIFY(Boites().montrees.isEmpty());
        QCOMPARE(Etat().NbSessions, 0);
    }

    // A run of an earlier day: its sessions are billed across midnight, the
    // new day's balance starts empty and the earlier day file stays as it
    // was.
    void journeePrecedente()
    {
        Lancer(A(22, 0));
        Banc::Heure(22, 30, 0);
        Banc::Poste(4, "BoutReinit");
        Banc::Heure(23, 0, 0);
        Banc::Poste(4, "BoutCompt");
        Banc::Heure(23, 50, 0);
        Banc::Poste(2, "BoutReinit");
        const QByteArray veille = Banc::LireFichier("Bil-5-3-2004.txt");
        Planter();

        Lancer(A(0, 20, Jour.addDays(1)));
        QCOMPARE(Boites().Prendre(),
                 QStringList{
                     QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le 5/3/2004 à "
                                    "22\u00A0h\u00A00\u00A0mn\u00A00\u00A0s reprend.\n"
                                    "1 session en cours est reprise :\n"
                                    "    poste 2 depuis le 5/3/2004 à 23\u00A0h\u00A050\u00A0mn\u00A00\u00A0s\n"
                                    "C'était une journée précédente : le bilan du 6/3/2004 commence vide.")});
        QCOMPARE(Couleur(2), CouleurRouge);
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(Etat().RecetteJour, 0.0);
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        QCOMPARE(Etat().SecLancement, 20 * 60);
        Banc::Heure(0, 20, 0);
        Banc::Poste(2, "BoutCompt");
        QCOMPARE(Etat().Sessions[2].DureeSec, 1800);
        QCOMPARE(Ligne(1),
                 (QStringList{"         2", "  23  h 50  mn 0  s", "  0  h 20  mn 0  s", "               30",
                              "      Simple", "          30.00"}));
        QCOMPARE(LigneFichier("Bil-6-3-2004.txt", 0), QStringLiteral("2"));
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004.txt"), veille);
        QVERIFY(!QFile::exists("Bil-6-3-2004-1.txt"));
    }

    // The accounting saved the day file and was stopped before its journal:
    // the session is not running again.
    void comptabiliseAvantLeJournal()
    {
        Lancer(A(8, 0));
        Banc::Heure(8, 30, 0);
        Banc::Poste(3, "BoutReinit");
        Banc::Heure(8, 45, 0);
        Banc::Poste(3, "BoutCompt");
        QCOMPARE(LireJournal(NomJournal()).contenu.FichierJour, QStringLiteral("Bil-5-3-2004.txt"));
        Banc::Heure(9, 0, 0);
        Banc::Poste(2, "BoutReinit");
        Banc::Poste(5, "BoutReinit");
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Renommage && nom == NomJournal() ? ENOSPC : 0;
        });
        Banc::Heure(9, 30, 0);
        Banc::Poste(2, "BoutCompt");
        Pannes::Retirer();
        QCOMPARE(Boites().Prendre(), QStringList{QStringLiteral("Disque plein.")});
        Planter();

        Lancer(A(9, 40));
        QCOMPARE(Boites().montrees.size(), 1);
        QVERIFY(Boites().montrees[0].texte.contains(
            QStringLiteral("1 session en cours est reprise :\n"
                           "    poste 5 depuis 9\u00A0h\u00A00\u00A0mn\u00A00\u00A0s\n")));
        Boites().Acquitter();
        QCOMPARE(Couleur(2), CouleurLime);
        QCOMPARE(Couleur(5), CouleurRouge);
        QCOMPARE(Etat().NbSessions, 2);
        QCOMPARE(Ligne(2)[0], QStringLiteral("         2"));
        // The journal now says so too.
        QCOMPARE(LireJournal(NomJournal()).contenu.Postes.size(), 1);
    }

    // The first save of the run went through, its journal did not: the day
    // file is still recognised as this run's by the session it holds.
    void premiereSauvegardeSansJournal()
    {
        Lancer(A(8, 0));
        Banc::Heure(9, 0, 0);
        Banc::Poste(2, "BoutReinit");
        Banc::Poste(5, "BoutReinit");
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Renommage && nom == NomJournal() ? ENOSPC : 0;
        });
        Banc::Heure(9, 30, 0);
        Banc::Poste(2, "BoutCompt");
        Pannes::Retirer();
        QCOMPARE(Boites().Prendre(), QStringList{QStringLiteral("Disque plein.")});
        QVERIFY(LireJournal(NomJournal()).contenu.FichierJour.isEmpty());
        Planter();

        Lancer(A(9, 40));
        QVERIFY(Boites().Prendre().value(0).endsWith(QStringLiteral("du fichier Bil-5-3-2004.txt.")));
        QCOMPARE(Couleur(2), CouleurLime);
        QCOMPARE(Etat().NbSessions, 1);
        Banc::Poste(5, "BoutCompt");
        QCOMPARE(Fichiers(),
                 (QStringList{"Bil-5-3-2004.txt", "DBDEMOS.sqlite", "Prix", "Tavelis.journal", "Tavelis.sqlite",
                              "Tavelis.sqlite-shm", "Tavelis.sqlite-wal"}));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("3"));
    }

    // The day file of an earlier run that ended normally is not this run's:
    // it is kept under another name at the first save, as at any start.
    void fichierDUnLancementPrecedent()
    {
        Lancer(A(8, 0));
        Banc::Heure(8, 10, 0);
        Banc::Poste(3, "BoutReinit");
        Banc::Heure(8, 20, 0);
        Banc::Poste(3, "BoutCompt");
        const QByteArray premier = Banc::LireFichier("Bil-5-3-2004.txt");
        Terminer();
        Lancer(A(9, 0));
        QVERIFY(Boites().montrees.isEmpty());
        Banc::Poste(2, "BoutReinit");
        Planter();

        Lancer(A(9, 30));
        QVERIFY(Boites().Prendre().value(0).endsWith(
            QStringLiteral("    poste 2 depuis 9\u00A0h\u00A00\u00A0mn\u00A00\u00A0s")));
        QCOMPARE(Etat().NbSessions, 0);
        QCOMPARE(FenBilan->TabBilan->NbLignes(), 2);
        Banc::Poste(2, "BoutCompt");
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004-1.txt"), premier);
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("2"));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 5), QStringLiteral("         2"));
    }

    // The end kept from an accounting the tariff file stopped survives the
    // crash: the retry bills up to it.
    void finRetenueReprise()
    {
        QFile::remove(m_dossier->filePath("Prix"));
        Lancer(A(8, 0));
        Banc::Heure(9, 0, 0);
        Banc::Poste(5, "BoutReinit");
        Banc::Heure(9, 20, 0);
        Banc::Poste(5, "BoutCompt");
        QCOMPARE(Boites().Prendre(), QStringList{QStringLiteral("Fichier introuvable.")});
        QCOMPARE(Couleur(5), CouleurRouge);
        Planter();

        Lancer(A(9, 40));
        QCOMPARE(Boites().Prendre().size(), 1);
        Banc::EcrireFichier("Prix", Prix60);
        Banc::Heure(9, 45, 0);
        Banc::Poste(5, "BoutCompt");
        QCOMPARE(Etat().Sessions[5].DureeSec, 1200);
        QCOMPARE(Texte(Postes[5], "TempFin"), QStringLiteral("9  h 20  mn 0  s"));
        QCOMPARE(Texte(Postes[5], "PrixCon"), QStringLiteral("20.00 DA"));
    }

    // A journal that cannot be trusted is set aside, whole, with a warning;
    // the day starts fresh and keeps a new journal.
    void journalIllisible_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("dossier");

        QTest::newRow("octets quelconques") << QByteArray("\x01\x02garbage\r\n") << false;
        QTest::newRow("autre version") << QByteArray("TAVELIS JOURNAL 9\r\nfin\r\n") << false;
        QTest::newRow("coupé") << QByteArray("TAVELIS JOURNAL 1\r\nlancement 2004-03-05 28800 1078473600\r\n") << false;
        QTest::newRow("un dossier") << QByteArray() << true;
    }
    void journalIllisible()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, dossier);
        const QString journal = m_dossier->filePath(NomJournal());
        if (dossier) {
            QVERIFY(QDir().mkdir(journal));
        } else {
            QFile f(journal);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(octets);
        }
        Lancer(A(8, 0));
        QCOMPARE(Boites().montrees.size(), 1);
        QCOMPARE(Boites().montrees[0].genre, GenreBoite::Avertissement);
        QCOMPARE(Boites().montrees[0].texte,
                 QStringLiteral("Le journal Tavelis.journal est illisible ou d'un format inconnu : il est gardé sous "
                                "le nom Tavelis-1.journal, et la journée commence sans reprise."));
        Boites().Acquitter();
        if (dossier)
            QVERIFY(QFileInfo(m_dossier->filePath("Tavelis-1.journal")).isDir());
        else
            QCOMPARE(Banc::LireFichier("Tavelis-1.journal"), octets);
        QVERIFY(!QFile::exists(journal));
        for (int n = 1; n <= NbPostes; ++n)
            QCOMPARE(Couleur(n), CouleurLime);

        Banc::Poste(3, "BoutReinit");
        QCOMPARE(LireJournal(NomJournal()).issue, LectureJournal::Lu);
        QVERIFY(Boites().montrees.isEmpty());
    }

    // The day file of the interrupted run cannot be read back: the balance
    // starts empty and the file is kept under another name at the next save.
    void fichierJourIllisible()
    {
        Lancer(A(8, 0));
        Banc::Heure(9, 0, 0);
        Banc::Poste(2, "BoutReinit");
        Banc::Poste(3, "BoutReinit");
        Banc::Poste(3, "BoutCompt");
        Planter();
        const QByteArray abime = "2\r\n6\r\nabc\r\n";
        Banc::EcrireFichier(m_dossier->filePath("Bil-5-3-2004.txt"), abime);

        Lancer(A(9, 30));
        const QStringList textes = Boites().Prendre();
        QCOMPARE(textes.size(), 1);
        QVERIFY(textes[0].endsWith(QStringLiteral("Le fichier Bil-5-3-2004.txt n'a pas pu être relu : il sera gardé "
                                                  "sous un autre nom à la prochaine sauvegarde, et le bilan commence "
                                                  "vide.")));
        QCOMPARE(Couleur(2), CouleurRouge);
        QCOMPARE(Etat().NbSessions, 0);
        Banc::Poste(2, "BoutCompt");
        QCOMPARE(Banc::LireFichier("Bil-5-3-2004-1.txt"), abime);
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("2"));
    }

    // Accounted, saved, then killed before the journal, whatever day the
    // next start falls on: the session is never running again, and no
    // later file bills it a second time.
    void comptabiliseAvantLeJournalAutreJour_data()
    {
        QTest::addColumn<QTime>("fin");       // the accounting, on the 5th or just past midnight
        QTest::addColumn<int>("jourFin");     // day of the accounting
        QTest::addColumn<int>("reprise");     // day of the next start
        QTest::addColumn<QString>("fichier"); // the file that holds the session

        QTest::newRow("compté le 5 à 23:50, repris le 6") << QTime(23, 50) << 5 << 6 << "Bil-5-3-2004.txt";
        QTest::newRow("compté le 5 à 23:50, repris le 9") << QTime(23, 50) << 5 << 9 << "Bil-5-3-2004.txt";
        QTest::newRow("compté le 6 à 0:10, repris le 7") << QTime(0, 10) << 6 << 7 << "Bil-6-3-2004.txt";
    }
    void comptabiliseAvantLeJournalAutreJour()
    {
        QFETCH(QTime, fin);
        QFETCH(int, jourFin);
        QFETCH(int, reprise);
        QFETCH(QString, fichier);
        Lancer(A(8, 0));
        Banc::Heure(10, 0, 0);
        Banc::Poste(3, "BoutReinit");
        Banc::Poste(4, "BoutReinit");
        Banc::Instant(QDateTime(QDate(2004, 3, jourFin), fin));
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Renommage && nom == NomJournal() ? ENOSPC : 0;
        });
        Banc::Poste(3, "BoutCompt");
        Pannes::Retirer();
        QCOMPARE(Boites().Prendre(), QStringList{QStringLiteral("Disque plein.")});
        QCOMPARE(LigneFichier(fichier, 0), QStringLiteral("2"));
        const QByteArray jourCompte = Banc::LireFichier(fichier);
        Planter();

        Lancer(A(9, 0, QDate(2004, 3, reprise)));
        const QStringList textes = Boites().Prendre();
        QCOMPARE(textes.size(), 1);
        QVERIFY2(textes[0].contains(QStringLiteral("1 session en cours est reprise :\n    poste 4 depuis le 5/3/2004 à "
                                                   "10\u00A0h\u00A00\u00A0mn\u00A00\u00A0s\n")),
                 qPrintable(textes[0]));
        QCOMPARE(Couleur(3), CouleurLime);
        QCOMPARE(Couleur(4), CouleurRouge);
        QCOMPARE(Etat().NbSessions, 0);
        Banc::Poste(4, "BoutCompt");
        // Post 4 alone in today's file; the session of post 3 stays where it
        // was, once.
        const QString aujourdhui = QStringLiteral("Bil-%1-3-2004.txt").arg(reprise);
        QCOMPARE(LigneFichier(aujourdhui, 0), QStringLiteral("2"));
        QCOMPARE(LigneFichier(aujourdhui, 5), QStringLiteral("         4"));
        QCOMPARE(Banc::LireFichier(fichier), jourCompte);
        QVERIFY(LireJournal(NomJournal()).contenu.Postes.isEmpty());
    }

    // A save that fails (a full disk) leaves the session accounted: the
    // journal keeps it until a save holds it, "Tc" after space is freed, or
    // the next start, on the same day or a later one.
    void sauvegardeRatee_data()
    {
        QTest::addColumn<QString>("suite");
        QTest::newRow("Tc une fois la place libérée") << "Tc";
        QTest::newRow("Td une fois la place libérée") << "Td";
        QTest::newRow("Quitter une fois la place libérée") << "Quitter";
        QTest::newRow("tué, repris le même jour") << "même jour";
        QTest::newRow("tué, repris le lendemain") << "lendemain";
    }
    void sauvegardeRatee()
    {
        QFETCH(QString, suite);
        Lancer(A(8, 0));
        Banc::Heure(9, 0, 0);
        Banc::Poste(2, "BoutReinit");
        Banc::Poste(3, "BoutReinit");
        Banc::Heure(9, 30, 0);
        Banc::Poste(2, "BoutCompt");
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Ecriture && nom.startsWith(QStringLiteral("Bil-")) ? ENOSPC : 0;
        });
        Banc::Heure(10, 0, 0);
        Banc::Poste(3, "BoutCompt");
        Pannes::Retirer();
        QCOMPARE(Boites().Prendre(), QStringList{QStringLiteral("Disque plein.")});
        QCOMPARE(Texte(Postes[3], "PrixCon"), QStringLiteral("60.00 DA"));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("2"));
        const ContenuJournal journal = LireJournal(NomJournal()).contenu;
        QCOMPARE(journal.NbSessions, 2);
        QCOMPARE(journal.Comptes.size(), 1);
        QCOMPARE(journal.Comptes[0].Numero, 3);
        QVERIFY(journal.Postes.isEmpty());
        const QStringList ligne2 = Ligne(2);

        if (suite == u"Quitter") {
            // Quit with every post free: the save is tried once more, and the
            // journal goes with the session in the day file.
            Terminer();
            QCOMPARE(LigneFichier(m_dossier->filePath("Bil-5-3-2004.txt"), 0), QStringLiteral("3"));
            QVERIFY(!QFile::exists(m_dossier->filePath(NomJournal())));
            return;
        }
        if (suite == u"Tc" || suite == u"Td") {
            FenBilan->Montrer();
            Banc::Cliquer(FenBilan, suite == u"Tc" ? "SpeedButton3" : "SpeedButton2");
            FenBilan->hide();
            QVERIFY(LireJournal(NomJournal()).contenu.Comptes.isEmpty());
            QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("3"));
            Planter();
            Lancer(A(11, 0, QDate(2004, 3, 6)));
            Boites().Acquitter();
            QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("3"));
            QVERIFY(!QFile::exists(m_dossier->filePath("Bil-6-3-2004.txt")));
            return;
        }
        Planter();
        const bool meme = suite == u"même jour";
        Lancer(A(11, 0, meme ? Jour : QDate(2004, 3, 6)));
        const QStringList textes = Boites().Prendre();
        QCOMPARE(textes.size(), 1);
        QVERIFY2(textes[0].endsWith(QStringLiteral("1 session comptabilisée que la dernière sauvegarde n'avait pas "
                                                   "enregistrée est ajoutée au fichier Bil-5-3-2004.txt.")),
                 qPrintable(textes[0]));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 0), QStringLiteral("3"));
        QCOMPARE(LigneFichier("Bil-5-3-2004.txt", 4), QStringLiteral(" 9.00000000000000E+0001"));
        QVERIFY(LireJournal(NomJournal()).contenu.Comptes.isEmpty());
        if (meme) {
            QCOMPARE(Etat().NbSessions, 2);
            QCOMPARE(Ligne(2), ligne2);
        } else {
            QCOMPARE(Etat().NbSessions, 0);
            QVERIFY(!QFile::exists(m_dossier->filePath("Bil-6-3-2004.txt")));
        }
        // Nothing was left running, so "Quitter" removes the journal.
        Terminer();
        QVERIFY(!QFile::exists(m_dossier->filePath(NomJournal())));
    }

    // Killed between "Fin d'interruption" and OK: the outage window comes
    // back on that outage, and its OK deducts it from the busy post.
    void interruptionAttendantOk()
    {
        Lancer(A(8, 0));
        Banc::Heure(9, 0, 0);
        Banc::Poste(3, "BoutReinit");
        Banc::Heure(10, 0, 0);
        Banc::Interruption("Button1");
        Banc::Heure(10, 30, 0);
        Banc::Interruption("Button2");
        Planter();

        Lancer(A(10, 35));
        const QStringList textes = Boites().Prendre();
        QCOMPARE(textes.size(), 1);
        QVERIFY2(textes[0].contains(QStringLiteral("L'interruption de la connexion terminée à "
                                                   "10\u00A0h\u00A030\u00A0mn\u00A00\u00A0s attend encore « OK » : "
                                                   "sa fenêtre est rouverte.")),
                 qPrintable(textes[0]));
        QVERIFY(FenInter->isVisible());
        QCOMPARE(Texte(FenInter, "TempDebutInt"), QStringLiteral("10  h 0  mn 0  s"));
        QCOMPARE(Texte(FenInter, "TempFinInt"), QStringLiteral("10  h 30  mn 0  s"));
        QCOMPARE(Texte(FenInter, "TempInt"), QStringLiteral("30 mn"));
        Banc::Cliquer(FenInter, "BitBtn1");
        QVERIFY(!FenInter->isVisible());
        QCOMPARE(LireJournal(NomJournal()).contenu.AttenteOk, false);
        Banc::Heure(11, 0, 0);
        Banc::Poste(3, "BoutCompt");
        QCOMPARE(Texte(Postes[3], "TempCon"), QStringLiteral("90 mn"));
        QCOMPARE(Texte(Postes[3], "PrixCon"), QStringLiteral("90.00 DA"));
    }
};

QTEST_MAIN(TestReprise)
#include "TestReprise.moc"
