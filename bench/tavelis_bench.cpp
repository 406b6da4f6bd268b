// Times the program's costly actions, each beside a floor measured in the same
// run on the same machine and the same bytes, and prints the ratio.
//
// Every time is the median of several repetitions taken after one warm-up;
// figure and floor are taken alternately, so that a slow spell of the machine
// (other processes, the disk) falls on both. A fresh start-up is taken in the
// child programs tavelis_demarrage and tavelis_fenetre_nue, built beside
// this one; the peak memory (VmHWM of /proc/self/status) in this program run
// again with a mode argument.
//
//   tavelis_bench                                the whole table
//   tavelis_bench --memoire-nue                  child: peak memory of one bare window
//   tavelis_bench --memoire-consultation <file>  child: peak memory after consulting <file>
//   tavelis_bench --annee                        the period summary's line alone
//   tavelis_bench --cloture                      the cash close's line alone

#include "Banc.h"
#include "PremiereImage.h"
#include "app/Application.h"
#include "app/TFenPrincipale.h"
#include "bilan/BilanPeriode.h"
#include "bilan/Cloture.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "bilan/Registre.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "postes/TPoste.h"
#include "runtime/Cp1252.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "state/EtatJournee.h"
#include "state/Temps.h"
#include "tarifs/Reglages.h"
#include "toolkit/GrilleTexte.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QDate Jour(2004, 3, 5);
constexpr int GrandN = 10000;
constexpr int PetitN = 100;

[[noreturn]] void Abandon(const QString &raison)
{
    std::fprintf(stderr, "tavelis_bench: %s\n", qPrintable(raison));
    std::fflush(stderr);
    std::_Exit(2);
}

// ------------------------------------------------------------ timing

// Wall time, and the CPU time of this thread: the gap between them is time
// spent waiting, mostly for the disk or for another process on the machine.
struct Temps
{
    double mur = 0;
    double cpu = 0;
};

double CpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <typename F> Temps Duree(F &&action)
{
    const double cpu = CpuMs();
    const auto debut = std::chrono::steady_clock::now();
    action();
    const auto fin = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(fin - debut).count(), CpuMs() - cpu};
}

double Mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t m = valeurs.size() / 2;
    return valeurs.size() % 2 ? valeurs[m] : (valeurs[m - 1] + valeurs[m]) / 2;
}

Temps Mediane(const std::vector<Temps> &temps)
{
    std::vector<double> mur, cpu;
    for (const Temps &t : temps) {
        mur.push_back(t.mur);
        cpu.push_back(t.cpu);
    }
    return {Mediane(mur), Mediane(cpu)};
}

struct Mesure
{
    Temps figure;
    Temps plancher;
    int fois;
};

// Each callable prepares its repetition untimed and returns the timed part.
template <typename A, typename B> Mesure Alterner(int fois, A &&figure, B &&plancher)
{
    figure();
    plancher();
    std::vector<Temps> f, p;
    for (int i = 0; i < fois; ++i) {
        f.push_back(figure());
        p.push_back(plancher());
    }
    return {Mediane(f), Mediane(p), fois};
}

// Lets the deferred work of an action (layout, painting) run.
void Vider()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// ------------------------------------------------------------ files

QByteArray LireTout(const QString &nom)
{
    QFile fichier(nom);
    if (!fichier.open(QIODevice::ReadOnly))
        Abandon(QStringLiteral("cannot read %1").arg(nom));
    return fichier.readAll();
}

void Verifier(bool reussi, const char *appel)
{
    if (!reussi)
        Abandon(QStringLiteral("%1: %2").arg(QLatin1String(appel), QString::fromLocal8Bit(std::strerror(errno))));
}

// The floor of a save: the same bytes to a file beside the target, flushed to
// the disk, renamed over it, and the folder flushed, as the program's writer
// does; none of its checks or conversions.
void EcrireEtRenommer(const QByteArray &octets, const char *cible)
{
    const char *temp = ".plancher.tmp";
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Verifier(fd >= 0, "open");
    const char *donnees = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(fd, donnees, static_cast<size_t>(reste));
        Verifier(ecrits > 0, "write");
        donnees += ecrits;
        reste -= ecrits;
    }
    Verifier(::fsync(fd) == 0, "fsync");
    Verifier(::close(fd) == 0, "close");
    Verifier(::rename(temp, cible) == 0, "rename");
    const int dossier = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Verifier(dossier >= 0, "open .");
    ::fsync(dossier);
    ::close(dossier);
}

// ------------------------------------------------------------ the program

// The whole program on a fresh day, as at start-up, the main window shown and
// drawn: the tests' fixture, in the benchmark's working folder, with its
// doubles (boxes noted and answered "OK", dialogs and printer recorded).
class Programme
{
public:
    Programme()
        : banc(QDateTime(Jour, QTime(8, 0, 0)), true, QDir::currentPath())
    {
        Vider();
    }
    // No step of a measure may show a box.
    void AucuneBoite(const char *etape)
    {
        if (!banc.boites.montrees.isEmpty())
            Abandon(QStringLiteral("%1: box \"%2\"").arg(QLatin1String(etape), banc.boites.montrees.first().texte));
    }

