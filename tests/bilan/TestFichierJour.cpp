#include "Banc.h"
#include "DossierDeTravail.h"
#include "SansPrivileges.h"
#include "bilan/BilanPeriode.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "bilan/RapportBilan.h"
#include "bilan/RepriseJour.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Comptabilite.h"
#include "state/ModeleGrille.h"
#include "state/Temps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Jour = QStringLiteral("Bil-5-3-2004.txt");
const QString MisDeCote = QStringLiteral("Bil-5-3-2004-1.txt");

QByteArray Lire(const QString &nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    return f.readAll();
}

mode_t Mode(const QString &nom)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(nom).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

QStringList Fichiers()
{
    return QDir().entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Child run without privileges: one save of an empty balance in the current
// folder, by a writer new to the day file or by one that resumes it; prints
// the error message and exits with its code.
int EnfantEcrire(bool repris)
{
    return RapporterEnfant([repris] {
        ModeleGrille grille;
        grille.Remplacer(2, 6, {});
        EcrivainJour ecrivain;
        if (repris)
            ecrivain.Reprendre(Jour);
        ecrivain.Ecrire(Jour, grille, {});
    });
}

const QByteArray Vide("2\r\n6\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
const QByteArray Ancien("2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

} // namespace

class TestFichierJour : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    void init() { m_dossier = std::make_unique<DossierDeTravail>(); }

    void cleanup() { m_dossier.reset(); }

    // Counts and cells come from the grid itself; totals as integers (a
    // negative one with its sign) and the revenue as the 23-character real.
    void ecrire_data()
    {
        QTest::addColumn<int>("lignes");
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<QStringList>("cellules");
        QTest::addColumn<int>("connexion");
        QTest::addColumn<int>("deconnexion");
        QTest::addColumn<double>("recette");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("en-tête seul") << 1 << 6 << QStringList{"a", "b", "c", "d", "e", "f"} << 0 << 0 << 0.0
                                      << QByteArray("1\r\n6\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n");
        QTest::newRow("totaux négatifs") << 2 << 2 << QStringList{"h0", "h1", " x", "y "} << -68400 << -4000 << -37.5
                                         << QByteArray("2\r\n2\r\n-68400\r\n-4000\r\n-3.75000000000000E+0001\r\n"
                                                       " x\r\ny \r\n");
        QTest::newRow("trois lignes") << 3 << 2 << QStringList{"", "", "1", "2", "é", ""} << 9000 << 0 << 187.5
                                      << QByteArray("3\r\n2\r\n9000\r\n0\r\n 1.87500000000000E+0002\r\n"
                                                    "1\r\n2\r\n\xe9\r\n\r\n");
    }

    void ecrire()
    {
        QFETCH(int, lignes);
        QFETCH(int, colonnes);
        QFETCH(QStringList, cellules);
        QFETCH(int, connexion);
        QFETCH(int, deconnexion);
        QFETCH(double, recette);
        QFETCH(QByteArray, octets);
        ModeleGrille grille;
        grille.Remplacer(lignes, colonnes, cellules);
        EcrivainJour().Ecrire(Jour, grille, {connexion, deconnexion, recette});
        QCOMPARE(Lire(Jour), octets);
        QCOMPARE(Fichiers(), QStringList{Jour});
    }

    // The earlier run's day is kept under a new name while the day file keeps
    // its own until the new save replaces it: a save that fails in between
    // leaves both whole, and the next attempt makes no second copy.
    void precedentGardeSousLesDeuxNoms()
    {
        const QByteArray ancien("2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        Banc::EcrireFichier(Jour, ancien);
        ModeleGrille grille;
        grille.Remplacer(2, 6, {});
        EcrivainJour ecrivain;
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Renommage && nom == Jour ? ENOSPC : 0;
        });
        QVERIFY_THROWS_EXCEPTION(ErreurES, ecrivain.Ecrire(Jour, grille, {}));
        Pannes::Retirer();
        QCOMPARE(Fichiers(), (QStringList{MisDeCote, Jour}));
        QCOMPARE(Lire(Jour), ancien);
        QCOMPARE(Lire(MisDeCote), ancien);

        ecrivain.Ecrire(Jour, grille, {});
        QCOMPARE(Fichiers(), (QStringList{MisDeCote, Jour}));
        QCOMPARE(Lire(MisDeCote), ancien);
        QCOMPARE(Lire(Jour), QByteArray("2\r\n6\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    }

    // A day file that is a link: the earlier run is kept as a copy of the file
    // it leads to, with that file's mode, not as a second link that the new
    // day would then show through. The link stays and its file takes the new
    // day, its mode kept. A dangling link holds nothing to keep.
    void lienGardeUneCopie()
    {
        const QByteArray ancien("2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        const QByteArray nouveau("2\r\n6\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        const QString cible = QStringLiteral("cible.txt");
        Banc::EcrireFichier(cible, ancien);
        QCOMPARE(::chmod("cible.txt", 0640), 0);
        QCOMPARE(::symlink("cible.txt", QFile::encodeName(Jour).constData()), 0);
        ModeleGrille grille;
        grille.Remplacer(2, 6, {});
        EcrivainJour().Ecrire(Jour, grille, {});

        QCOMPARE(Fichiers(), (QStringList{MisDeCote, Jour, cible}));
        QVERIFY(!QFileInfo(MisDeCote).isSymLink());
        QCOMPARE(Lire(MisDeCote), ancien);
        QCOMPARE(Mode(MisDeCote), mode_t(0640));
        QCOMPARE(QFileInfo(Jour).symLinkTarget(), QFileInfo(cible).absoluteFilePath());
        QCOMPARE(Lire(cible), nouveau);
        QCOMPARE(Mode(cible), mode_t(0640));

        QVERIFY(QFile::remove(Jour) && QFile::remove(MisDeCote) && QFile::remove(cible));
        QCOMPARE(::symlink("absent.txt", QFile::encodeName(Jour).constData()), 0);
        EcrivainJour().Ecrire(Jour, grille, {});
        QCOMPARE(Fichiers(), QStringList{Jour});
        QCOMPARE(Lire(Jour), nouveau);
    }

    // A replaced file keeps its mode, whatever the umask; a new one gets
    // 0666 less the umask.
    void modes_data()
    {
        QTest::addColumn<int>("existant"); // its mode, or -1: no file
        QTest::addColumn<int>("masque");
        QTest::addColumn<int>("mode");
        QTest::newRow("replaced, 0600") << 0600 << 022 << 0600;
        QTest::newRow("replaced, 0664, umask 077") << 0664 << 077 << 0664;
        QTest::newRow("new, umask 022") << -1 << 022 << 0644;
        QTest::newRow("new, umask 077") << -1 << 077 << 0600;
        QTest::newRow("new, umask 0") << -1 << 0 << 0666;
    }

    void modes()
    {
        QFETCH(int, existant);
        QFETCH(int, masque);
        QFETCH(int, mode);
        if (existant >= 0) {
            Banc::EcrireFichier(Jour, "1\r\n6\r\n0\r\n0\r\n0\r\n");
            QCOMPARE(::chmod(QFile::encodeName(Jour).constData(), mode_t(existant)), 0);
        }
        const mode_t ancien = ::umask(mode_t(masque));
        ModeleGrille grille;
        grille.Remplacer(2, 6, {});
        try {
            EcrivainJour().Ecrire(Jour, grille, {});
        } catch (...) {
            ::umask(ancien);
            throw;
        }
        ::umask(ancien);
        QCOMPARE(Mode(Jour), mode_t(mode));
    }

    // A directory of that name is refused as a write in place would be, and
    // is neither moved nor replaced.
    void dossierDuMemeNom()
    {
        QVERIFY(QDir().mkdir(Jour));
        ModeleGrille grille;
        grille.Remplacer(2, 6, {});
        try {
            EcrivainJour().Ecrire(Jour, grille, {});
            QFAIL("aucune erreur");
        } catch (const ErreurES &e) {
            QCOMPARE(e.code(), int(ErreurES::AccesRefuse));
        }
        QVERIFY(QFileInfo(Jour).isDir());
        QCOMPARE(Fichiers(), QStringList{Jour});
    }

    // An earlier run's file that may not be written stays as it is: it is
    // neither set aside nor replaced. The writable case shows the child may
    // write in the folder, so the refusal comes from the file's own mode.
    void precedentLectureSeule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("fichiers");
        QTest::newRow("inscriptible") << 0666 << 0 << QStringList{MisDeCote, Jour};
        QTest::newRow("lecture seule") << 0444 << int(ErreurES::AccesRefuse) << QStringList{Jour};
    }

    void precedentLectureSeule()
    {
        QFETCH(int, mode);
        QFETCH(int, code);
        QFETCH(QStringList, fichiers);
        QCOMPARE(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0777), 0);
        const QByteArray ancien("2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        Banc::EcrireFichier(Jour, ancien);
        QCOMPARE(::chmod(QFile::encodeName(Jour).constData(), mode_t(mode)), 0);

        const ResultatEnfant enfant = LancerSansPrivileges(m_dossier->path(), {QStringLiteral("--ecrire-jour")});
        if (!enfant.lance)
            QSKIP("setpriv is needed to drop root's rights");
        QCOMPARE(enfant.code, code);
        QCOMPARE(enfant.sortie, code ? ErreurES::MessagePourCode(code) : QString());
        QCOMPARE(Fichiers(), fichiers);
        if (code) {
            QCOMPARE(Lire(Jour), ancien);
        } else {
            QCOMPARE(Lire(MisDeCote), ancien);
            QCOMPARE(Lire(Jour), QByteArray("2\r\n6\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
        }
    }

    // A folder that takes no new file (no temporary file, no second name):
    // the run's own day file is written in place; an earlier run's day,
    // which could not be set aside, is refused rather than overwritten, and
    // so is a day file that does not exist yet.
    void dossierFerme_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("repris");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("jour de cette exécution") << true << true << 0 << Vide;
        QTest::newRow("jour d'une exécution précédente") << true << false << int(ErreurES::AccesRefuse) << Ancien;
        QTest::newRow("pas encore de jour") << false << false << int(ErreurES::AccesRefuse) << QByteArray("<absent>");
    }

    void dossierFerme()
    {
        QFETCH(bool, existe);
        QFETCH(bool, repris);
        QFETCH(int, code);
        QFETCH(QByteArray, contenu);
        const QByteArray dossier = QFile::encodeName(m_dossier->path());
        if (existe) {
            Banc::EcrireFichier(Jour, Ancien);
            QCOMPARE(::chmod(QFile::encodeName(Jour).constData(), 0666), 0);
        }
        QCOMPARE(::chmod(dossier.constData(), 0555), 0);
        const ResultatEnfant enfant = LancerSansPrivileges(
            m_dossier->path(), {repris ? QStringLiteral("--reprendre-jour") : QStringLiteral("--ecrire-jour")});
        QCOMPARE(::chmod(dossier.constData(), 0755), 0);
        if (!enfant.lance)
            QSKIP("setpriv is needed to drop root's rights");
        QCOMPARE(enfant.sortie, code ? ErreurES::MessagePourCode(code) : QString());
        QCOMPARE(enfant.code, code);
        QCOMPARE(Fichiers(), existe ? QStringList{Jour} : QStringList{});
        QCOMPARE(Lire(Jour), contenu);
    }

    // The row the accounting writes, as every reader of the day file takes
    // it back: the consultation's cells, the report's line, the period
    // summary's session and the resume's cells. Amounts in both separators.
    void lectures_data()
    {
        QTest::addColumn<int>("poste");
        QTest::addColumn<QTime>("debut");
        QTest::addColumn<QTime>("fin");
        QTest::addColumn<int>("duree");
        QTest::addColumn<int>("profil");
        QTest::addColumn<int>("prix");
        QTest::addColumn<bool>("virgule");
        QTest::addColumn<qint64>("centimes");
        QTest::addColumn<QStringList>("cellules");
        QTest::newRow("exemple") << 3 << QTime(9, 5, 3) << QTime(10, 20, 45) << 4542 << int(Profil::Simple) << 100
                                 << false << qint64(12617)
                                 << QStringList{"         3",        "  9  h 5  mn 3  s", "  10  h 20  mn 45  s",
                                                "               76", "      Simple",      "          126.17"};
        QTest::newRow("abonné après minuit, virgule")
            << 12 << QTime(23, 50, 0) << QTime(0, 20, 15) << 1815 << int(Profil::Abonne) << 60 << true << qint64(3025)
            << QStringList{"         12",       "  23  h 50  mn 0  s", "  0  h 20  mn 15  s",
                           "               30", "      Abonné",        "          30,25"};
        QTest::newRow("privilégié, poste 18")
            << 18 << QTime(14, 0, 0) << QTime(16, 30, 30) << 9030 << int(Profil::Privilegie) << 80 << false
            << qint64(20067) << QStringList{"         18",        "  14  h 0  mn 0  s", "  16  h 30  mn 30  s",
                                            "               150", "      Privilégié",   "          200.67"};
    }

    void lectures()
    {
        QFETCH(int, poste);
        QFETCH(QTime, debut);
        QFETCH(QTime, fin);
        QFETCH(int, duree);
        QFETCH(int, profil);
        QFETCH(int, prix);
        QFETCH(bool, virgule);
        QFETCH(qint64, centimes);
        QFETCH(QStringList, cellules);

        SessionPoste session;
        session.TexteDebut = TexteHeure(debut.hour(), debut.minute(), debut.second());
        session.TexteFin = TexteHeure(fin.hour(), fin.minute(), fin.second());
        session.DureeSec = duree;
        session.Profil = TexteProfil(Profil(profil));
        session.Somme = MontantSession(prix, duree);
        const QLocale ancienne;
        QLocale::setDefault(virgule ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        const auto ecrites = CellulesBilan(poste, session);
        QLocale::setDefault(ancienne);
        QCOMPARE(QStringList(ecrites.begin(), ecrites.end()), cellules);

        ModeleGrille grille;
        grille.Remplacer(2, 6, QList<QString>(6) + cellules);
        const QDate date(2004, 3, 5);
        EcrivainJour().Ecrire(NomFichierJour(date), grille, {0, 0, session.Somme});

        LecteurTexte lecteur(Jour);
        GrilleBilan consultee(LireTeteBilan(lecteur));
        LireGrilleBilan(lecteur, consultee);
        QCOMPARE(consultee.LignesAffichees(), 2);
        QStringList vues;
        for (qsizetype i = 0; i < consultee.Cellules.Nombre(); ++i)
            vues << consultee.Cellules.Texte(i);
        QCOMPARE(vues, cellules);

        const ContenuRapport rapport = LireRapport(Jour);
        QCOMPARE(rapport.Lignes.size(), 1);
        QCOMPARE(rapport.Lignes[0], QStringLiteral("      ") + cellules.join(QStringLiteral("      ")));

        const BilanPeriode bilan = CalculerBilanPeriode(QString(), date, date);
        QCOMPARE(bilan.Sessions.size(), 1);
        const SessionPeriode &lue = bilan.Sessions.first();
        QCOMPARE(lue.Poste, poste);
        QCOMPARE(lue.SecDebut, debut.msecsSinceStartOfDay() / 1000);
        QCOMPARE(lue.SecFin, fin.msecsSinceStartOfDay() / 1000);
        QCOMPARE(lue.Minutes, MinutesDuree(duree));
        QCOMPARE(bilan.Profils[lue.Profil].Nom, session.Profil);
        QCOMPARE(lue.Profil, profil);
        QCOMPARE(lue.Centimes, centimes);
        QVERIFY(!lue.Douteuse);

        const JourRelu relu = LireJourRelu(Jour, 6);
        QCOMPARE(relu.issue, JourRelu::Lu);
        QCOMPARE(relu.Sessions(6), 1);
        QCOMPARE(QStringList(relu.cellules), cellules);
    }

    // The day file's name and those of the copies set aside, written and
    // read by the one rule.
    void noms_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("copie");
        QTest::newRow("jour") << "Bil-5-3-2004.txt" << QDate(2004, 3, 5) << 0;
        QTest::newRow("décembre") << "Bil-14-12-2004.txt" << QDate(2004, 12, 14) << 0;
        QTest::newRow("copie") << "Bil-5-3-2004-1.txt" << QDate(2004, 3, 5) << 1;
        QTest::newRow("copie 12") << "Bil-29-2-2024-12.txt" << QDate(2024, 2, 29) << 12;
    }

    void noms()
    {
        QFETCH(QString, nom);
        QFETCH(QDate, date);
        QFETCH(int, copie);
        QCOMPARE(NomFichierJour(date, copie), nom);
        QDate lue;
        int copieLue = -1;
        QVERIFY(LireNomFichierJour(nom, lue, copieLue));
        QCOMPARE(lue, date);
        QCOMPARE(copieLue, copie);
        // Each earlier run set aside takes the next copy name of the rule.
        for (int n = 1; n <= copie; ++n) {
            Banc::EcrireFichier(NomFichierJour(date), QByteArray::number(n));
            QCOMPARE(MettreDeCote(NomFichierJour(date)), NomFichierJour(date, n));
            QVERIFY(QFile::remove(NomFichierJour(date)));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--ecrire-jour") == 0)
        return EnfantEcrire(false);
    if (argc == 2 && std::strcmp(argv[1], "--reprendre-jour") == 0)
        return EnfantEcrire(true);
    QCoreApplication app(argc, argv);
    TestFichierJour test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestFichierJour.moc"
