// A crash at any moment of a save leaves a complete file: a child saves the
// day file (or the prices) in a loop, each version known from its number, and
// is killed with SIGKILL at random moments. After each kill the file on disk
// must be whole, readable, and the last version the child finished or the one
// it was finishing.

#include "DossierDeTravail.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "runtime/Conversion.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/ModeleGrille.h"
#include "tarifs/Prix.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Jour = QStringLiteral("Bil-5-3-2004.txt");
const QString Prix = QStringLiteral("Prix");

constexpr int Coupures = 200;
// Kills fall at random between the child's first save and a few saves later.
// A save takes 0.1 ms on tmpfs and 1 to 10 ms on a disk (fsync), and varies
// while the test runs: the span follows the time per save seen so far.
constexpr int SauvegardesParCoupure = 3;
constexpr qint64 DelaiMinUs = 2000;
constexpr qint64 DelaiMaxUs = 60000;

// ------------------------------------------------ known versions

// Row i of every day-file version (i >= 1), the same in all of them.
QStringList CellulesLigne(int i)
{
    static const QString Profils[] = {QStringLiteral("Simple"), QStringLiteral("Abonné"), QStringLiteral("Privilégié")};
    return {QString(9, u' ') + QString::number(i % 18 + 1),
            QStringLiteral("  8  h %1  mn 0  s").arg(i % 60),
            QStringLiteral("  9  h %1  mn 30  s").arg(i % 60),
            QString(15, u' ') + QStringLiteral("60"),
            QString(6, u' ') + Profils[i % 3],
            QString(10, u' ') + QString::number(i) + QStringLiteral(".00")};
}

EcrivainJour::Totaux TotauxVersion(int k)
{
    return {60 * k, k, 1.5 * k};
}

// Cells of rows 1 to k, row after row, and the bytes of their lines; kept
// from one check to the next.
QList<QString> CellulesJusqua(int k)
{
    static QList<QString> cellules;
    for (int i = int(cellules.size()) / 6 + 1; i <= k; ++i)
        cellules += CellulesLigne(i);
    return cellules.first(6 * qsizetype(k));
}

// Version k of the day file: k rows, built here byte by byte.
QByteArray OctetsJour(int k)
{
    static QList<qsizetype> finLigne{0};
    static QByteArray lignes;
    for (int i = int(finLigne.size()); i <= k; ++i) {
        for (const QString &cellule : CellulesLigne(i))
            lignes += cellule.toLatin1() + "\r\n";
        finLigne.append(lignes.size());
    }
    const EcrivainJour::Totaux totaux = TotauxVersion(k);
    return QByteArray::number(k + 1) + "\r\n6\r\n" + QByteArray::number(totaux.connexion) + "\r\n" +
        QByteArray::number(totaux.deconnexion) + "\r\n" + TexteReel(totaux.recette).toLatin1() + "\r\n" +
        lignes.left(finLigne[k]);
}

QByteArray OctetsPrix(int k)
{
    return QByteArray::number(k) + "\r\n" + QByteArray::number(2 * k) + "\r\n" + QByteArray::number(3 * k) + "\r\n";
}