    Banc banc;
};

// Puts n sessions in the day as n accountings would: the state's counters
// and one balance row each. Posts, times, durations and profiles vary.
void Precharger(int n)
{
    static const QString Profils[] = {QStringLiteral("Simple"), QStringLiteral("Abonné"), QStringLiteral("Privilégié")};
    static constexpr int Prix[] = {60, 40, 80};
    EtatJournee &etat = Etat();
    for (int i = 0; i < n; ++i) {
        const int debut = 8 * 3600 + (i * 7) % (12 * 3600);
        const int duree = 300 + (i * 37) % 5400;
        const int fin = debut + duree;
        SessionPoste session;
        session.TexteDebut = TexteHeure(debut / 3600, debut / 60 % 60, debut % 60);
        session.TexteFin = TexteHeure(fin / 3600, fin / 60 % 60, fin % 60);
        session.SecDebut = debut;
        session.SecFin = fin;
        session.DureeSec = duree;
        session.Profil = Profils[i % 3];
        session.Somme = double(Prix[i % 3]) * duree / 3600.0;
        etat.NbSessions += 1;
        etat.RecetteJour += session.Somme;
        FenBilan->AjouterLigneBilan(1 + i % NbPostes, session);
    }
}

void EcrirePrix()
{
    QFile prix(QStringLiteral("Prix"));
    if (!prix.open(QIODevice::WriteOnly | QIODevice::Truncate) || prix.write("60\r\n40\r\n80\r\n") != 12)
        Abandon(QStringLiteral("cannot write Prix"));
}

QString NomJour()
{
    return NomFichierJour(Jour);
}

void Effacer(const QString &nom)
{
    QFile::remove(nom);
}

std::int64_t PicMemoireKio()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        Abandon(QStringLiteral("no /proc/self/status"));
    for (const QByteArray &ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').first().toLongLong();
    }
    Abandon(QStringLiteral("no VmHWM"));
}

// ------------------------------------------------------------ figures

struct Ligne
{
    QString figure;
    Temps temps;
    QString plancher;
    Temps tempsPlancher;
    QString but;
    double limite; // ratio; 0 when the line has no goal
    // A goal in milliseconds of wall time instead of a ratio.
    double limiteMs = 0;
};

Mesure Demarrage(int fois)
{
    // The fixture's windows make way: each repetition creates and destroys
    // its own.
    Programme programme;
    DetruireFenetres();
    Vider();
    const Mesure mesure = Alterner(
        fois,
        [] {
            ReinitialiserEtat();
            Horloge::Fixer(QDateTime(Jour, QTime(8, 0, 0)));
            const Temps t = Duree([] {
                CreerFenetres();
                FenPrincipale->Montrer();
                Vider();
            });
            DetruireFenetres();
            Vider();
            return t;
        },
        [] {
            QWidget *fenetre = nullptr;
            const Temps t = Duree([&fenetre] {
                fenetre = new QWidget;
                fenetre->setWindowTitle(QStringLiteral("Tavelis"));
                fenetre->resize(598, 368);
                fenetre->show();
                Vider();
            });
            delete fenetre;
            Vider();
            return t;
        });
    programme.AucuneBoite("start-up");
    return mesure;
}

// Kept out of line so that a profiler can single it out.
[[gnu::noinline]] void UneComptabilite(TPoste *poste)
{
    QTest::mouseClick(poste->BoutReinit, Qt::LeftButton);
    Horloge::Avancer(1770);
    QTest::mouseClick(poste->BoutCompt, Qt::LeftButton);
    Vider();
}

struct Comptabilite
{
    Mesure compte;
    Mesure compteBilanOuvert;
    Mesure sauve;
    double prechargement;
    qint64 octets;
};

// One accounting on post 1 with n sessions already in the day. When `copie`
// is given, the day file of the n sessions is kept there for consultation.
Comptabilite Comptabiliser(int n, int fois, const QString &copie = QString())
{
    Effacer(NomJour());
    Programme programme;
    EtatJournee &etat = Etat();
    Comptabilite resultat{};
    resultat.prechargement = Duree([n] { Precharger(n); }).mur;
    FenBilan->Sauve();
    if (!copie.isEmpty()) {
        Effacer(copie);
        if (!QFile::copy(NomJour(), copie))
            Abandon(QStringLiteral("cannot copy the day file"));
    }

    // At the counter: the main window and the post window; the balance
    // window is opened on demand.
    TPoste *poste = Postes[1];
    poste->Montrer();
    Vider();
    const auto compter = [&] {
        etat.NbSessions = n;
        FenBilan->TabBilan->DefinirNbLignes(n + 1);
        Horloge::Fixer(QDateTime(Jour, QTime(10, 0, 0)));
        Vider();
        const Temps t = Duree([poste] { UneComptabilite(poste); });
        programme.AucuneBoite("accounting");
        // 1770 s under "Simple" at 60 DA an hour.
        if (etat.NbSessions != n + 1 || FenBilan->TabBilan->NbLignes() != n + 2 ||
            poste->PrixCon->text() != QStringLiteral("29.50 DA"))
            Abandon(QStringLiteral("the accounting did not add its row"));
        return t;
    };
    const auto ecrireOctets = [] {
        const QByteArray octets = LireTout(NomJour());
        return Duree([&octets] { EcrireEtRenommer(octets, "plancher.txt"); });
    };
    resultat.compte = Alterner(fois, compter, ecrireOctets);
    resultat.octets = QFileInfo(NomJour()).size();

    // The same with the balance window open: its grid is drawn again.
    FenBilan->Montrer();
    poste->Montrer();
    Vider();
    resultat.compteBilanOuvert = Alterner(fois, compter, ecrireOctets);

    // The save alone, on the same grid.
    resultat.sauve = Alterner(
        fois, [] { return Duree([] { FenBilan->Sauve(); }); }, ecrireOctets);
    const QByteArray jour = LireTout(NomJour());
    if (jour.left(jour.indexOf('\r')) != QByteArray::number(n + 2))
        Abandon(QStringLiteral("the day file does not hold the balance"));
    programme.AucuneBoite("save");
    return resultat;
}

