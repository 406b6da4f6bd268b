// The program as main runs it, in this process: every window is made before
// the main window shows; an error while making them ends the program with the
// last-chance box alone.

#include "Banc.h"
#include "Doubles.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/Demarrage.h"
#include "app/TAboutBox.h"
#include "app/TFenPrincipale.h"
#include "bilan/Registre.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "bilan/TFenPeriode.h"
#include "postes/TFenTableau.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/Horloge.h"
#include "runtime/Verrou.h"
#include "state/EtatJournee.h"
#include "state/Journal.h"
#include "tarifs/Reglages.h"
#include "tarifs/TFenConfig.h"
#include "tarifs/TFenReglages.h"
#include "toolkit/Boites.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

QList<QWidget *> Fenetres()
{
    QList<QWidget *> fenetres = {FenPrincipale, Postes[1], FenBilan, Postes[2], AboutBox, FenConfig, FenInter};
    for (int n = 3; n <= NbPostes; ++n)
        fenetres << Postes[n];
    fenetres << FenBilanC << FenAbonnes << FenCodeAbonne << FenPeriode << FenTableau << FenReglages;
    return fenetres;
}

// Notes, at the main window's first paint, which other windows exist; and
// raises `signal` when it shows, before anything else is made.
class Premiere : public QObject
{
public:
    int autresALaPremiereImage = -1;
    int signal = 0;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (!FenPrincipale || objet != FenPrincipale)
            return false;
        if (signal && evenement->type() == QEvent::Show) {
            ::raise(signal);
            signal = 0;
        }
        if (autresALaPremiereImage < 0 && evenement->type() == QEvent::Paint)
            autresALaPremiereImage = int(Fenetres().size() - Fenetres().count(nullptr)) - 1;
        return false;
    }
};

// Notes whether the main window showed when a box did.
class BoitesVues : public BoitesTest
{
public:
    QList<bool> principaleVisible;
    bool Montrer(GenreBoite genre, QWidget *parent, const QString &titre, const QString &texte) override
    {
        principaleVisible << (FenPrincipale && FenPrincipale->isVisible());
        return BoitesTest::Montrer(genre, parent, titre, texte);
    }
};

} // namespace

