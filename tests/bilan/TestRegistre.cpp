// The ledger against the logic library alone: what an accounting records,
// what a start takes back from the day files after a kill at each step, a
// damaged or unusable ledger, a second program holding it.

#include "DossierDeTravail.h"
#include "SansPrivileges.h"
#include "bilan/BilanJour.h"
#include "bilan/Registre.h"
#include "postes/ComptabilisationPoste.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Journal.h"
#include "state/ModeleGrille.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

const QDate Jour(2004, 3, 5);

Instant A(int h, int m, const QDate &jour = Jour)
{
    return InstantDe(QDateTime(jour, QTime(h, m)));
}

void Ecrire(const QString &nom, const QByteArray &octets)
{
    QFile f(nom);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        qFatal("%s", qPrintable(nom));
}

QByteArray Lire(const QString &nom)
{
    QFile f(nom);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// What the ledger holds, one text a session.
QStringList Contenu()
{
    QStringList textes;
    for (const SeanceRegistre &s : LireSeances())
        textes << QStringLiteral("%1 %2-%3 %4mn %5 %6 %7 %8")
                      .arg(s.Poste)
                      .arg(QDateTime::fromSecsSinceEpoch(s.DebutUtc).toString(QStringLiteral("d HH:mm")))
                      .arg(QDateTime::fromSecsSinceEpoch(s.FinUtc).toString(QStringLiteral("d HH:mm")))
                      .arg(s.Minutes)
                      .arg(s.CoupureDeduite ? QString::number(*s.CoupureDeduite) : QStringLiteral("?"))
                      .arg(s.Profil)
                      .arg(s.PrixHeure ? QString::number(*s.PrixHeure) : QStringLiteral("?"))
                      .arg(s.Somme, 0, 'f', 2);
    return textes;
}

// The receipt numbers of the ledger, in their order: "<post>:<number>".
QStringList Numeros()
{
    QSqlQuery requete(QSqlDatabase::database(QStringLiteral("tavelis_registre")));
    if (!requete.exec(QStringLiteral("SELECT poste, numero_recu FROM seances ORDER BY numero_recu")))
        qFatal("numeros");
    QStringList numeros;
    while (requete.next())
        numeros << QStringLiteral("%1:%2").arg(requete.value(0).toInt()).arg(requete.value(1).toString());
    return numeros;
}

// Child run without privileges in a folder it may not write: opens the
// ledger and records a session; prints what the operator would be told
// ("O <text>"), then the sessions waiting ("A <n>").
int EnfantLectureSeule()
{
    for (const QString &message : OuvrirRegistre(NomRegistre()))
        std::printf("O %s\n", qPrintable(message));
    SeanceRegistre seance;
    seance.Poste = 6;
    seance.DebutUtc = A(9, 0).utc;
    seance.FinUtc = A(9, 30).utc;
    seance.Minutes = 30;
    seance.Profil = QStringLiteral("Simple");
    seance.Somme = 30.0;
    const QString avertissement = NoterSeance(seance);
    if (!avertissement.isEmpty())
        std::printf("O %s\n", qPrintable(avertissement));
    std::printf("A %d\n", SeancesEnAttente());
    FermerRegistre();
    return 0;
}

} // namespace