// One accounting on post 1 with n sessions in the day, the ledger open and
// the receipt printed at once ("toujours"): with no printer, saved as PDF in
// "Reçus". The floor: the same day-file bytes written, synced and renamed,
// then one row inserted into a SQLite table in WAL mode.
Mesure ComptabiliserAvecRecu(int n, int fois)
{
    Effacer(NomJour());
    Programme programme;
    EtatJournee &etat = Etat();
    Precharger(n);
    FenBilan->Sauve();
    if (!OuvrirRegistre(NomRegistre()).isEmpty())
        Abandon(QStringLiteral("the ledger did not open"));
    EnregistrerReglages(
        {QStringLiteral("Cybercafé"), QStringLiteral("toujours"), QStringLiteral("80"), QString(), false});
    TPoste *poste = Postes[1];
    poste->Montrer();
    Vider();
    const auto compter = [&] {
        etat.NbSessions = n;
        FenBilan->TabBilan->DefinirNbLignes(n + 1);
        Horloge::Fixer(QDateTime(Jour, QTime(10, 0, 0)));
        Vider();
        const Temps t = Duree([poste] { UneComptabilite(poste); });
        // The one box: where the receipt went.
        const QList<BoitesTest::Boite> boites = programme.banc.boites.montrees;
        programme.banc.boites.Acquitter();
        if (boites.size() != 1 || !boites[0].texte.contains(QStringLiteral("est enregistré dans le fichier")))
            Abandon(QStringLiteral("the receipt was not saved: %1").arg(boites.value(0).texte));
        if (etat.NbSessions != n + 1 || poste->PrixCon->text() != QStringLiteral("29.50 DA"))
            Abandon(QStringLiteral("the accounting did not add its row"));
        return t;
    };

    const QString connexion = QStringLiteral("plancher");
    Mesure mesure{};
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connexion);
        base.setDatabaseName(QStringLiteral("plancher.sqlite"));
        QSqlQuery requete(base);
        if (!base.open() || !requete.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
            !requete.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS seances (id TEXT PRIMARY KEY, poste INTEGER, "
                                         "debut_utc INTEGER, fin_utc INTEGER, minutes INTEGER, profil TEXT, "
                                         "montant REAL, numero_recu INTEGER)")))
            Abandon(QStringLiteral("the floor's database did not open"));
        int rang = 0;
        const auto plancher = [&] {
            const QByteArray octets = LireTout(NomJour());
            return Duree([&] {
                EcrireEtRenommer(octets, "plancher.txt");
                QSqlQuery insertion(base);
                insertion.prepare(QStringLiteral("INSERT INTO seances VALUES (?, 1, 0, 1770, 30, 'Simple', 29.5, ?)"));
                insertion.addBindValue(QString::number(++rang));
                insertion.addBindValue(rang);
                if (!insertion.exec())
                    Abandon(QStringLiteral("the floor's insert failed"));
            });
        };
        mesure = Alterner(fois, compter, plancher);
        base.close();
    }
    QSqlDatabase::removeDatabase(connexion);
    FermerRegistre();
    programme.AucuneBoite("receipt");
    return mesure;
}

struct Consultation
{
    Mesure consultation;
    Mesure rapport;
};