class TestDemarrage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;
    QString m_ancien;
    BoitesVues m_boites;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dossier.isValid());
        m_ancien = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dossier.path()));
        for (const QString &nom : QDir().entryList(QDir::Files))
            QVERIFY(QFile::remove(nom));
        ReinitialiserEtat();
        ReinitialiserReglages();
        Horloge::Fixer(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)));
        m_boites = BoitesVues();
        DefinirBoites(&m_boites);
        Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n60\r\n60\r\n");
    }
    void cleanup()
    {
        LibererDossier();
        DefinirBoites(nullptr);
        Horloge::Reelle();
        QDir::setCurrent(m_ancien);
    }

    // Stopped (SIGTERM) as the main window shows, before the day is resumed: the
    // start is finished first, so the stop ends the program as at any later
    // moment: code 0; the journal of a run with no busy post goes, one with
    // busy posts stays as it was.
    void arretAvantLaReprise_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QList<int>>("occupes");

        QTest::newRow("départ à neuf") << false << QList<int>{};
        QTest::newRow("reprise sans poste occupé") << true << QList<int>{};
        QTest::newRow("reprise, postes 3 et 11 occupés") << true << QList<int>{3, 11};
    }
    void arretAvantLaReprise()
    {
        QFETCH(bool, journal);
        QFETCH(QList<int>, occupes);
        const ContenuJournal contenu = Banc::JournalEnCours(QDateTime(QDate(2004, 3, 5), QTime(7, 0)), occupes);
        if (journal)
            EcrireJournal(NomJournal(), contenu);

        Premiere premiere;
        premiere.signal = SIGTERM;
        qApp->installEventFilter(&premiere);
        const int code = ExecuterProgramme();
        qApp->removeEventFilter(&premiere);
        QCOMPARE(code, 0);
        QVERIFY(!FenPrincipale && !FenPeriode);
        // At most the resumption's own box, shown before the stop arrives.
        QCOMPARE(m_boites.montrees.size(), journal ? 1 : 0);
        if (journal)
            QCOMPARE(m_boites.montrees[0].genre, GenreBoite::Information);
        m_boites.Acquitter();
        QCOMPARE(QFile::exists(NomJournal()), !occupes.isEmpty());
        if (!occupes.isEmpty()) {
            const LectureJournal lecture = LireJournal(NomJournal());
            QCOMPARE(lecture.issue, LectureJournal::Lu);
            QVERIFY(lecture.contenu.Postes == contenu.Postes);
        }
    }

    // At the main window's first paint every window exists, the others
    // hidden; the first click here quits.
    void toutesLesFenetresALaPremiereImage()
    {
        Premiere premiere;
        qApp->installEventFilter(&premiere);
        QStringList vu;
        QTimer attente;
        QObject::connect(&attente, &QTimer::timeout, [&] {
            if (premiere.autresALaPremiereImage < 0 || !vu.isEmpty())
                return;
            const QList<QWidget *> fenetres = Fenetres();
            for (int i = 0; i < fenetres.size(); ++i)
                vu << (fenetres[i] ? (fenetres[i]->isVisible() ? "visible" : "cachée") : "absente");
            Banc::Cliquer(FenPrincipale, QStringLiteral("BoutQuit"));
        });
        attente.start(1);
        const int code = ExecuterProgramme();
        qApp->removeEventFilter(&premiere);

        QCOMPARE(code, 0);
        QCOMPARE(premiere.autresALaPremiereImage, 28);
        QStringList attendu(29, QStringLiteral("cachée"));
        attendu[0] = QStringLiteral("visible");
        QCOMPARE(vu, attendu);
        QVERIFY(!FenPrincipale && !Postes[18] && !FenPeriode && !FenTableau && !FenReglages);
        QVERIFY(m_boites.montrees.isEmpty());
        // A day with no busy post leaves no journal.
        QVERIFY(!QFile::exists(NomJournal()));
    }

    // A settings file with a bad value and a damaged ledger: each said once
    // in a warning after the start, the default in force, the damaged ledger
    // kept aside and a new one begun; the program runs on.
    void reglagesEtRegistreFautifs()
    {
        Banc::EcrireFichier(NomReglages(), "[Recus]\nLargeur=57\nMode=toujours\n");
        Banc::EcrireFichier(NomRegistre(), "pas une base");
        QTimer attente;
        int vues = -1;
        QObject::connect(&attente, &QTimer::timeout, [&] {
            if (!FenPrincipale || !FenPrincipale->isVisible() || vues >= 0 || m_boites.montrees.size() < 2)
                return;
            vues = int(m_boites.montrees.size());
            Banc::Cliquer(FenPrincipale, QStringLiteral("BoutQuit"));
        });
        attente.start(1);
        QCOMPARE(ExecuterProgramme(), 0);
        QCOMPARE(vues, 2);
        QCOMPARE(m_boites.montrees[0].genre, GenreBoite::Avertissement);
        QVERIFY2(m_boites.montrees[0].texte.contains(QStringLiteral("Recus/Largeur")) &&
                     m_boites.montrees[0].texte.contains(QStringLiteral("« 80 »")),
                 qPrintable(m_boites.montrees[0].texte));
        QCOMPARE(m_boites.montrees[1].genre, GenreBoite::Avertissement);
        QVERIFY2(m_boites.montrees[1].texte.contains(QStringLiteral("gardé sous le nom Tavelis-1.sqlite")),
                 qPrintable(m_boites.montrees[1].texte));
        m_boites.Acquitter();
        QCOMPARE(ReglagesCourants().LargeurRecu, 80);
        QCOMPARE(ReglagesCourants().Recus, ModeRecus::Toujours);
        QCOMPARE(Banc::LireFichier(QStringLiteral("Tavelis-1.sqlite")), QByteArray("pas une base"));
        QVERIFY(QFileInfo(NomRegistre()).size() > 0);
        QVERIFY(!RegistreActif());
    }

    // A subscriber table that cannot be opened: the last-chance box alone,
    // the main window gone, exit code 1; the file is left as it was.
    void baseIllisible()
    {
        const QByteArray octets = "ceci n'est pas une base SQLite";
        Banc::EcrireFichier(QStringLiteral("DBDEMOS.sqlite"), octets);
        const int code = ExecuterProgramme();
        QCOMPARE(code, 1);
        QCOMPARE(m_boites.montrees.size(), 1);
        QCOMPARE(m_boites.montrees[0].genre, GenreBoite::DerniereChance);
        QCOMPARE(m_boites.montrees[0].titre, QStringLiteral("Erreur d'application"));
        QVERIFY2(m_boites.montrees[0].texte.startsWith(
                     QStringLiteral("Impossible d'ouvrir la table baseGestAbonnes de la base DBDEMOS")),
                 qPrintable(m_boites.montrees[0].texte));
        QCOMPARE(m_boites.principaleVisible, QList<bool>{false});
        m_boites.Acquitter();
        QVERIFY(!FenPrincipale);
        QCOMPARE(Banc::LireFichier(QStringLiteral("DBDEMOS.sqlite")), octets);
        QVERIFY(!QFile::exists(NomJournal()));
    }
};

QTEST_MAIN(TestDemarrage)
#include "TestDemarrage.moc"
