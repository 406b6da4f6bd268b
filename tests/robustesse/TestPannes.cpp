// Faults met for real where the machine allows it: a full disk (a small
// tmpfs), read-only files and folders (an unprivileged child), a directory in
// place of the tariff file, a day file removed while it is consulted. Each
// must show its message and leave the previous complete file as it was.

#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "postes/TPoste.h"
#include "runtime/Conversion.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "tarifs/TFenConfig.h"
#include "toolkit/GrilleTexte.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Pannes::Etape;

namespace {

// Name of the day file for the bench date 5 March 2004 that `EnfantDroits` and `disquePlein`
// build, so the saves under test write this file.
const QString Jour = QStringLiteral("Bil-5-3-2004.txt");
const QString Prix = QStringLiteral("Prix");
const QString Refus = QStringLiteral("Accès au fichier refusé.");

// Ends every line with CRLF, including the last, so the result matches byte for byte what
// `Banc::LireFichier` returns for a saved file.
QByteArray Lignes(const QList<QByteArray> &lignes)
{
    QByteArray octets;
    for (const QByteArray &ligne : lignes)
        octets += ligne + "\r\n";
    return octets;
}

// A day file of the empty balance after "Tc".
QByteArray JourVide(int connexion)
{
    // The third line is the connection time in seconds since the bench's 8:00 start: a "Tc" at
    // 9:00 gives 3600, at 10:00 gives 7200 and at 11:00 gives 10800. The six empty lines are the
    // cells of the single empty row.
    return Lignes({"2", "6", QByteArray::number(connexion), "0", " 0.00000000000000E+0000", "", "", "", "", "", ""});
}

// Entries of a folder whose name begins with a dot: what a replacement left
// behind.
QStringList Restes(const QString &dossier)
{
    // Hidden and System are needed for dot files and leftover special entries to be listed; an
    // empty result means no temporary file survived a save.
    return QDir(dossier).entryList({QStringLiteral(".*")},
                                   QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QLineEdit *Edition(const char *nom)
{
    // Looks the field up by object name in the configuration window each time, so it stays valid
    // even if the window rebuilds its widgets.
    return Banc::Controle<QLineEdit>(FenConfig, QLatin1String(nom));
}

QStringList Editions()
{
    // The order is always simple, subscriber, privileged, the same order in which the tests give
    // the three prices and in which the price file stores them.
    return {Edition("PUHS")->text(), Edition("PUHA")->text(), Edition("PUHP")->text()};
}

void Taper(const char *nom, const QString &texte)
{
    QLineEdit *edition = Edition(nom);
    // Selecting and deleting first makes the typed text replace the field's content instead of
    // being appended to it.
    edition->selectAll();
    QTest::keyClick(edition, Qt::Key_Delete);
    QTest::keyClicks(edition, texte);
}

// Opens the configuration window, types three prices and presses OK.
void Configurer(const QString &simple, const QString &abonne, const QString &privilegie)
{
    Banc::Cliquer(FenPrincipale, QStringLiteral("BoutConfig"));
    Taper("PUHS", simple);
    Taper("PUHA", abonne);
    Taper("PUHP", privilegie);
    Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
}

void TempsDeConnexion()
{
    // The balance window is opened only when hidden, so repeated calls reuse the open window and
    // each call makes one "Tc" press.
    if (!FenBilan->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
    Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
}

void CliquerPoste(int n, const char *bouton)
{
    // The post window is opened through its main-window button `Button<n>` only when hidden; then
    // the named button of that post is clicked.
    if (!Postes[n]->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("Button%1").arg(n));
    Banc::Cliquer(Postes[n], QLatin1String(bouton));
}

QStringList TextesBoites(const BoitesTest &boites)
{
    QStringList textes;
    // The kind is folded into the text, so one list comparison checks both the message and that it
    // was shown as an error.
    for (const BoitesTest::Boite &boite : boites.montrees)
        textes << (boite.genre == GenreBoite::Erreur ? QStringLiteral("erreur: ") : QStringLiteral("autre: ")) +
                boite.texte;
    return textes;
}

// Descriptors of this process still open on `chemin` (removed or not).
int DescripteursSur(const QString &chemin)
{
    // Compared as an absolute path because the links in /proc/self/fd point to absolute targets.
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    int n = 0;
    const QFileInfoList liens = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &lien : liens) {
        const QString cible = lien.symLinkTarget();
        // Linux appends " (deleted)" to the link target of a file removed while still open, so
        // both spellings are counted.
        if (cible == absolu || cible == absolu + QStringLiteral(" (deleted)"))
            ++n;
    }
    return n;
}

// A small tmpfs holding the working folder "travail"; a filler file beside
// that folder takes up whatever room is left.
class DisqueTmpfs
{
public:
    // The capacity of the tmpfs in KiB; it goes into the mount options, so 512 gives "size=512k".
    static constexpr int TailleKio = 512;

    // Null when mounting is not allowed here; `raison` then says why.
    static std::unique_ptr<DisqueTmpfs> Monter(QString &raison)
    {
        // Created before mounting so that every failure path returns through the destructor, which
        // unmounts only once `m_monte` is set.
        std::unique_ptr<DisqueTmpfs> disque(new DisqueTmpfs);
        if (!disque->m_point.isValid()) {
            raison = QStringLiteral("dossier temporaire impossible");
            return nullptr;
        }
        const QByteArray point = QFile::encodeName(disque->m_point.path());
        const QByteArray options = "size=" + QByteArray::number(TailleKio) + "k,mode=0755";
        // Mounting normally needs administrator rights; without them this fails (for example with
        // EPERM) and the caller falls back to an injected fault.
        if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            raison = QString::fromLocal8Bit(std::strerror(errno));
            return nullptr;
        }
        // Set before the folder is created, so a failing `mkdir` still unmounts when `disque` is
        // destroyed on return.
        disque->m_monte = true;
        if (!QDir(disque->m_point.path()).mkdir(QStringLiteral("travail"))) {
            raison = QStringLiteral("dossier de travail impossible sur le tmpfs");
            return nullptr;
        }
        return disque;
    }

    // Runs before the member `m_point` is destroyed, so the tmpfs is detached before QTemporaryDir
    // removes the mount point; MNT_DETACH lets this succeed even while something is still open on
    // it.
    ~DisqueTmpfs()
    {
        if (m_monte)
            ::umount2(QFile::encodeName(m_point.path()).constData(), MNT_DETACH);
    }

    QString Point() const { return m_point.path(); }
    QString Travail() const { return m_point.path() + QStringLiteral("/travail"); }

    // Fills the file system; true when it is full for a new file too.
    bool Remplir(qint64 &octets)
    {
        // The filler lives at the tmpfs root, beside the working folder, so removing it in `Vider`
        // frees the space without touching the files under test.
        const QByteArray remplissage = QFile::encodeName(Point() + QStringLiteral("/remplissage"));
        const int fd = ::open(remplissage.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray bloc(4096, 'x');
        octets = 0;
        int numero = 0;
        for (;;) {
            // Writes 4096-byte blocks until a write fails; with 512 KiB this stops after roughly
            // 128 blocks, minus what the working folder already uses.
            const ssize_t n = ::write(fd, bloc.constData(), size_t(bloc.size()));
            if (n <= 0) {
                numero = errno;
                break;
            }
            octets += n;
        }
        ::close(fd);
        // Only ENOSPC counts as full; any other stop means the disk could not be filled and the
        // caller's QVERIFY2 fails.
        if (numero != ENOSPC)
            return false;
        // A new file holds not a single byte.
        const QByteArray sonde = QFile::encodeName(Point() + QStringLiteral("/sonde"));
        // A fresh file can sometimes still get a partial block, so the check is repeated with a
        // new file as the save would create one.
        const int fdSonde = ::open(sonde.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Stays true when the probe cannot even be created, which counts as full for a new file.
        bool plein = true;
        if (fdSonde >= 0) {
            plein = ::write(fdSonde, "x", 1) < 0 && errno == ENOSPC;
            ::close(fdSonde);
            ::unlink(sonde.constData());
        }
        return plein;
    }

    // Removing the filler frees all the space it held, so the next save fits again.
    void Vider() { QFile::remove(Point() + QStringLiteral("/remplissage")); }

private:
    DisqueTmpfs() = default;

    QTemporaryDir m_point;
    bool m_monte = false;
};

// How the full disk is produced: a real full tmpfs, or ENOSPC returned by `Pannes` at the write
// step or at the sync step of a save.
enum Moyen { Tmpfs, SeamEcriture, SeamSynchronisation };

// ------------------------------------------------ unprivileged child

void Sortie(const QString &ligne)
{
    // Writes one UTF-8 line to standard output; the parent splits that output on newlines and
    // compares the lines.
    std::fputs(ligne.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// Run by `--enfant-droits <jour|prix> <fichier|dossier> <mode>` in the
// current folder, without privileges: one save that succeeds, then the file
// or the folder gets `mode`, then a second save. Prints the boxes shown and,
// for the prices, the configuration window's state.
int EnfantDroits(const QString &fichier, bool dossierEntier, mode_t mode)
{
    // Same start time as the parent's expected files, so the child's saves at 9:00 and 10:00 give
    // 3600 and 7200 seconds.
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, QDir::currentPath());
    // For the whole-folder rows the mode goes on "." because the child runs with the temporary
    // folder as its current folder.
    const QByteArray cible = dossierEntier ? QByteArray(".") : QFile::encodeName(fichier);
    if (fichier == Jour) {
        Banc::Heure(9, 0, 0);
        TempsDeConnexion();
        // Exit code 90 tells the parent the mode could not be set; the parent accepts only exit
        // code 0.
        if (::chmod(cible.constData(), mode) != 0)
            return 90;
        Banc::Heure(10, 0, 0);
        TempsDeConnexion();
    } else {
        // Seeds the price file so the window opens on readable prices; the first OK then saves
        // 150, 120 and 100 while the file is still writable.
        Banc::EcrireFichier(Prix, "1\r\n2\r\n3\r\n");
        Configurer(QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"));
        if (::chmod(cible.constData(), mode) != 0)
            return 90;
        Configurer(QStringLiteral("200"), QStringLiteral("180"), QStringLiteral("160"));
    }
    // The parent checks them.
    for (const QString &texte : TextesBoites(banc.boites))
        Sortie(texte);
    // Acquitting the boxes here keeps the bench from treating them as unexpected when it is
    // destroyed.
    banc.boites.Acquitter();
    // "visible" shows that OK kept the window open after a failed save; the field texts show the
    // typed prices were kept.
    if (fichier == Prix)
        Sortie((FenConfig->isVisible() ? QStringLiteral("visible ") : QStringLiteral("cachée ")) +
               Editions().join(u'|'));
    return 0;
}

} // namespace

// Needed so that `Moyen` can be a data column in `QTest::addColumn` and be read back with QFETCH.
Q_DECLARE_METATYPE(Moyen)

class TestPannes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A full disk during the save of the day file ("Tc", an accounting) and
    // of the prices (OK of the configuration): "Disque plein.", the previous
    // file whole, nothing left beside it; once there is room again the next
    // save writes what memory holds.
    void disquePlein_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Moyen>("moyen");
        // Three operations times three means gives nine rows; the two seam rows also run where
        // mounting is refused.
        for (const char *operation : {"Tc", "comptabilisation", "OK configuration"}) {
            QTest::addRow("%s, tmpfs plein", operation) << QString::fromLatin1(operation) << Tmpfs;
            QTest::addRow("%s, écriture", operation) << QString::fromLatin1(operation) << SeamEcriture;
            QTest::addRow("%s, synchronisation", operation) << QString::fromLatin1(operation) << SeamSynchronisation;
        }
    }

    void disquePlein()
    {
        QFETCH(QString, operation);
        QFETCH(Moyen, moyen);

        std::unique_ptr<DisqueTmpfs> disque;
        if (moyen == Tmpfs) {
            QString raison;
            disque = DisqueTmpfs::Monter(raison);
            if (!disque) {
                // Without a tmpfs the row still runs, as a write-step injection, so the full-disk
                // path is always exercised.
                qInfo("tmpfs refusé (%s): ENOSPC injecté par Pannes à l'écriture", qPrintable(raison));
                moyen = SeamEcriture;
            }
        }
        // An empty folder path leaves the choice of working folder to Banc; with a tmpfs the
        // working folder is the one inside it.
        Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, disque ? disque->Travail() : QString());
        const QString dossier = banc.Dossier();

        // "Tc" and the accounting both save the day file; only the configuration OK saves "Prix".
        const bool jour = operation != QLatin1String("OK configuration");
        const QString fichier = jour ? Jour : Prix;
        QByteArray premier;
        QByteArray repris;
        if (operation == QLatin1String("Tc")) {
            Banc::Heure(9, 0, 0);
            TempsDeConnexion();
            premier = JourVide(3600);
            repris = JourVide(10800);
        } else if (operation == QLatin1String("comptabilisation")) {
            Banc::EcrireFichier(Prix, "100\r\n100\r\n100\r\n");
            Banc::Heure(9, 0, 0);
            // Both posts start at 9:00; post 3 is counted at 9:30, 30 minutes at 100 an hour
            // giving 50.00, and post 4 at 10:00 gives 60 minutes and 100.00, which makes the total
            // 150 in `repris`.
            CliquerPoste(3, "BoutReinit");
            CliquerPoste(4, "BoutReinit");
            Banc::Heure(9, 30, 0);
            CliquerPoste(3, "BoutCompt");
            premier = Lignes({"2", "6", "0", "0", " 5.00000000000000E+0001", "         3", "  9  h 0  mn 0  s",
                              "  9  h 30  mn 0  s", "               30", "      Simple", "          50.00"});
            // The resumed save at 11:00 goes through "Tc", so besides both sessions it also holds
            // 10800 connection seconds, 3 hours after the 8:00 start.
            repris = Lignes({"3", "6", "10800", "0", " 1.50000000000000E+0002", "         3", "  9  h 0  mn 0  s",
                             "  9  h 30  mn 0  s", "               30", "      Simple", "          50.00", "         4",
                             "  9  h 0  mn 0  s", "  10  h 0  mn 0  s", "               60", "      Simple",
                             "          100.00"});
        } else {
            Banc::EcrireFichier(Prix, "1\r\n2\r\n3\r\n");
            Configurer(QStringLiteral("150"), QStringLiteral("120"), QStringLiteral("100"));
            QVERIFY(!FenConfig->isVisible());
            premier = "150\r\n120\r\n100\r\n";
            repris = "200\r\n180\r\n160\r\n";
        }
        QCOMPARE(Banc::LireFichier(fichier), premier);
        QCOMPARE(TextesBoites(banc.boites), QStringList());
        // Snapshot of the folder after the good save, compared after the failure to prove nothing
        // was added, removed or renamed.
        const QStringList avant = QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        int injectees = 0;
        if (disque) {
            qint64 octets = 0;
            QVERIFY2(disque->Remplir(octets), "le tmpfs n'est pas plein");
            qInfo("disque plein réel: tmpfs de %d Kio, %lld octets de remplissage", DisqueTmpfs::TailleKio, octets);
        } else {
            const Etape etape = moyen == SeamEcriture ? Etape::Ecriture : Etape::Synchronisation;
            qInfo("ENOSPC injecté par Pannes à l'étape %s", etape == Etape::Ecriture ? "Ecriture" : "Synchronisation");
            // Fails only the chosen step for the file under test; every other step and file gets
            // 0, meaning no fault.
            Pannes::Definir([&injectees, etape, fichier](Etape e, const QString &nom) {
                if (e != etape || nom != fichier)
                    return 0;
                ++injectees;
                return ENOSPC;
            });
        }

        // The save that does not fit.
        if (operation == QLatin1String("Tc")) {
            Banc::Heure(10, 0, 0);
            TempsDeConnexion();
        } else if (operation == QLatin1String("comptabilisation")) {
            Banc::Heure(10, 0, 0);
            CliquerPoste(4, "BoutCompt");
        } else {
            Configurer(QStringLiteral("200"), QStringLiteral("180"), QStringLiteral("160"));
        }
        if (!disque)
            qInfo("%d panne(s) injectée(s)", injectees);
        // Proves that the seam was really reached; without it a save that skipped that step would
        // pass unnoticed.
        QVERIFY(disque || injectees > 0);
        QCOMPARE(TextesBoites(banc.boites), QStringList{QStringLiteral("erreur: Disque plein.")});
        QCOMPARE(Banc::LireFichier(fichier), premier);
        QCOMPARE(QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), avant);
        QCOMPARE(Restes(dossier), QStringList());
        // The failed save must not lose the work in memory: the price is shown, two sessions are
        // counted and the grid has a header and two rows.
        if (operation == QLatin1String("comptabilisation")) {
            // Counted and shown all the same.
            QCOMPARE(Banc::Texte(Postes[4], QStringLiteral("PrixCon")), QStringLiteral("100.00 DA"));
            QCOMPARE(Etat().NbSessions, 2);
            QCOMPARE(FenBilan->TabBilan->NbLignes(), 3);
        } else if (!jour) {
            // A failed OK keeps the configuration window open with the typed prices, so the user
            // can retry.
            QVERIFY(FenConfig->isVisible());
            QCOMPARE(Editions(), (QStringList{"200", "180", "160"}));
        }

        // Room again: the next save writes the whole of memory.
        if (disque)
            disque->Vider();
        else
            Pannes::Retirer();
        if (jour) {
            Banc::Heure(11, 0, 0);
            TempsDeConnexion();
        } else {
            // A second OK with the fields unchanged saves 200, 180 and 160.
            Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
            QVERIFY(!FenConfig->isVisible());
        }
        // Still only the earlier "Disque plein." box: the save that fits shows nothing new.
        QCOMPARE(TextesBoites(banc.boites).size(), 1);
        QCOMPARE(Banc::LireFichier(fichier), repris);
        QCOMPARE(Restes(dossier), QStringList());
        banc.boites.Acquitter();
    }

    // Read-only day file, price file or folder, for an unprivileged child
    // (root would write anyway). The writable rows are the control: the same
    // child, the same folder, and the save goes through.
    void droits_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<bool>("dossierEntier");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("jour, fichier en lecture seule") << Jour << false << 0444 << true;
        QTest::newRow("jour, fichier inscriptible") << Jour << false << 0644 << false;
        // A writable file in a folder that takes no temporary file is written
        // in place: the day file this run saved before, and "Prix".
        QTest::newRow("jour, dossier en lecture seule") << Jour << true << 0555 << false;
        QTest::newRow("jour, dossier inscriptible") << Jour << true << 0755 << false;
        QTest::newRow("prix, fichier en lecture seule") << Prix << false << 0444 << true;
        QTest::newRow("prix, fichier inscriptible") << Prix << false << 0644 << false;
        QTest::newRow("prix, dossier en lecture seule") << Prix << true << 0555 << false;
        QTest::newRow("prix, dossier inscriptible") << Prix << true << 0755 << false;
    }