Consultation Consulter(const QString &fichier, int n, int fois)
{
    Programme programme;
    FenBilan->Montrer();
    Vider();
    Consultation resultat{};

    qsizetype lignesLues = 0;
    resultat.consultation = Alterner(
        fois,
        [&] {
            FenBilanC->hide();
            programme.banc.dialogues.fichiers = {fichier};
            Vider();
            const Temps t = Duree([] {
                QTest::mouseClick(FenBilan->BtnConsult, Qt::LeftButton);
                Vider();
            });
            programme.AucuneBoite("consultation");
            if (FenBilanC->TabBilanC->NbLignes() != n + 1 || !FenBilanC->isVisible())
                Abandon(QStringLiteral("the consultation did not fill the grid"));
            return t;
        },
        [&] {
            return Duree([&] {
                QFile lu(fichier);
                if (!lu.open(QIODevice::ReadOnly))
                    Abandon(QStringLiteral("cannot read %1").arg(fichier));
                // The physical floor: the bytes read whole and their lines
                // counted.
                const QByteArray octets = lu.readAll();
                const char *p = octets.constData();
                const char *const fin = p + octets.size();
                qsizetype lignes = 0;
                while (const void *cr = std::memchr(p, '\r', size_t(fin - p))) {
                    ++lignes;
                    p = static_cast<const char *>(cr) + 1;
                }
                lignesLues = lignes;
            });
        });
    if (lignesLues != 5 + qsizetype(n) * 6)
        Abandon(QStringLiteral("the floor read %1 lines").arg(lignesLues));

    qsizetype cellulesLues = 0;
    resultat.rapport = Alterner(
        fois,
        [&] {
            QList<ImprimanteTest::Document> &documents = programme.banc.imprimante.documents;
            documents.clear();
            const Temps t = Duree([] { QTest::mouseClick(FenBilanC->BtnImpression, Qt::LeftButton); });
            programme.AucuneBoite("report");
            // Heading (3), one line a session, totals (3).
            if (documents.size() != 1 || documents[0].textes.size() != 3 + n + 3)
                Abandon(QStringLiteral("the report printed %1 texts")
                            .arg(documents.isEmpty() ? 0 : documents[0].textes.size()));
            return t;
        },
        [&] {
            return Duree([&] {
                LecteurTexte lecteur(fichier);
                GrilleBilan grille(LireTeteBilan(lecteur));
                LireGrilleBilan(lecteur, grille);
                lecteur.Fermer();
                cellulesLues = grille.Cellules.Nombre();
            });
        });
    if (cellulesLues != qsizetype(n) * 6)
        Abandon(QStringLiteral("the consultation read gave %1 cells").arg(cellulesLues));
    return resultat;
}

// A year of day files of n sessions each, in `dossier`, as the balance
// window writes them; returns their names.
QStringList EcrireAnnee(const QString &dossier, int annee, int n)
{
    static const QString Profils[] = {QStringLiteral("Simple"), QStringLiteral("Abonné"), QStringLiteral("Privilégié")};
    static constexpr int Prix[] = {60, 40, 80};
    if (!QDir().mkpath(dossier))
        Abandon(QStringLiteral("cannot make %1").arg(dossier));
    QStringList noms;
    for (QDate jour(annee, 1, 1); jour.year() == annee; jour = jour.addDays(1)) {
        const int graine = jour.dayOfYear();
        QByteArray octets = QByteArray::number(n + 1) + "\r\n6\r\n36000\r\n0\r\n 1.00000000000000E+0004\r\n";
        for (int i = 0; i < n; ++i) {
            const int debut = 8 * 3600 + (i * 197 + graine * 31) % (13 * 3600);
            const int duree = 300 + (i * 37 + graine) % 5400;
            const int fin = debut + duree;
            const int p = (i + graine) % 3;
            const QStringList cellules = {QString(9, u' ') + QString::number(1 + (i + graine) % NbPostes),
                                          QStringLiteral("  ") + TexteHeure(debut / 3600, debut / 60 % 60, debut % 60),
                                          QStringLiteral("  ") + TexteHeure(fin / 3600, fin / 60 % 60, fin % 60),
                                          QString(15, u' ') + QString::number(MinutesDuree(duree)),
                                          QString(6, u' ') + Profils[p],
                                          QString(10, u' ') + TexteCentimes(qRound64(Prix[p] * duree / 36.0), u'.')};
            for (const QString &cellule : cellules)
                octets += VersAnsi(cellule) + "\r\n";
        }
        const QString nom = dossier + u'/' + NomFichierJour(jour);
        QFile fichier(nom);
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size())
            Abandon(QStringLiteral("cannot write %1").arg(nom));
        noms.append(nom);
    }
    return noms;
}

struct Annee
{
    Mesure resume;
    qint64 octets;
    int fichiers;
};

// The period summary of a year of day files against the plain read of the
// same files.
Annee ResumerAnnee(const QString &dossier, int fois)
{
    const int annee = 2003;
    constexpr int Sessions = 200;
    const QStringList noms = EcrireAnnee(dossier, annee, Sessions);
    Annee resultat{};
    resultat.fichiers = int(noms.size());
    resultat.resume = Alterner(
        fois,
        [&] {
            BilanPeriode bilan;
            const Temps t =
                Duree([&] { bilan = CalculerBilanPeriode(dossier, QDate(annee, 1, 1), QDate(annee, 12, 31)); });
            if (bilan.Total.Sessions != qint64(noms.size()) * Sessions || bilan.Jours.size() != noms.size() ||
                !bilan.Illisibles.isEmpty() || bilan.LignesDouteuses != 0)
                Abandon(QStringLiteral("the summary counted %1 sessions").arg(bilan.Total.Sessions));
            return t;
        },
        [&] {
            qint64 octets = 0;
            const Temps t = Duree([&] {
                for (const QString &nom : noms) {
                    QFile lu(nom);
                    if (!lu.open(QIODevice::ReadOnly))
                        Abandon(QStringLiteral("cannot read %1").arg(nom));
                    octets += lu.readAll().size();
                }
            });
            resultat.octets = octets;
            return t;
        });
    return resultat;
}

