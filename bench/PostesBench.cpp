// Times the workstation link as the café sees it, each figure beside a floor
// measured in the same run, all on 127.0.0.1:
//  - a session started at the counter (the post window's button, the whole
//    program offscreen) until the post's agent (the program tavelis-poste, a
//    process of its own) says it is unlocked, with the eighteen agents
//    linked; beside one TLS round trip to another process (an echo);
//  - the counter's CPU time with the eighteen agents linked and idle, beside
//    the same counter listening with no agent;
//  - 500 simulated agents (the agents' own link code, in two processes)
//    coming at the counter: its memory, the connections it holds and the
//    lateness of its event loop, beside the same with the eighteen agents
//    only.
//
//   tavelis_bench_postes                                the table
//   tavelis_bench_postes --echo PORT                    child: echoes a TLS link
//   tavelis_bench_postes --clients PORT DOSSIER A B     child: agents of folders A..B-1

#include "Banc.h"
#include "postes/LiaisonComptoir.h"
#include "reseau/AffichagePoste.h"
#include "reseau/Appariement.h"
#include "reseau/Identite.h"
#include "reseau/LiaisonPoste.h"
#include "reseau/ServeurPostes.h"
#include "state/EtatJournee.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int NbClients = 500;
constexpr int ProcessusClients = 2;
// The simulated agents take the posts the café does not have, 19 to 99, so
// that the eighteen real agents keep theirs; the protocol numbers posts up to
// 99, and a post has one token: several clients share each pairing, as
// workstations cloned from one disk image would.
constexpr int PremierPosteSimule = 19;

[[noreturn]] void Abandon(const QString &raison)
{
    std::fprintf(stderr, "tavelis_bench_postes: %s\n", qPrintable(raison));
    std::fflush(stderr);
    std::_Exit(2);
}

double MaintenantMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double CpuProcessusMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM").
double StatutMio(const char *cle)
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : statut.readAll().split('\n'))
        if (ligne.startsWith(cle))
            return ligne.mid(int(qstrlen(cle)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double Centile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

template <typename Condition> bool Attendre(Condition fini, int ms)
{
    QElapsedTimer chrono;
    chrono.start();
    while (!fini()) {
        if (chrono.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

quint16 PortLibre()
{
    QTcpServer libre;
    if (!libre.listen(QHostAddress::LocalHost, 0))
        Abandon(QStringLiteral("no free port"));
    return libre.serverPort();
}

// ------------------------------------------------------------ children

// An echo at the other end of a TLS link, in its own process: the floor's
// peer.
int EnfantEcho(quint16 port)
{
    QSslSocket socket;
    socket.setSslConfiguration(ConfigurationPoste());
    QObject::connect(&socket, &QSslSocket::readyRead, [&] { socket.write(socket.readAll()); });
    QObject::connect(&socket, &QSslSocket::disconnected, [] { QCoreApplication::exit(0); });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return QCoreApplication::exec();
}

// Agents of the folders client-A to client-(B-1) of DOSSIER, each the
// agents' own link (pairing, state every second, back-off); prints every
// second how many are linked.
int EnfantClients(quint16 port, const QString &dossier, int premier, int fin)
{
    std::vector<std::unique_ptr<LiaisonPoste>> clients;
    for (int i = premier; i < fin; ++i) {
        const QString d = dossier + QStringLiteral("/client-%1").arg(i);
        clients.push_back(std::make_unique<LiaisonPoste>(QStringLiteral("127.0.0.1"), port,
                                                         PremierPosteSimule + i % (protocole::PosteMax - 18), d));
        clients.back()->Demarrer();
    }
    QTimer compte;
    QObject::connect(&compte, &QTimer::timeout, [&] {
        const auto lies = std::count_if(clients.begin(), clients.end(),
                                        [](const auto &c) { return c->EtatLien() == LiaisonPoste::Lien::Connecte; });
        std::printf("%d\n", int(lies));
        std::fflush(stdout);
    });
    compte.start(1000);
    return QCoreApplication::exec();
}

// ------------------------------------------------------------ the counter's side

struct Agent
{
    std::unique_ptr<QProcess> processus;
    QByteArray recu;
    QString ligne;
    double instant = 0; // when its last line was read
};

// The eighteen agents: their state from the line each writes on its
// standard error at every change, timed when this process reads it.
struct Agents
{
    std::array<Agent, NbPostes + 1> postes;

    void Lancer(quint16 port, const QString &racine)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (int n = 1; n <= NbPostes; ++n) {
            Agent &a = postes[std::size_t(n)];
            a.processus = std::make_unique<QProcess>();
            a.processus->setProcessEnvironment(env);
            a.processus->setStandardOutputFile(QProcess::nullDevice());
            QObject::connect(a.processus.get(), &QProcess::readyReadStandardError, [&a] {
                const double t = MaintenantMs();
                a.recu += a.processus->readAllStandardError();
                for (qsizetype fin = a.recu.indexOf('\n'); fin >= 0; fin = a.recu.indexOf('\n')) {
                    const QString l = QString::fromUtf8(a.recu.left(fin));
                    a.recu.remove(0, fin + 1);
                    if (l.startsWith(QStringLiteral("tavelis-poste : "))) {
                        a.ligne = l.mid(16);
                        a.instant = t;
                    }
                }
            });
            a.processus->start(QStringLiteral(TAVELIS_POSTE),
                               {QStringLiteral("--comptoir"), QStringLiteral("127.0.0.1:%1").arg(port),
                                QStringLiteral("--poste"), QString::number(n), QStringLiteral("--dossier"),
                                racine + QStringLiteral("/poste-%1").arg(n)});
        }
    }
    bool Montre(int n, bool verrouille) const
    {
        return postes[std::size_t(n)].ligne == LigneEtatPoste(n, verrouille, LiaisonPoste::Lien::Connecte);
    }
    ~Agents()
    {
        for (Agent &a : postes)
            if (a.processus) {
                a.processus->kill();
                a.processus->waitForFinished(5000);
            }
    }
};

struct Latence
{
    std::vector<double> retards;
    int connexionsMax = 0;
    bool postesLies = true;
};

// The event loop's lateness over `ms`: a timer of 5 ms set again at each
// tick, each tick's delay past its due time.
Latence MesurerBoucle(int ms, const std::function<void(Latence &)> &echantillon)
{
    Latence l;
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.setTimerType(Qt::PreciseTimer);
    double prevu = MaintenantMs() + 5;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        const double t = MaintenantMs();
        l.retards.push_back(std::max(0.0, t - prevu));
        echantillon(l);
        prevu = t + 5;
        minuterie.start(5);
    });
    minuterie.start(5);
    QTest::qWait(ms);
    minuterie.stop();
    return l;
}

int Tableau(const QString &racine)
{
    const double debutRun = MaintenantMs();
    // The counter's identity and the tokens of posts 1 to 99, then each
    // agent's pairing as a pairing leaves it.
    Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n60\r\n60\r\n");
    const Identite identite = ChargerOuCreerIdentite(QString());
    const QByteArray empreinte = EmpreinteCertificat(identite.certificat);
    {
        RegistreJetons registre;
        for (int p = 1; p <= protocole::PosteMax; ++p) {
            const QByteArray jeton = registre.Attribuer(p);
            if (p <= NbPostes) {
                QDir().mkpath(racine + QStringLiteral("/poste-%1").arg(p));
                SauverAppariement(racine + QStringLiteral("/poste-%1").arg(p), Appariement{empreinte, p, jeton});
            }
            for (int i = 0; i < NbClients; ++i)
                if (PremierPosteSimule + i % (protocole::PosteMax - 18) == p) {
                    const QString d = racine + QStringLiteral("/client-%1").arg(i);
                    QDir().mkpath(d);
                    SauverAppariement(d, Appariement{empreinte, p, jeton});
                }
        }
    }

    // The whole program, the real clock, listening on the loopback.
    Banc banc(QDateTime::currentDateTime(), true, racine);
    const quint16 port = PortLibre();
    LiaisonComptoir liaison(port, QHostAddress(QHostAddress::LocalHost));
    DefinirLiaisonComptoir(&liaison);
    liaison.Demarrer();
    if (!liaison.Serveur())
        Abandon(liaison.Situation());
    ServeurPostes &serveur = *liaison.Serveur();

    // (b) floor: the counter listening, no agent, 10 s.
    QTest::qWait(500);
    double cpu0 = CpuProcessusMs(), mur0 = MaintenantMs();
    QTest::qWait(10000);
    const double cpuSeul = (CpuProcessusMs() - cpu0) / (MaintenantMs() - mur0) * 100.0;

    Agents agents;
    agents.Lancer(port, racine);
    const auto tousLies = [&] {
        for (int n = 1; n <= NbPostes; ++n)
            if (!serveur.Lie(n) || !agents.Montre(n, true))
                return false;
        return true;
    };
    if (!Attendre(tousLies, 60000))
        Abandon(QStringLiteral("the eighteen agents did not link"));

    // (b) the eighteen agents linked and idle, 10 s.
    QTest::qWait(2000);
    cpu0 = CpuProcessusMs();
    mur0 = MaintenantMs();
    QTest::qWait(10000);
    const double cpuAgents = (CpuProcessusMs() - cpu0) / (MaintenantMs() - mur0) * 100.0;

    // (a) the click to the agent unlocked, and the floor, alternated.
    QSslServer echo;
    echo.setSslConfiguration(ConfigurationComptoir(identite));
    if (!echo.listen(QHostAddress::LocalHost, 0))
        Abandon(QStringLiteral("no echo port"));
    QProcess enfantEcho;
    enfantEcho.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--echo"), QString::number(echo.serverPort())});
    QTcpSocket *lienEcho = nullptr;
    if (!Attendre([&] { return (lienEcho = echo.nextPendingConnection()) != nullptr; }, 30000))
        Abandon(QStringLiteral("the echo did not connect"));
    QByteArray recuEcho;
    double finEcho = 0;
    QObject::connect(lienEcho, &QTcpSocket::readyRead, [&] {
        recuEcho += lienEcho->readAll();
        finEcho = MaintenantMs();
    });
    // A frame of the size of an unlocking.
    const QByteArray trame = protocole::Encoder([] {
        protocole::Message m;
        m.genre = protocole::Genre::Deverrouille;
        m.debut = 1797500000000LL;
        m.prix = {60, 50, 40};
        return m;
    }());

    constexpr int Repetitions = 90;
    std::vector<double> clics, allers, demarrages;
    for (int r = 0; r < Repetitions; ++r) {
        const int n = 1 + r % NbPostes;
        const double t0 = MaintenantMs();
        Banc::Poste(n, QStringLiteral("BoutReinit"));
        demarrages.push_back(MaintenantMs() - t0);
        if (!Attendre([&] { return agents.Montre(n, false); }, 10000))
            Abandon(QStringLiteral("post %1 did not unlock").arg(n));
        clics.push_back(agents.postes[std::size_t(n)].instant - t0);

        recuEcho.clear();
        const double t1 = MaintenantMs();
        lienEcho->write(trame);
        if (!Attendre([&] { return recuEcho.size() >= trame.size(); }, 10000))
            Abandon(QStringLiteral("no echo"));
        allers.push_back(finEcho - t1);

        Banc::Poste(n, QStringLiteral("BoutCompt"));
        if (!Attendre([&] { return agents.Montre(n, true); }, 10000))
            Abandon(QStringLiteral("post %1 did not lock").arg(n));
        banc.boites.Acquitter();
    }
    lienEcho->disconnectFromHost();
    enfantEcho.waitForFinished(5000);

    // (c) the event loop: with the eighteen agents, then with 500 more.
    const auto echantillon = [&](Latence &l) {
        l.connexionsMax = std::max(l.connexionsMax, serveur.Connexions());
        for (int n = 1; n <= NbPostes; ++n)
            l.postesLies = l.postesLies && serveur.Lie(n);
    };
    const Latence calme = MesurerBoucle(10000, echantillon);
    const double rssAvant = StatutMio("VmRSS:");
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int k = 0; k < ProcessusClients; ++k) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--clients"), QString::number(port), racine,
                               QString::number(k * NbClients / ProcessusClients),
                               QString::number((k + 1) * NbClients / ProcessusClients)});
    }
    // Their start-up (500 handshakes asked at once), then 10 s of their
    // steady state.
    double rssMax = 0;
    const auto echantillonRss = [&](Latence &l) {
        echantillon(l);
        if (l.retards.size() % 20 == 0)
            rssMax = std::max(rssMax, StatutMio("VmRSS:"));
    };
    const Latence arrivee = MesurerBoucle(3000, echantillonRss);
    const Latence charge = MesurerBoucle(10000, echantillonRss);
    int liesClients = 0;
    for (auto &c : clients) {
        const QList<QByteArray> lignes = c->readAllStandardOutput().trimmed().split('\n');
        liesClients += lignes.last().toInt();
        c->kill();
        c->waitForFinished(5000);
    }
    const double rssFin = StatutMio("VmRSS:");
    DefinirLiaisonComptoir(nullptr);

    const auto ligne = [](const char *figure, double valeur, const char *plancher, double p, const char *but,
                          const char *tenu) {
        if (*plancher)
            std::printf("| %-58s | %9.2f | %-44s | %9.2f | %-9s | %-4s |\n", figure, valeur, plancher, p, but, tenu);
        else
            std::printf("| %-58s | %9.2f | %-44s | %9s | %-9s | %-4s |\n", figure, valeur, "", "", but, tenu);
    };
    const double c50 = Centile(clics, 50), c99 = Centile(clics, 99);