QByteArray Lire(const QString &nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The number on the first line, or -1.
int PremiereLigne(const QByteArray &octets)
{
    const qsizetype cr = octets.indexOf('\r');
    bool ok = false;
    const int n = cr > 0 ? octets.left(cr).toInt(&ok) : -1;
    return ok ? n : -1;
}

// ------------------------------------------------ children (forked)

void Accuser(int fd, int version)
{
    ssize_t n;
    do {
        n = ::write(fd, &version, sizeof version);
    } while (n < 0 && errno == EINTR);
}

// Saves versions k0, k0 + 1... of the day file through the program's writer;
// tells the parent 0 when it starts saving, then each version finished.
[[noreturn]] void EnfantJour(int k0, int fd)
{
    try {
        ModeleGrille grille;
        // Header row (not written), then the rows of the versions before.
        grille.Remplacer(k0, 6, QList<QString>(6) + CellulesJusqua(k0 - 1));
        EcrivainJour ecrivain;
        Accuser(fd, 0);
        for (int k = k0;; ++k) {
            grille.DefinirNbLignes(k + 1);
            const QStringList ligne = CellulesLigne(k);
            for (int c = 0; c < 6; ++c)
                grille.DefinirCellule(c, k, ligne[c]);
            ecrivain.Ecrire(Jour, grille, TotauxVersion(k));
            Accuser(fd, k);
        }
    } catch (...) {
        Accuser(fd, -1);
    }
    ::_exit(3);
}

[[noreturn]] void EnfantPrix(int k0, int fd)
{
    try {
        Accuser(fd, 0);
        for (int k = k0;; ++k) {
            Etat().TextePrixSimple = QString::number(k);
            Etat().TextePrixAbonne = QString::number(2 * k);
            Etat().TextePrixPrivilegie = QString::number(3 * k);
            SauvePrix();
            Accuser(fd, k);
        }
    } catch (...) {
        Accuser(fd, -1);
    }
    ::_exit(3);
}

// ------------------------------------------------ checks in the parent

// A complete day file, byte for byte version `version`, read back by the
// consultation reader.
void VerifierJour(const QString &nom, int &version)
{
    const QByteArray octets = Lire(nom);
    const int lignes = PremiereLigne(octets);
    QVERIFY2(lignes >= 2, qPrintable(nom + QStringLiteral(": première ligne illisible")));
    version = lignes - 1;
    QCOMPARE(octets, OctetsJour(version));

    LecteurTexte lecteur(nom);
    const TeteBilan tete = LireTeteBilan(lecteur);
    const EcrivainJour::Totaux totaux = TotauxVersion(version);
    QCOMPARE(tete.Lignes, version + 1);
    QCOMPARE(tete.Colonnes, 6);
    QCOMPARE(tete.Connexion, totaux.connexion);
    QCOMPARE(tete.Deconnexion, totaux.deconnexion);
    QCOMPARE(tete.Recette, totaux.recette);
    QList<QString> cellules;
    LireCellulesBilan(lecteur, version, 6, cellules);
    QCOMPARE(cellules, CellulesJusqua(version));
    QVERIFY(lecteur.Fin());
    lecteur.Fermer();
}

// A complete tariff file of version `version`, read back as the accounting
// reads it.
void VerifierPrix(const QString &nom, int &version)
{
    const QByteArray octets = Lire(nom);
    version = PremiereLigne(octets);
    QVERIFY2(version >= 1, "première ligne illisible");
    QCOMPARE(octets, OctetsPrix(version));
    ChargePrix();
    ConvertitPrix();
    QCOMPARE(Etat().PrixSimple, version);
    QCOMPARE(Etat().PrixAbonne, 2 * version);
    QCOMPARE(Etat().PrixPrivilegie, 3 * version);
}

struct Sujet
{
    QString fichier;
    void (*enfant)(int k0, int fd);
    void (*verifier)(const QString &nom, int &version);
    // A new run sets an earlier run's file aside under "<base>-<n><ext>".
    QRegularExpression misDeCote;
};

quint32 Graine()
{
    bool ok = false;
    const quint32 graine = qEnvironmentVariable("TAVELIS_GRAINE").toUInt(&ok);
    return ok ? graine : QRandomGenerator::system()->generate();
}

void Attendre(int microsecondes)
{
    timespec t{microsecondes / 1000000, long(microsecondes % 1000000) * 1000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

} // namespace

class TestCoupure : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

    // A child left to finish six versions: the microseconds of the last five.
    static void MesurerSauvegarde(const Sujet &sujet, qint64 &microsecondes)
    {
        int tube[2];
        QCOMPARE(::pipe2(tube, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(tube[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            sujet.enfant(1, tube[1]);
            ::_exit(4);
        }
        ::close(tube[1]);
        QElapsedTimer chrono;
        int version = 0;
        while (version >= 0 && version < 6) {
            pollfd attente{tube[0], POLLIN, 0};
            if (::poll(&attente, 1, 30000) <= 0 || ::read(tube[0], &version, sizeof version) != sizeof version)
                version = -1;
            else if (version == 1)
                chrono.start();
        }
        const qint64 ecoule = chrono.isValid() ? chrono.nsecsElapsed() / 1000 : 0;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        ::close(tube[0]);
        QVERIFY2(version == 6, "l'enfant n'a pas fini six versions");
        microsecondes = ecoule;
        const QStringList entrees =
            QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entree : entrees)
            QVERIFY(QFile::remove(entree));
    }

    void Campagne(const Sujet &sujet)
    {
        qint64 tempsEnfants = 0;
        MesurerSauvegarde(sujet, tempsEnfants);
        if (QTest::currentTestFailed())
            return;
        qint64 finies = 5;
        const quint32 graine = Graine();
        qInfo("graine %u (TAVELIS_GRAINE=%u pour rejouer); une sauvegarde %lld µs au départ", graine, graine,
              tempsEnfants / finies);
        QRandomGenerator alea(graine);
        QElapsedTimer chrono;
        chrono.start();

        int surDisque = 0; // version on disk, 0: no file
        int prochaine = 1; // first version of the next child
        int accusees = 0;
        int enCours = 0;
        int temporaires = 0;
        int misDeCote = 0;
        int absents = 0;
        QSet<int> vues;
        for (int coupure = 0; coupure < Coupures; ++coupure) {
            int tube[2];
            QCOMPARE(::pipe2(tube, O_CLOEXEC), 0);
            const int k0 = prochaine;
            const pid_t pid = ::fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                ::close(tube[0]);
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                sujet.enfant(k0, tube[1]);
                ::_exit(4);
            }
            ::close(tube[1]);
            // The delay runs from the first save on, whatever the fork cost.
            const qint64 delaiMax = std::clamp(SauvegardesParCoupure * tempsEnfants / finies, DelaiMinUs, DelaiMaxUs);
            const int delai = int(alea.bounded(int(delaiMax) + 1));
            int pret = -1;
            QElapsedTimer vie;
            pollfd attente{tube[0], POLLIN, 0};
            if (::poll(&attente, 1, 30000) > 0 && ::read(tube[0], &pret, sizeof pret) == sizeof pret && pret == 0) {
                vie.start();
                Attendre(delai);
            }
            ::kill(pid, SIGKILL);
            if (vie.isValid())
                tempsEnfants += vie.nsecsElapsed() / 1000;
            int statut = 0;
            while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {}
            QVERIFY2(pret == 0, "l'enfant ne s'est pas annoncé");
            int derniere = 0;
            int lue = 0;
            ssize_t n;
            while ((n = ::read(tube[0], &lue, sizeof lue)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0)
                    derniere = lue;
            ::close(tube[0]);
            QVERIFY2(derniere >= 0, "l'enfant a échoué");
            QVERIFY2(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL, "l'enfant n'a pas été tué");
            prochaine = derniere > 0 ? derniere + 2 : k0 + 1;
            finies += derniere > 0 ? derniere - k0 + 1 : 0;

            // At most the one temporary file that was in flight.
            QStringList entrees =
                QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const QStringList restes = entrees.filter(QRegularExpression(QStringLiteral("^\\.")));
            QVERIFY2(restes.size() <= 1, qPrintable(restes.join(u' ')));
            for (const QString &reste : restes) {
                QVERIFY2(reste.startsWith(u'.' + sujet.fichier + u'.'), qPrintable(reste));
                QVERIFY(QFile::remove(reste));
                entrees.removeOne(reste);
                ++temporaires;
            }
            // The earlier child's file set aside by this one: whole, and the
            // version that was on disk.
            if (sujet.misDeCote.isValid() && !sujet.misDeCote.pattern().isEmpty()) {
                const QStringList copies = entrees.filter(sujet.misDeCote);
                QVERIFY2(copies.size() <= 1, qPrintable(copies.join(u' ')));
                for (const QString &copie : copies) {
                    int version = 0;
                    sujet.verifier(copie, version);
                    if (QTest::currentTestFailed())
                        return;
                    QCOMPARE(version, surDisque);
                    QVERIFY(QFile::remove(copie));
                    entrees.removeOne(copie);
                    ++misDeCote;
                }
            }
            QCOMPARE(entrees, QFile::exists(sujet.fichier) ? QStringList{sujet.fichier} : QStringList());

            if (!QFile::exists(sujet.fichier)) {
                // Only before any file at all: setting the earlier file aside
                // keeps it under its own name too.
                QCOMPARE(derniere, 0);
                QCOMPARE(surDisque, 0);
                surDisque = 0;
                ++absents;
                continue;
            }
            int version = 0;
            sujet.verifier(sujet.fichier, version);
            if (QTest::currentTestFailed())
                return;
            if (derniere > 0) {
                ++accusees;
                QVERIFY2(version == derniere || version == derniere + 1,
                         qPrintable(QStringLiteral("version %1, dernière finie %2").arg(version).arg(derniere)));
                enCours += version == derniere + 1;
            } else {
                QVERIFY2(
                    version == k0 || version == surDisque,
                    qPrintable(
                        QStringLiteral("version %1, première %2, d'avant %3").arg(version).arg(k0).arg(surDisque)));
                enCours += version == k0;
            }
            surDisque = version;
            vues.insert(version);
        }
        qInfo("%s: %d coupures en %lld ms (une sauvegarde %lld µs en moyenne), %d après une version finie, "
              "%d renommées avant d'être annoncées, %d fichiers temporaires en cours retirés, %d copies mises de "
              "côté, %d sans fichier, %lld versions différentes vues, la dernière %d",
              qPrintable(sujet.fichier), Coupures, chrono.elapsed(), tempsEnfants / finies, accusees, enCours,
              temporaires, misDeCote, absents, qint64(vues.size()), surDisque);
        // The kills must have hit saves in flight and between saves, not
        // only the start of the child.
        QVERIFY(temporaires > 0);
        QVERIFY(accusees > 0);
        QVERIFY(vues.size() > 1);
    }

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        ReinitialiserEtat();
        Pannes::Retirer();
    }

    void cleanup() { m_dossier.reset(); }

    void fichierDuJour()
    {
        Campagne({Jour, EnfantJour, VerifierJour, QRegularExpression(QStringLiteral("^Bil-5-3-2004-\\d+\\.txt$"))});
    }

    void fichierPrix() { Campagne({Prix, EnfantPrix, VerifierPrix, QRegularExpression()}); }
};

QTEST_GUILESS_MAIN(TestCoupure)
#include "TestCoupure.moc"