// The figures of the open shift of the till (the cash close window's
// reading) over a ledger of 10 000 sessions in that shift, against the plain
// reading of the same rows.
Mesure CloturerService(const QString &dossier, int fois)
{
    QDir().mkpath(dossier);
    const QStringList messages = OuvrirRegistre(dossier + QStringLiteral("/Tavelis.sqlite"));
    if (!messages.isEmpty())
        Abandon(messages.join(u' '));
    {
        QSqlDatabase base = BaseRegistre();
        base.transaction();
        QSqlQuery requete(base);
        requete.prepare(QStringLiteral("INSERT INTO seances (id, poste, debut_utc, fin_utc, minutes, profil, "
                                       "montant, code_abonne, service) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        const QStringList profils = {QStringLiteral("Simple"), QStringLiteral("Abonné"), QStringLiteral("Privilégié")};
        const qint64 debut = QDateTime(Jour, QTime(8, 0)).toSecsSinceEpoch();
        for (int i = 0; i < GrandN; ++i) {
            const int poste = i % NbPostes + 1;
            const qint64 d = debut + qint64(i) * 60;
            requete.addBindValue(IdentiteSeance(poste, d));
            requete.addBindValue(poste);
            requete.addBindValue(d);
            requete.addBindValue(d + 1800 + i % 7);
            requete.addBindValue(30);
            requete.addBindValue(profils[i % 3]);
            requete.addBindValue(30.0 + (i % 100) / 7.0);
            requete.addBindValue(i % 5 == 1 ? QVariant(i) : QVariant(QMetaType(QMetaType::Int)));
            if (!requete.exec())
                Abandon(QStringLiteral("cannot fill the ledger"));
        }
        if (!base.commit())
            Abandon(QStringLiteral("cannot fill the ledger"));
    }
    const Mesure mesure = Alterner(
        fois,
        [] {
            ServiceCaisse service;
            const Temps t = Duree([&] { service = LireServiceOuvert(); });
            if (service.Seances != GrandN || service.SeancesAbonnes != GrandN / 5)
                Abandon(QStringLiteral("the shift counted %1 sessions").arg(service.Seances));
            return t;
        },
        [] {
            int lignes = 0;
            const Temps t = Duree([&] {
                QSqlQuery requete(BaseRegistre());
                requete.setForwardOnly(true);
                requete.exec(QStringLiteral("SELECT profil, montant, code_abonne IS NOT NULL, debut_utc FROM seances "
                                            "WHERE service = 1 OR service IS NULL"));
                while (requete.next()) {
                    requete.value(0);
                    requete.value(1);
                    requete.value(2);
                    requete.value(3);
                    ++lignes;
                }
            });
            if (lignes != GrandN)
                Abandon(QStringLiteral("the floor read %1 rows").arg(lignes));
            return t;
        });
    FermerRegistre();
    return mesure;
}

Ligne LigneCloture(const Mesure &cloture)
{
    return {QStringLiteral("cash close: figures of a shift of 10 000 sessions"),
            cloture.figure,
            QStringLiteral("same rows read from the ledger (SELECT)"),
            cloture.plancher,
            QStringLiteral("<50 ms"),
            0,
            50};
}

// Runs this program in a child mode and returns what it printed.
QByteArray Enfant(const QStringList &arguments)
{
    QProcess enfant;
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), arguments);
    if (!enfant.waitForFinished(300000) || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0)
        Abandon(QStringLiteral("child %1 failed").arg(arguments.join(u' ')));
    return enfant.readAllStandardOutput().trimmed();
}

// Peak memory (kB) of a child mode, the median of three runs.
std::int64_t PicEnfant(const QStringList &arguments)
{
    std::vector<double> pics;
    for (int i = 0; i < 3; ++i) {
        const QByteArray sortie = Enfant(arguments);
        if (!sortie.startsWith("VmHWM "))
            Abandon(QStringLiteral("child %1 said \"%2\"").arg(arguments.join(u' '), QString::fromLocal8Bit(sortie)));
        pics.push_back(double(sortie.mid(6).toLongLong()));
    }
    return std::int64_t(Mediane(pics));
}

// A start-up as the operator sees it: from just before the child process is
// started (fork, exec) until the first frame of its window has been painted,
// on CLOCK_MONOTONIC in this process and in the child, which says when it
// painted; the CPU time is the child's, up to that frame.
// The paint events of the last first frame of each child, for the header.
QMap<QString, int> Peintures;