class TestRegistre : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;
    std::unique_ptr<ModeleGrille> m_grille;
    std::unique_ptr<BilanJour> m_bilan;
    QList<int> m_postesComptes;

    // The run's start, at 8:00.
    static void Lancer()
    {
        const Instant lancement = A(8, 0);
        Etat().JourLancement = lancement.jour;
        Etat().SecLancement = SecondesJour(lancement.h, lancement.m, lancement.s);
        Etat().LancementUtc = lancement.utc;
    }

    // A session on post n from `debut` to `fin`, accounted.
    ComptabilisationPoste Seance(int n, const Instant &debut, const Instant &fin, Profil profil = Profil::Simple,
                                 std::int32_t coupure = 0)
    {
        EtatJournee &etat = Etat();
        DemarrerSession(etat, n, debut);
        if (coupure) {
            etat.TempsInter[static_cast<std::size_t>(n)] = coupure;
            etat.InterSignalee[static_cast<std::size_t>(n)] = true;
        }
        return ComptabiliserPoste(etat, *m_bilan, n, profil, fin);
    }

    // The program stopped and started again as it starts: the day resumed
    // from the journal (the sessions it kept written into the day file),
    // then the ledger opened and given what the day files hold.
    void Redemarrer(const QDate &debut = Jour.addDays(-1), const QDate &fin = Jour)
    {
        FermerRegistre();
        const LectureJournal journal = LireJournal(NomJournal());
        if (journal.issue == LectureJournal::Lu) {
            const RepriseJournee reprise = ReconcilierJournal(journal.contenu, fin, 6);
            ReinitialiserEtat();
            Lancer();
            m_grille = std::make_unique<ModeleGrille>();
            m_grille->DefinirNbColonnes(6);
            m_grille->DefinirNbLignes(2);
            m_bilan = std::make_unique<BilanJour>(*m_grille);
            m_postesComptes = reprise.PostesComptes;
            if (reprise.MemeJournee && (!reprise.Fichier.isEmpty() || !reprise.Manquantes.isEmpty())) {
                m_bilan->Adopter(Etat(), reprise.Fichier, reprise.Jour, reprise.Manquantes);
                if (!reprise.Manquantes.isEmpty())
                    m_bilan->Sauver(Etat(), fin);
            }
        }
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        RattraperRegistre(debut, fin);
    }

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        ReinitialiserEtat();
        Lancer();
        Ecrire(QStringLiteral("Prix"), "60\r\n90\r\n120\r\n");
        m_grille = std::make_unique<ModeleGrille>();
        m_grille->DefinirNbColonnes(6);
        m_grille->DefinirNbLignes(2);
        m_bilan = std::make_unique<BilanJour>(*m_grille);
        ActiverJournal(NomJournal());
    }
    void cleanup()
    {
        Pannes::Retirer();
        FermerRegistre();
        DesactiverJournal();
        m_bilan.reset();
        m_grille.reset();
        ReinitialiserEtat();
        m_dossier.reset();
    }

    // Each accounting is one row: its post, instants, minutes, outage
    // deducted, profile, hourly price, amount and receipt number; subscriber
    // empty, the first shift of the till. The day file keeps the bytes it has
    // without a ledger.
    void enregistrement_data()
    {
        QTest::addColumn<int>("poste");
        QTest::addColumn<int>("profil");
        QTest::addColumn<int>("coupure");
        QTest::addColumn<QString>("attendu");

        QTest::newRow("simple, 30 mn") << 4 << int(Profil::Simple) << 0 << "4 5 10:00-5 10:30 30mn 0 Simple 60 30.00";
        QTest::newRow("abonné, coupure de 10 mn")
            << 7 << int(Profil::Abonne) << 600 << "7 5 10:00-5 10:30 20mn 600 Abonné 90 30.00";
        QTest::newRow("privilégié, poste 18")
            << 18 << int(Profil::Privilegie) << 0 << "18 5 10:00-5 10:30 30mn 0 Privilégié 120 60.00";
    }
    void enregistrement()
    {
        QFETCH(int, poste);
        QFETCH(int, profil);
        QFETCH(int, coupure);
        QFETCH(QString, attendu);

        // The same day without a ledger, for its bytes.
        Seance(poste, A(10, 0), A(10, 30), Profil(profil), coupure);
        const QByteArray sansRegistre = Lire(QStringLiteral("Bil-5-3-2004.txt"));
        QFile::remove(QStringLiteral("Bil-5-3-2004.txt"));
        cleanup();
        init();

        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const ComptabilisationPoste resultat = Seance(poste, A(10, 0), A(10, 30), Profil(profil), coupure);
        QVERIFY(resultat.AvertissementRegistre.isEmpty());
        QVERIFY(!resultat.EchecSauvegarde);
        QCOMPARE(Contenu(), QStringList{attendu});
        QCOMPARE(Lire(QStringLiteral("Bil-5-3-2004.txt")), sansRegistre);

        QSqlQuery requete(QSqlDatabase::database(QStringLiteral("tavelis_registre")));
        QVERIFY(requete.exec(QStringLiteral("SELECT id, numero_recu, code_abonne, service FROM seances")));
        QVERIFY(requete.next());
        QCOMPARE(requete.value(0).toString(), IdentiteSeance(poste, A(10, 0).utc));
        QCOMPARE(requete.value(1).toLongLong(), 1);
        QCOMPARE(resultat.Recu->Numero, std::optional<std::int64_t>(1));
        QVERIFY(requete.value(2).isNull());
        QCOMPARE(requete.value(3).toInt(), 1);
        QVERIFY(!requete.next());
    }

    // A kill at any step of the accounting of post 5 (the ledger gets the
    // session last), then a start: every session once, none missing.
    void repriseApresArret_data()
    {
        QTest::addColumn<QString>("arret");
        QTest::newRow("avant le fichier du jour") << "fichier";
        QTest::newRow("après le fichier, avant le journal") << "journal";
        QTest::newRow("après le journal, avant le registre") << "registre";
        QTest::newRow("après le registre") << "fin";
    }
    void repriseApresArret()
    {
        QFETCH(QString, arret);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        Seance(2, A(9, 0), A(9, 20));
        DemarrerSession(Etat(), 5, A(9, 30));
        NoterJournal();

        // What the stopped run left on the disk: the files refused stand for
        // the kill before them, and nothing after it happens.
        const bool sansFichier = arret == QLatin1String("fichier");
        if (sansFichier || arret == QLatin1String("journal"))
            Pannes::Definir([sansFichier](Pannes::Etape etape, const QString &nom) {
                const bool refuse =
                    nom.contains(QLatin1String("journal")) || (sansFichier && nom.startsWith(QLatin1String("Bil-")));
                return refuse && (etape == Pannes::Etape::Renommage || etape == Pannes::Etape::Ecriture) ? EIO : 0;
            });
        if (arret != QLatin1String("fin"))
            FermerRegistre();
        ComptabiliserPoste(Etat(), *m_bilan, 5, Profil::Simple, A(10, 0));
        Pannes::Retirer();
        DesactiverJournal();

        Redemarrer();
        // Busy in the journal but accounted in the day file: not resumed.
        QCOMPARE(m_postesComptes, arret == QLatin1String("journal") ? QList<int>{5} : QList<int>{});
        QStringList attendu{QStringLiteral("2 5 09:00-5 09:20 20mn 0 Simple 60 20.00")};
        if (arret == QLatin1String("fin"))
            attendu << QStringLiteral("5 5 09:30-5 10:00 30mn 0 Simple 60 30.00");
        else if (arret != QLatin1String("fichier"))
            // Read back from its row: the outage and price are not there.
            attendu << QStringLiteral("5 5 09:30-5 10:00 30mn ? Simple ? 30.00");
        QCOMPARE(Contenu(), attendu);
        // Started again and again: nothing more.
        Redemarrer();
        QCOMPARE(Contenu(), attendu);
        // Every session has its receipt number, in the order the ledger got
        // them, none given twice, none lost to the kill.
        QCOMPARE(Seance(7, A(10, 10), A(10, 40)).Recu->Numero, std::optional<std::int64_t>(attendu.size() + 1));
        QStringList numeros{QStringLiteral("2:1")};
        if (arret != QLatin1String("fichier"))
            numeros << QStringLiteral("5:2");
        numeros << QStringLiteral("7:%1").arg(numeros.size() + 1);
        QCOMPARE(Numeros(), numeros);
    }

    // A run that went on past midnight writes its whole balance into the
    // next day's file: the rows of the day before are not added twice.
    void apresMinuit()
    {
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        Seance(1, A(23, 0), A(23, 50));
        FermerRegistre();
        Seance(1, A(0, 5, Jour.addDays(1)), A(0, 35, Jour.addDays(1)));
        QVERIFY(QFile::exists(QStringLiteral("Bil-6-3-2004.txt")));
        Redemarrer(Jour, Jour.addDays(1));
        QCOMPARE(Contenu(),
                 QStringList({"1 5 23:00-5 23:50 50mn 0 Simple 60 50.00", "1 6 00:05-6 00:35 30mn ? Simple ? 30.00"}));
    }

    // The ledger fails (a full disk, a second program holding it): the
    // accounting and the day file go on, the operator is told once, and the
    // sessions wait; they are recorded once it works again.
    void registreEnPanne_data()
    {
        QTest::addColumn<bool>("autreProgramme");
        QTest::newRow("disque plein") << false;
        QTest::newRow("tenu par un autre programme") << true;
    }
    void registreEnPanne()
    {
        QFETCH(bool, autreProgramme);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const QString autre = QStringLiteral("autre_programme");
        {
            if (autreProgramme) {
                QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), autre);
                base.setDatabaseName(NomRegistre());
                QVERIFY(base.open());
                QSqlQuery verrou(base);
                QVERIFY(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            } else {
                Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
                    return etape == Pannes::Etape::Ecriture && nom == NomRegistre() ? ENOSPC : 0;
                });
            }
            const ComptabilisationPoste premiere = Seance(1, A(9, 0), A(9, 30));
            QVERIFY(!premiere.EchecSauvegarde);
            QVERIFY2(premiere.AvertissementRegistre.contains(autreProgramme
                                                                 ? QStringLiteral("utilisé par un autre programme")
                                                                 : QStringLiteral("le disque est plein")),
                     qPrintable(premiere.AvertissementRegistre));
            QVERIFY(premiere.AvertissementRegistre.contains(QStringLiteral("au plus tard au prochain démarrage")));
            const ComptabilisationPoste deuxieme = Seance(2, A(9, 10), A(9, 40));
            QVERIFY(deuxieme.AvertissementRegistre.isEmpty());
            QCOMPARE(SeancesEnAttente(), 2);
            QCOMPARE(Etat().NbSessions, 2);
            // Waiting: the receipt has no number yet.
            QCOMPARE(premiere.Recu->Numero, std::nullopt);
            QCOMPARE(deuxieme.Recu->Numero, std::nullopt);
            if (autreProgramme) {
                QSqlDatabase base = QSqlDatabase::database(autre);
                QVERIFY(base.rollback() || QSqlQuery(base).exec(QStringLiteral("ROLLBACK")));
                base.close();
            }
        }
        if (autreProgramme)
            QSqlDatabase::removeDatabase(autre);
        Pannes::Retirer();
        const ComptabilisationPoste troisieme = Seance(3, A(9, 20), A(9, 50));
        QVERIFY(troisieme.AvertissementRegistre.isEmpty());
        QCOMPARE(SeancesEnAttente(), 0);
        // The waiting sessions got their numbers first, in their order.
        QCOMPARE(troisieme.Recu->Numero, std::optional<std::int64_t>(3));
        QCOMPARE(Numeros(), QStringList({"1:1", "2:2", "3:3"}));
        QCOMPARE(Contenu(),
                 QStringList({"1 5 09:00-5 09:30 30mn 0 Simple 60 30.00", "2 5 09:10-5 09:40 30mn 0 Simple 60 30.00",
                              "3 5 09:20-5 09:50 30mn 0 Simple 60 30.00"}));
    }

    // A run that closes the ledger holding all its sessions says so to the
    // next start; a kill, a session left waiting or a start that did not
    // bring it up to date do not.
    void complet_data()
    {
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("complet");
        QTest::newRow("fermé à jour") << "clos" << true;
        QTest::newRow("tué") << "tue" << false;
        QTest::newRow("séance en attente") << "attente" << false;
        QTest::newRow("pas remis à jour au démarrage") << "sansRattrapage" << false;
    }
    void complet()
    {
        QFETCH(QString, fin);
        QFETCH(bool, complet);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        QVERIFY(!RegistreCompletAvant());
        if (fin != QLatin1String("sansRattrapage"))
            QCOMPARE(RattraperRegistre(Jour.addDays(-1), Jour), 0);
        Seance(1, A(9, 0), A(9, 30));
        if (fin == QLatin1String("attente")) {
            Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
                return etape == Pannes::Etape::Ecriture && nom == NomRegistre() ? ENOSPC : 0;
            });
            QVERIFY(!Seance(2, A(9, 10), A(9, 40)).AvertissementRegistre.isEmpty());
        }
        if (fin == QLatin1String("tue"))
            FermerRegistre();
        else
            CloreRegistre();
        Pannes::Retirer();
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        QCOMPARE(RegistreCompletAvant(), complet);
        // Whole or not, a start that reads the day files finds what they hold.
        RattraperRegistre(Jour, Jour);
        QCOMPARE(LireSeances().size(), fin == QLatin1String("attente") ? 2 : 1);
    }

    // A damaged ledger is set aside whole, never replaced, and a new one
    // takes the day files' sessions.
    void endommage_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("pas une base") << QByteArray("ceci n'est pas une base de données\n");
        QByteArray tronquee("SQLite format 3\0", 16);
        tronquee += QByteArray(84, '\xff');
        QTest::newRow("en-tête seul") << tronquee;
    }
    void endommage()
    {
        QFETCH(QByteArray, octets);
        Seance(4, A(8, 0), A(8, 30));
        Ecrire(NomRegistre(), octets);
        const QStringList messages = OuvrirRegistre(NomRegistre());
        QCOMPARE(messages,
                 QStringList{QStringLiteral("Le registre Tavelis.sqlite est endommagé : il est gardé sous le nom "
                                            "Tavelis-1.sqlite et un registre neuf est commencé, qui reprend les "
                                            "séances des fichiers du jour.")});
        QCOMPARE(Lire(QStringLiteral("Tavelis-1.sqlite")), octets);
        QCOMPARE(RattraperRegistre(Jour, Jour), 1);
        QCOMPARE(Contenu(), QStringList{"4 5 08:00-5 08:30 30mn ? Simple ? 30.00"});
    }

    // A ledger whose numbers can still be read when it is set aside: the
    // receipts of the new one go on after them. One that shows nothing
    // (not a database) starts again at 1.
    void numerosApresMiseDeCote()
    {
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        for (int n = 1; n <= 3; ++n)
            Seance(n, A(8, 10 * n), A(9, 10 * n));
        {
            // Pages of another table after the ledger's own, the last one
            // spoilt: the check fails, the receipts' index still reads.
            QSqlQuery requete(QSqlDatabase::database(QStringLiteral("tavelis_registre")));
            QVERIFY(requete.exec(QStringLiteral("CREATE TABLE lest (x BLOB)")));
            for (int i = 0; i < 40; ++i)
                QVERIFY(requete.exec(QStringLiteral("INSERT INTO lest VALUES (zeroblob(900))")));
            QVERIFY(requete.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        FermerRegistre();
        QFile base(NomRegistre());
        QVERIFY(base.open(QIODevice::ReadWrite));
        QVERIFY(base.size() > 8 * 4096);
        QVERIFY(base.seek(base.size() - 4096));
        QVERIFY(base.write(QByteArray(4096, '\xa5')) == 4096);
        base.close();

        QCOMPARE(OuvrirRegistre(NomRegistre()).size(), 1);
        QVERIFY(QFile::exists(QStringLiteral("Tavelis-1.sqlite")));
        QCOMPARE(Seance(4, A(10, 0), A(10, 30)).Recu->Numero, std::optional<std::int64_t>(4));
        // And so on across the next set-aside.
        FermerRegistre();
        Ecrire(NomRegistre(), "pas une base");
        QCOMPARE(OuvrirRegistre(NomRegistre()).size(), 1);
        QCOMPARE(Seance(5, A(10, 10), A(10, 40)).Recu->Numero, std::optional<std::int64_t>(1));
    }

    // A folder the program may not write (the ledger cannot make its WAL
    // files there, nor itself): the operator is told once, the session waits,
    // the folder and an existing ledger are left as they were.
    void dossierLectureSeule_data()
    {
        QTest::addColumn<bool>("existant");
        QTest::newRow("registre existant") << true;
        QTest::newRow("sans registre") << false;
    }
    void dossierLectureSeule()
    {
        QFETCH(bool, existant);
        if (existant) {
            QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
            Seance(1, A(8, 0), A(8, 30));
            CloreRegistre();
            QCOMPARE(::chmod(QFile::encodeName(NomRegistre()).constData(), 0666), 0);
            for (const QString &nom : QDir().entryList(QDir::Files))
                if (nom != NomRegistre())
                    QVERIFY(QFile::remove(nom));
        }
        const QStringList avant = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray octets = Lire(NomRegistre());
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0555), 0);
        const ResultatEnfant enfant = LancerSansPrivileges(m_dossier->path(), {QStringLiteral("--lecture-seule")});
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0755), 0);
        if (!enfant.lance)
            QSKIP("setpriv manque : pas d'essai sans privilèges");
        QCOMPARE(enfant.code, 0);
        const QStringList lignes = enfant.sortie.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lignes.size(), 2);
        QVERIFY2(lignes[0].startsWith(QStringLiteral("O Le registre Tavelis.sqlite ne peut être ouvert : ")) &&
                     lignes[0].contains(QStringLiteral("seront ajoutées au registre dès qu'il sera utilisable")),
                 qPrintable(lignes[0]));
        QCOMPARE(lignes[1], QStringLiteral("A 1"));
        QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), avant);
        QCOMPARE(Lire(NomRegistre()), octets);
    }

    // Something else under the ledger's name is never opened: the accounting
    // goes on with the day file alone.
    void pasUnFichier()
    {
        QVERIFY(QDir().mkdir(NomRegistre()));
        const QStringList messages = OuvrirRegistre(NomRegistre());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("n'est pas un fichier ordinaire")), qPrintable(messages[0]));
        QVERIFY(!RegistreActif());
        const ComptabilisationPoste resultat = Seance(1, A(9, 0), A(9, 30));
        QVERIFY(!resultat.EchecSauvegarde && resultat.AvertissementRegistre.isEmpty());
        QCOMPARE(Etat().NbSessions, 1);
        QVERIFY(QFileInfo(NomRegistre()).isDir());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--lecture-seule") == 0)
        return EnfantLectureSeule();
    TestRegistre test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestRegistre.moc"