#if defined(NDEBUG)
    const char *construction = "Release";
#else
    const char *construction = "Debug";
#endif
    std::printf("tavelis_bench_postes: the counter (whole program offscreen, %s build) and the agents on 127.0.0.1; "
                "load average at the end %s",
                construction, qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readLine() : QByteArray("?\n");
                }())));
    std::printf(
        "%d sessions started then accounted, posts 1 to 18 in turn; the TLS round trip alternated with them.\n\n",
        Repetitions);
    std::printf("| %-58s | %9s | %-44s | %9s | %-9s | %-4s |\n", "figure", "value", "floor in the same run", "floor",
                "goal", "met");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", QByteArray(60, '-').constData(), QByteArray(11, '-').constData(),
                QByteArray(46, '-').constData(), QByteArray(11, '-').constData(), QByteArray(11, '-').constData(),
                QByteArray(6, '-').constData());
    ligne("session started at the counter to agent unlocked, p50 (ms)", c50, "TLS round trip to another process, p50",
          Centile(allers, 50), "", "");
    ligne("session started at the counter to agent unlocked, p99 (ms)", c99, "TLS round trip to another process, p99",
          Centile(allers, 99), "< 50 ms", c99 < 50 ? "yes" : "NO");
    ligne("  of which the click itself (journal saved), p50 (ms)", Centile(demarrages, 50), "", 0, "", "");
    ligne("  of which the click itself (journal saved), p99 (ms)", Centile(demarrages, 99), "", 0, "", "");
    ligne("counter CPU, 18 agents linked and idle, 10 s (% of a core)", cpuAgents, "the same counter, no agent",
          cpuSeul, "< 1 %", cpuAgents < 1 ? "yes" : "NO");
    const double r99 = Centile(charge.retards, 99);
    ligne("event loop lateness p99, 500 more agents, 10 s (ms)", r99, "the same with the 18 agents only",
          Centile(calme.retards, 99), "< 16 ms", r99 < 16 ? "yes" : "NO");
    ligne("  the same, max (ms)", *std::max_element(charge.retards.begin(), charge.retards.end()),
          "the same with the 18 agents only, max", *std::max_element(calme.retards.begin(), calme.retards.end()), "",
          "");
    ligne("  the same over their first 3 s (500 arriving), p99 (ms)", Centile(arrivee.retards, 99),
          "the same with the 18 agents only", Centile(calme.retards, 99), "", "");
    ligne("counter memory (VmRSS), 500 more agents, highest (MiB)", std::max(rssMax, rssFin),
          "the same before they came", rssAvant, "", "");
    std::printf("\nConnections the counter held at most: %d (its bound is 64; it takes 40 at once, then 10 a second); "
                "simulated agents linked at the end: %d of %d; the eighteen agents linked throughout: %s.\n",
                std::max(arrivee.connexionsMax, charge.connexionsMax), liesClients, NbClients,
                arrivee.postesLies && charge.postesLies ? "yes" : "NO");
    std::printf("Run time %.0f s.\n", (MaintenantMs() - debutRun) / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("--echo"))
        return EnfantEcho(quint16(arguments[2].toUInt()));
    if (arguments.size() == 6 && arguments[1] == QStringLiteral("--clients"))
        return EnfantClients(quint16(arguments[2].toUInt()), arguments[3], arguments[4].toInt(), arguments[5].toInt());
    if (arguments.size() != 1)
        Abandon(QStringLiteral("usage: tavelis_bench_postes [--echo PORT | --clients PORT DOSSIER A B]"));

    QTemporaryDir dossier;
    if (!dossier.isValid() || !QDir::setCurrent(dossier.path()))
        Abandon(QStringLiteral("no working folder"));
    const int code = Tableau(dossier.path());
    QDir::setCurrent(QDir::rootPath());
    return code;
}