Temps PremiereImage(const QString &programme, const QString &dossier)
{
    QProcess enfant;
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.setProgram(QCoreApplication::applicationDirPath() + u'/' + programme);
    enfant.setWorkingDirectory(dossier);
    const qint64 avant = MonotoneNs();
    enfant.start();
    if (!enfant.waitForFinished(120000) || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0)
        Abandon(QStringLiteral("child %1 failed").arg(programme));
    // "PEINT <ns> <cpu ms> <paint events>", then "PRET <ns> <cpu ms>"
    const QList<QByteArray> lignes = enfant.readAllStandardOutput().trimmed().split('\n');
    const QList<QByteArray> image = lignes.value(0).trimmed().split(' ');
    if (lignes.size() != 2 || image.size() != 4 || image[0] != "PEINT" || image[3].toInt() < 1 ||
        !lignes[1].startsWith("PRET "))
        Abandon(QStringLiteral("child %1 told no first paint").arg(programme));
    Peintures[programme] = image[3].toInt();
    return {double(image[1].toLongLong() - avant) / 1e6, image[2].toDouble()};
}

// The program as main runs it, in the working folder left by the warm runs
// (subscriber database, "Prix"), against a bare Qt window with one label, each
// to its first frame.
Mesure DemarrageFroid(int fois, const QString &dossier)
{
    std::vector<Temps> image, nu;
    const auto tour = [&] {
        image.push_back(PremiereImage(QStringLiteral("tavelis_demarrage"), dossier));
        nu.push_back(PremiereImage(QStringLiteral("tavelis_fenetre_nue"), dossier));
    };
    tour();
    image.clear();
    nu.clear();
    for (int i = 0; i < fois; ++i)
        tour();
    return {Mediane(image), Mediane(nu), fois};
}

int EnfantNu()
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Tavelis"));
    fenetre.resize(598, 368);
    fenetre.show();
    Vider();
    std::printf("VmHWM %lld\n", static_cast<long long>(PicMemoireKio()));
    return 0;
}

int EnfantConsultation(const QString &fichier)
{
    // The grid takes the row count of the file's first line.
    QFile tete(fichier);
    if (!tete.open(QIODevice::ReadOnly))
        Abandon(QStringLiteral("cannot read %1").arg(fichier));
    const qint64 lignes = tete.readLine().trimmed().toLongLong();
    tete.close();
    Programme programme;
    FenBilan->Montrer();
    Vider();
    programme.banc.dialogues.fichiers = {fichier};
    QTest::mouseClick(FenBilan->BtnConsult, Qt::LeftButton);
    Vider();
    programme.AucuneBoite("consultation");
    if (FenBilanC->TabBilanC->NbLignes() != lignes || !FenBilanC->isVisible())
        Abandon(QStringLiteral("the consultation did not fill the grid"));
    std::printf("VmHWM %lld\n", static_cast<long long>(PicMemoireKio()));
    return 0;
}

// A day file of about `taille` bytes, its rows as the program writes them
// (post, start, end, minutes, profile, amount), the times and amounts
// varying; returns the number of sessions.
int EcrireJourDeTaille(const QString &nom, qint64 taille)
{
    static const QByteArray Profils[] = {"      Simple", "      Abonn\xe9", "      Privil\xe9gi\xe9"};
    QByteArray corps;
    corps.reserve(taille + 256);
    int n = 0;
    while (corps.size() < taille) {
        const int debut = 8 * 3600 + (n * 7) % (12 * 3600);
        const int duree = 300 + (n * 37) % 5400;
        const int fin = debut + duree;
        const auto heure = [](int t) {
            return "  " + QByteArray::number(t / 3600) + "  h " + QByteArray::number(t / 60 % 60) + "  mn " +
                QByteArray::number(t % 60) + "  s\r\n";
        };
        corps += QByteArray::number(1 + n % NbPostes).rightJustified(10) + "\r\n";
        corps += heure(debut);
        corps += heure(fin);
        corps += QByteArray::number((duree + 30) / 60).rightJustified(17) + "\r\n";
        corps += Profils[n % 3] + "\r\n";
        corps += QByteArray::number(duree * 60 / 3600.0, 'f', 2).rightJustified(16) + "\r\n";
        ++n;
    }
    QFile fichier(nom);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        fichier.write(QByteArray::number(n + 1) + "\r\n6\r\n36000\r\n600\r\n 1.50000000000000E+0006\r\n") < 0 ||
        fichier.write(corps) != corps.size())
        Abandon(QStringLiteral("cannot write %1").arg(nom));
    return n;
}

void Imprimer(const QList<Ligne> &lignes)
{
    std::printf("| %-52s | %17s | %-44s | %17s | %5s | %-6s | %-3s |\n", "figure", "time (cpu) ms",
                "floor in the same run", "floor (cpu) ms", "ratio", "goal", "met");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", QByteArray(54, '-').constData(), QByteArray(19, '-').constData(),
                QByteArray(46, '-').constData(), QByteArray(19, '-').constData(), QByteArray(7, '-').constData(),
                QByteArray(8, '-').constData(), QByteArray(5, '-').constData());
    for (const Ligne &l : lignes) {
        const double ratio = l.temps.mur / l.tempsPlancher.mur;
        const char *tenu = l.limiteMs > 0 ? (l.temps.mur <= l.limiteMs ? "yes" : "NO")
            : l.limite <= 0               ? ""
                                          : (ratio <= l.limite ? "yes" : "NO");
        std::printf("| %-52s | %7.2f (%7.2f) | %-44s | %7.2f (%7.2f) | %5.2f | %-6s | %-3s |\n", qPrintable(l.figure),
                    l.temps.mur, l.temps.cpu, qPrintable(l.plancher), l.tempsPlancher.mur, l.tempsPlancher.cpu, ratio,
                    qPrintable(l.but), tenu);
    }
}