    void droits()
    {
        QFETCH(QString, fichier);
        QFETCH(bool, dossierEntier);
        QFETCH(int, mode);
        QFETCH(bool, refuse);

        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QByteArray chemin = QFile::encodeName(dossier.path());
        QStringList commande;
        // Root ignores file modes, so the child is started through setpriv as uid and gid 65534
        // with no groups, and the folder is given to that user so its first save can succeed.
        if (::geteuid() == 0) {
            if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
                QSKIP("setpriv is needed to drop root's rights");
            commande << QStringLiteral("/usr/bin/setpriv") << QStringLiteral("--reuid=65534")
                     << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
            QCOMPARE(::chown(chemin.constData(), 65534, 65534), 0);
        }
        // The folder must be writable and traversable for the unprivileged child's first save.
        QCOMPARE(::chmod(chemin.constData(), 0755), 0);
        // The mode is passed in octal, for example 0444 as "444", and `main` parses it back in
        // base 8.
        commande << QCoreApplication::applicationFilePath() << QStringLiteral("--enfant-droits") << fichier
                 << (dossierEntier ? QStringLiteral("dossier") : QStringLiteral("fichier")) << QString::number(mode, 8);

        QProcess enfant;
        enfant.setWorkingDirectory(dossier.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child has no display; the offscreen platform lets it create and click its windows
        // anyway.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        enfant.setProcessEnvironment(env);
        enfant.start(commande.first(), commande.mid(1));
        QVERIFY(enfant.waitForFinished(60000));
        const QByteArray erreurs = enfant.readAllStandardError();
        // The child's standard error becomes the failure message, so a crash or exit code 90 or 91
        // shows why.
        QVERIFY2(enfant.exitStatus() == QProcess::NormalExit && enfant.exitCode() == 0, erreurs.constData());
        // Restores a folder left at 0555 so the file can be read and QTemporaryDir can remove the
        // folder.
        QCOMPARE(::chmod(chemin.constData(), 0755), 0);

        QStringList attendu;
        if (refuse)
            attendu << QStringLiteral("erreur: ") + Refus;
        QByteArray avant;
        QByteArray apres;
        if (fichier == Jour) {
            avant = JourVide(3600);
            apres = JourVide(7200);
        } else {
            avant = "150\r\n120\r\n100\r\n";
            apres = "200\r\n180\r\n160\r\n";
            // The child always typed 200, 180 and 160; a refused save keeps the window visible, a
            // successful one hides it.
            attendu << (refuse ? QStringLiteral("visible 200|180|160") : QStringLiteral("cachée 200|180|160"));
        }
        QCOMPARE(QString::fromUtf8(enfant.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), attendu);
        // A refusal must leave the file from the first save, 3600 seconds or 150/120/100;
        // otherwise the second save's content is expected.
        QCOMPARE(Banc::LireFichier(dossier.path() + u'/' + fichier), refuse ? avant : apres);
        QCOMPARE(Restes(dossier.path()), QStringList());
    }

    // A directory named "Prix": reading it when the window opens and writing
    // it on OK are both refused; the window behaves as for any other failure
    // and the directory is left as it was.
    void dossierPrix()
    {
        Banc banc;
        QVERIFY(QDir().mkdir(Prix));
        // Confirms that "Prix" is a directory, since "Prix/." exists only for one.
        QVERIFY(QFile::exists(QStringLiteral("Prix/.")));
        const QString dans = QStringLiteral("Prix/garde");
        // A file inside the directory proves afterwards that neither the read nor the write
        // replaced or emptied it.
        Banc::EcrireFichier(dans, "x");

        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutConfig"));
        // The refused read shows one error, yet the window still opens, with empty fields.
        QCOMPARE(TextesBoites(banc.boites), QStringList{QStringLiteral("erreur: ") + Refus});
        QVERIFY(FenConfig->isVisible());
        QCOMPARE(Editions(), (QStringList{"", "", ""}));

        Taper("PUHS", QStringLiteral("150"));
        Taper("PUHA", QStringLiteral("120"));
        Taper("PUHP", QStringLiteral("100"));
        Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
        // Boxes accumulate until acquitted, so the list holds the read refusal and now the write
        // refusal.
        QCOMPARE(TextesBoites(banc.boites),
                 (QStringList{QStringLiteral("erreur: ") + Refus, QStringLiteral("erreur: ") + Refus}));
        QVERIFY(FenConfig->isVisible());
        QCOMPARE(Editions(), (QStringList{"150", "120", "100"}));
        QVERIFY(QFileInfo(Prix).isDir());
        QCOMPARE(QDir(Prix).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("garde")});
        QCOMPARE(Banc::LireFichier(dans), QByteArray("x"));
        QCOMPARE(Restes(banc.Dossier()), QStringList());
        banc.boites.Acquitter();
    }