int Tableau(const QString &dossier)
{
    EcrirePrix();
    const QString consultee = dossier + QStringLiteral("/consultation-10000.txt");
    QList<Ligne> lignes;

    const Mesure demarrage = Demarrage(9);
    const Mesure froid = DemarrageFroid(11, dossier);
    lignes.append({QStringLiteral("start-up: new process to first paint of main window"), froid.figure,
                   QStringLiteral("same for a bare Qt window with one label"), froid.plancher, QStringLiteral("<= 2"),
                   2});
    lignes.append({QStringLiteral("  again in the same process (warm)"), demarrage.figure,
                   QStringLiteral("one bare Qt window again (warm)"), demarrage.plancher, QString(), 0});

    const Comptabilite petit = Comptabiliser(PetitN, 21);
    lignes.append({QStringLiteral("one accounting (post window clicks), N = 100"), petit.compte.figure,
                   QStringLiteral("same day-file bytes: write, fsync, rename"), petit.compte.plancher, QString(), 0});
    const Comptabilite grand = Comptabiliser(GrandN, 21, consultee);
    lignes.append({QStringLiteral("one accounting (post window clicks), N = 10 000"), grand.compte.figure,
                   QStringLiteral("same day-file bytes: write, fsync, rename"), grand.compte.plancher,
                   QStringLiteral("<= 1.5"), 1.5});
    lignes.append({QStringLiteral("  the same, balance window open, N = 10 000"), grand.compteBilanOuvert.figure,
                   QStringLiteral("same day-file bytes: write, fsync, rename"), grand.compteBilanOuvert.plancher,
                   QString(), 0});
    lignes.append({QStringLiteral("  the day-file save alone, N = 10 000"), grand.sauve.figure,
                   QStringLiteral("same day-file bytes: write, fsync, rename"), grand.sauve.plancher, QString(), 0});

    const Mesure recu = ComptabiliserAvecRecu(GrandN, 21);
    lignes.append({QStringLiteral("  with ledger and receipt to PDF, N = 10 000"), recu.figure,
                   QStringLiteral("same save, plus one SQLite insert (WAL)"), recu.plancher, QString(), 0});

    const Consultation consultation = Consulter(consultee, GrandN, 15);
    lignes.append({QStringLiteral("consulting a day file, N = 10 000 (read, fill, show)"),
                   consultation.consultation.figure, QStringLiteral("same bytes read whole, lines counted"),
                   consultation.consultation.plancher, QStringLiteral("<= 5"), 5});
    lignes.append({QStringLiteral("printed report, N = 10 000 (recording printer)"), consultation.rapport.figure,
                   QStringLiteral("the consultation's read of the same file"), consultation.rapport.plancher,
                   QStringLiteral("<= 2"), 2});

    const Annee annee = ResumerAnnee(dossier + QStringLiteral("/annee"), 15);
    lignes.append({QStringLiteral("period summary, a year (365 day files of 200 rows)"), annee.resume.figure,
                   QStringLiteral("same 365 files opened and read whole"), annee.resume.plancher,
                   QStringLiteral("<= 2"), 2});

    lignes.append(LigneCloture(CloturerService(dossier + QStringLiteral("/cloture"), 21)));

    const std::int64_t nu = PicEnfant({QStringLiteral("--memoire-nue")});
    const std::int64_t consulte = PicEnfant({QStringLiteral("--memoire-consultation"), consultee});
    const double ecartMio = double(consulte - nu) / 1024.0;

    // Large day files, consulted in a child each; the file is removed after.
    struct Grand
    {
        QString nom;
        double tailleMio;
        int sessions;
        std::int64_t pic;
    };
    QList<Grand> grands;
    for (const int mo : {20, 100}) {
        const QString nom = dossier + QStringLiteral("/consultation-%1MB.txt").arg(mo);
        const int sessions = EcrireJourDeTaille(nom, qint64(mo) * 1000 * 1000);
        const double tailleMio = double(QFileInfo(nom).size()) / (1024.0 * 1024.0);
        grands.append({QStringLiteral("%1 MB").arg(mo), tailleMio, sessions,
                       PicEnfant({QStringLiteral("--memoire-consultation"), nom})});
        Effacer(nom);
    }

    std::printf("tavelis_bench: medians of %d (fresh start-up), %d (warm start-up), %d (accounting), %d (consulting, "
                "report) repetitions after one warm-up,\nfigure and floor alternated; wall time, with this thread's "
                "CPU time in brackets (a fresh start-up: the child process's); the ratio is of wall times.\n"
                "Fresh start-up: first frame of %d paint events (main window and its controls) against %d (bare "
                "window and its label).\nDay file of N = 10 000: %lld bytes; preloading 10 000 balance rows "
                "took %.0f ms. Year of day files: %d files, %lld bytes, %d repetitions.\n\n",
                froid.fois, demarrage.fois, grand.compte.fois, consultation.consultation.fois,
                Peintures.value(QStringLiteral("tavelis_demarrage")),
                Peintures.value(QStringLiteral("tavelis_fenetre_nue")), static_cast<long long>(grand.octets),
                grand.prechargement, annee.fichiers, static_cast<long long>(annee.octets), annee.resume.fois);
    Imprimer(lignes);
    const bool memoireTenue = ecartMio <= 40.0;
    std::printf("\nPeak memory (VmHWM, median of 3 child processes): bare window %.1f MiB; after consulting "
                "the 10 000-session file %.1f MiB;\ndifference %+.1f MiB (goal <= +40 MiB: %s)\n",
                double(nu) / 1024.0, double(consulte) / 1024.0, ecartMio, memoireTenue ? "yes" : "NO");

    // The bound of a consultation: three times the file, plus 40 MiB, above
    // a bare window.
    std::printf("\n| %-34s | %9s | %9s | %13s | %16s | %-3s |\n", "day file consulted (child process)", "size MiB",
                "peak MiB", "growth MiB", "bound 3 x + 40", "met");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", QByteArray(36, '-').constData(), QByteArray(11, '-').constData(),
                QByteArray(11, '-').constData(), QByteArray(15, '-').constData(), QByteArray(18, '-').constData(),
                QByteArray(5, '-').constData());
    for (const Grand &g : grands) {
        const double pic = double(g.pic) / 1024.0;
        const double croissance = double(g.pic - nu) / 1024.0;
        const double borne = 3 * g.tailleMio + 40;
        std::printf("| %-34s | %9.1f | %9.1f | %+13.1f | %16.1f | %-3s |\n",
                    qPrintable(QStringLiteral("%1, %2 sessions").arg(g.nom).arg(g.sessions)), g.tailleMio, pic,
                    croissance, borne, croissance <= borne ? "yes" : "NO");
    }
    return 0;
}

int TableauRecu()
{
    EcrirePrix();
    const Mesure recu = ComptabiliserAvecRecu(GrandN, 21);
    std::printf("One accounting with ledger and receipt, N = 10 000: medians of %d repetitions.\n\n", recu.fois);
    Imprimer({{QStringLiteral("  with ledger and receipt to PDF, N = 10 000"), recu.figure,
               QStringLiteral("same save, plus one SQLite insert (WAL)"), recu.plancher, QString(), 0}});
    return 0;
}

int TableauAnnee(const QString &dossier)
{
    const Annee annee = ResumerAnnee(dossier + QStringLiteral("/annee"), 15);
    std::printf("Year of day files: %d files, %lld bytes; medians of %d repetitions.\n\n", annee.fichiers,
                static_cast<long long>(annee.octets), annee.resume.fois);
    Imprimer(
        {{QStringLiteral("period summary, a year (365 day files of 200 rows)"), annee.resume.figure,
          QStringLiteral("same 365 files opened and read whole"), annee.resume.plancher, QStringLiteral("<= 2"), 2}});
    return 0;
}

int TableauCloture(const QString &dossier)
{
    const Mesure cloture = CloturerService(dossier + QStringLiteral("/cloture"), 21);
    std::printf("Ledger of %d sessions in the open shift; medians of %d repetitions.\n\n", GrandN, cloture.fois);
    Imprimer({LigneCloture(cloture)});
    return 0;
}

// The offscreen platform's own chatter, said once per window shown.
void Messages(QtMsgType genre, const QMessageLogContext &contexte, const QString &message)
{
    if (message.contains(QLatin1String("does not support raise()")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    // Any other message once: the same window is built many times.
    static QSet<QString> dits;
    if (genre != QtFatalMsg) {
        if (dits.contains(message))
            return;
        dits.insert(message);
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(genre, contexte, message)));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Messages);
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());

    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    if (arguments.size() == 2 && mode == QStringLiteral("--memoire-nue"))
        return EnfantNu();

    // Every file the program writes goes to a fresh folder.
    QTemporaryDir dossier;
    if (!dossier.isValid() || !QDir::setCurrent(dossier.path()))
        Abandon(QStringLiteral("no working folder"));
    AppliquerPoliceApplication();

    int code;
    if (arguments.size() == 3 && mode == QStringLiteral("--memoire-consultation"))
        code = EnfantConsultation(arguments[2]);
    else if (arguments.size() == 1)
        code = Tableau(dossier.path());
    else if (arguments.size() == 2 && mode == QStringLiteral("--annee"))
        code = TableauAnnee(dossier.path());
    else if (arguments.size() == 2 && mode == QStringLiteral("--cloture"))
        code = TableauCloture(dossier.path());
    else if (arguments.size() == 2 && mode == QStringLiteral("--recu"))
        code = TableauRecu();
    else
        Abandon(QStringLiteral(
            "usage: tavelis_bench [--memoire-nue | --memoire-consultation <file> | --annee | --cloture | --recu]"));
    Horloge::Reelle();
    QDir::setCurrent(QDir::rootPath());
    return code;
}