    // A day file removed while it is consulted. On Linux an open file stays
    // readable, so removing it after the open changes nothing; where the
    // system fails the read instead (a network share: ESTALE), the seam
    // fails the second read after removing the file: the window shows the
    // rows read, the labels keep the previous consultation, the error is
    // reported and the file is closed.
    void supprimeEnConsultation_data()
    {
        QTest::addColumn<bool>("lectureEchoue");
        QTest::newRow("supprimé après l'ouverture, lecture réelle") << false;
        QTest::newRow("supprimé, lecture en échec") << true;
    }

    void supprimeEnConsultation()
    {
        QFETCH(bool, lectureEchoue);
        Banc banc;
        // The first consultation reads this small file, so the labels hold known values: 3600
        // seconds as "1 h 0 mn.", 600 as "0 h 10 mn." and a sum of 150.00.
        const QString petit = banc.Dossier() + QStringLiteral("/Bil-4-3-2004.txt");
        Banc::EcrireFichier(
            petit,
            Lignes({"2", "6", "3600", "600", " 1.50000000000000E+0002", "         1", "  8  h 0  mn 0  s",
                    "  9  h 0  mn 0  s", "               60", "      Simple", "          150.00"}));
        // Large enough to take several reads.
        constexpr int NbLignes = 3000;
        // The first header line counts the rows including the header, hence 3001 for 3000 data
        // rows; the next header lines give 7200 seconds and a sum of 3000.
        QList<QByteArray> lignes{QByteArray::number(NbLignes + 1), "6", "7200", "0", " 3.00000000000000E+0003"};
        QStringList cellules;
        for (int r = 1; r <= NbLignes; ++r) {
            // Every generated cell text is non-empty, so an empty cell in the grid can only mean
            // that cell was not read.
            const QStringList ligne{QStringLiteral("         %1").arg(r % 18 + 1),
                                    QStringLiteral("  8  h 0  mn 0  s"),
                                    QStringLiteral("  9  h 0  mn %1  s").arg(r % 60),
                                    QStringLiteral("               60"),
                                    QStringLiteral("      Simple"),
                                    QStringLiteral("          %1.00").arg(r)};
            for (const QString &cellule : ligne)
                lignes << cellule.toLatin1();
            cellules << ligne;
        }
        const QString grand = banc.Dossier() + QStringLiteral("/Bil-6-3-2004.txt");
        Banc::EcrireFichier(grand, Lignes(lignes));

        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
        // The file dialog answers are used in order: the first consultation gets the small file,
        // the second the large one.
        banc.dialogues.fichiers << petit << grand;
        Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
        const QStringList etiquettes{Banc::Texte(FenBilanC, "LabelTTC"), Banc::Texte(FenBilanC, "LabelTTI"),
                                     Banc::Texte(FenBilanC, "LabelSommeC")};
        QCOMPARE(etiquettes, (QStringList{"1 h 0 mn.", "0 h 10 mn.", "150.00 DA"}));

        int lectures = 0;
        bool supprime = false;
        int ouverts = 0;
        Pannes::Definir([&](Etape e, const QString &nom) {
            if (e != Etape::Lecture || nom != grand)
                return 0;
            ++lectures;
            // In the real case the file is removed at the first read, just after it was opened; in
            // the failing case the first read succeeds and the second is failed after the removal,
            // so some rows are already shown.
            if (lectures == (lectureEchoue ? 2 : 1)) {
                supprime = QFile::remove(nom);
                // Counted at removal time: exactly one descriptor, the reader's own, is expected
                // on the removed file.
                ouverts = DescripteursSur(nom);
                return lectureEchoue ? ESTALE : 0;
            }
            return 0;
        });
        Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
        Pannes::Retirer();
        QVERIFY(supprime);
        QCOMPARE(ouverts, 1);
        QVERIFY(!QFile::exists(grand));
        QCOMPARE(Etat().FichierConsulte, grand);
        QVERIFY(FenBilanC->isVisible());
        // No descriptor remains once the consultation ends, so the file was closed on success and
        // on failure alike.
        QCOMPARE(DescripteursSur(grand), 0);

        const auto *grille = Banc::Controle<GrilleTexte>(FenBilanC, QStringLiteral("TabBilanC"));
        QCOMPARE(grille->NbColonnes(), 6);
        int lues = 0;
        // Cell index `lues` maps to column lues % 6 and row 1 + lues / 6, row 0 being the header;
        // counting stops at the first empty cell.
        while (lues < cellules.size() && !grille->Cellule(lues % 6, 1 + lues / 6).isEmpty()) {
            QCOMPARE(grille->Cellule(lues % 6, 1 + lues / 6), cellules[lues]);
            ++lues;
        }
        qInfo("%d lectures, %d cellules sur %d montrées", lectures, lues, int(cellules.size()));
        if (!lectureEchoue) {
            QCOMPARE(TextesBoites(banc.boites), QStringList());
            QCOMPARE(lues, cellules.size());
            QCOMPARE(grille->NbLignes(), NbLignes + 1);
            // These labels come from the large file's header: 7200 seconds, 0 seconds and the 3000
            // sum.
            QCOMPARE(Banc::Texte(FenBilanC, "LabelTTC"), QStringLiteral("2 h 0 mn."));
            QCOMPARE(Banc::Texte(FenBilanC, "LabelTTI"), QStringLiteral("0 h 0 mn."));
            QCOMPARE(Banc::Texte(FenBilanC, "LabelSommeC"), QStringLiteral("3000.00 DA"));
            return;
        }
        // The error text carries the errno number from the failed read.
        QCOMPARE(TextesBoites(banc.boites), QStringList{QStringLiteral("erreur: Erreur E/S %1.").arg(ESTALE)});
        QVERIFY(lues > 0);
        QVERIFY(lues < cellules.size());
        // The rows begun are shown, the last one completed with empty cells.
        QCOMPARE(grille->NbLignes(), 1 + (lues + 5) / 6);
        for (int i = lues; i < (grille->NbLignes() - 1) * 6; ++i)
            QCOMPARE(grille->Cellule(i % 6, 1 + i / 6), QString());
        const QStringList apres{Banc::Texte(FenBilanC, "LabelTTC"), Banc::Texte(FenBilanC, "LabelTTI"),
                                Banc::Texte(FenBilanC, "LabelSommeC")};
        // The labels are left as the small file set them, so a failed read does not mix totals
        // from two files.
        QCOMPARE(apres, etiquettes);
        banc.boites.Acquitter();
    }
};

int main(int argc, char **argv)
{
    // With exactly four arguments after the program name and this flag, the program acts as the
    // unprivileged child of `droits` instead of running the tests.
    if (argc == 5 && std::strcmp(argv[1], "--enfant-droits") == 0) {
        QApplication app(argc, argv);
        bool ok = false;
        const mode_t mode = mode_t(QByteArray(argv[4]).toUInt(&ok, 8));
        // Exit code 91 tells the parent that the mode argument was not an octal number.
        if (!ok)
            return 91;
        return EnfantDroits(QString::fromUtf8(argv[2]), std::strcmp(argv[3], "dossier") == 0, mode);
    }
    QApplication app(argc, argv);
    // Set only for the test run, before any window is created, to fix the DPI at 96.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPannes test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestPannes.moc"
