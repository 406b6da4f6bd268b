// The workstation agent's windows fed by a counter on 127.0.0.1, and its
// program run as a user starts it.

#include "../reseau/ComptoirDeTest.h"
#include "agent/AgentPoste.h"
#include "agent/TFenSessionPoste.h"
#include "agent/TFenVerrou.h"
#include "reseau/ServeurPostes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A fixed session start in milliseconds since the epoch; with the injected clock it makes the
// shown times predictable.
constexpr qint64 Debut = 1797500000000LL;

} // namespace

class TestAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The C locale formats amounts with a dot, as in the expected "65.00 DA".
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Locked with the pairing code, then linked; a session shows the bar
    // with the time and amount, an outage says the time stops, the end
    // locks again. Neither window can be closed by the customer.
    void verrouPuisSession()
    {
        // The test counter holds its server through a smart pointer: get() feeds the signal spies,
        // and reset() later removes the counter.
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        // The injected clock starts 65 minutes after Debut. With a first price of 60, the test
        // expects 1 h 5 mn and 65.00 DA.
        qint64 maintenant = Debut + 65 * 60 * 1000LL;
        // The last argument replaces the agent's clock, so moving maintenant forward changes the
        // shown time without waiting.
        AgentPoste agent(QStringLiteral("127.0.0.1"), comptoir.serveur->Port(), 5, dossierPoste.path(), PosteRapide(),
                         [&maintenant] { return maintenant; });
        TFenVerrou *verrou = agent.FenVerrou();
        TFenSessionPoste *session = agent.FenSession();
        agent.Demarrer();

        QVERIFY(verrou->isVisible());
        QVERIFY(!session->isVisible());
        QCOMPARE(verrou->windowTitle(), QStringLiteral("Tavelis \u2014 poste 5"));
        QVERIFY(verrou->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(verrou->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The lock covers the whole virtual desktop, every screen included.
        QCOMPARE(verrou->geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
        QCOMPARE(verrou->EtiqPoste->text(), QStringLiteral("Poste 5"));
        QCOMPARE(verrou->EtiqConsigne->text(), QStringLiteral("Adressez-vous au comptoir."));

        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 3000);
        // The code is the second argument of the signal. The lock shows its first three
        // characters, a space, then the rest.
        const QString code = demandes.at(0).at(1).toString();
        QTRY_COMPARE_WITH_TIMEOUT(verrou->EtiqLien->text(),
                                  QStringLiteral("Code de liaison : %1 %2\nLe comptoir doit afficher le même code.")
                                      .arg(code.left(3), code.mid(3)),
                                  2000);
        QVERIFY(verrou->EtiqLien->isVisible());
        // Accepting the pending pairing links post 5; once it is linked, the code label is hidden.
        comptoir.serveur->Relier();
        QTRY_VERIFY_WITH_TIMEOUT(comptoir.serveur->Lie(5), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!verrou->EtiqLien->isVisible(), 2000);

        // A close request is refused: the window is still visible afterwards.
        verrou->close();
        QVERIFY(verrou->isVisible());

        CommandePoste ouvert;
        ouvert.ouvert = true;
        ouvert.debut = Debut;
        ouvert.prix = {60, 50, 40};
        // An open command swaps the lock for the session window.
        comptoir.serveur->DefinirCommande(5, ouvert);
        QTRY_VERIFY_WITH_TIMEOUT(session->isVisible(), 2000);
        QVERIFY(!verrou->isVisible());
        QCOMPARE(session->windowTitle(), QStringLiteral("Tavelis \u2014 poste 5 \u2014 session"));
        QVERIFY(session->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(session->EtiqTemps->text(), QStringLiteral("Temps : 1 h 5 mn"));
        QCOMPARE(session->EtiqMontant->text(), QStringLiteral("Montant : 65.00 DA"));
        QVERIFY(!session->EtiqCoupure->isVisible());
        // In the bottom right corner of the free area.
        const QRect libre = QGuiApplication::primaryScreen()->availableGeometry();
        // The window lies inside the area free of panels, and its centre lies right of and below
        // that area's centre.
        QVERIFY(libre.contains(session->geometry()));
        QVERIFY(session->geometry().center().x() > libre.center().x());
        QVERIFY(session->geometry().center().y() > libre.center().y());
        session->close();
        QVERIFY(session->isVisible());

        // Refreshed every second.
        maintenant += 60 * 1000LL;
        // No new command is sent: the label can only change through the agent's own once-a-second
        // refresh reading the moved clock.
        QTRY_COMPARE_WITH_TIMEOUT(session->EtiqTemps->text(), QStringLiteral("Temps : 1 h 6 mn"), 2000);

        // An outage start inside the session makes the bar show that time is not counted.
        ouvert.coupure = Debut + 66 * 60 * 1000LL;
        comptoir.serveur->DefinirCommande(5, ouvert);
        QTRY_VERIFY_WITH_TIMEOUT(session->EtiqCoupure->isVisible(), 2000);
        QCOMPARE(session->EtiqCoupure->text(), QStringLiteral("Coupure de la connexion : le temps n'est pas compté."));

        // The counter gone: the session goes on, and the bar says so.
        comptoir.serveur.reset();
        // Destroying the counter's server drops the link; the agent keeps the session window up
        // and reports that it is retrying.
        QTRY_COMPARE_WITH_TIMEOUT(session->EtiqLien->text(),
                                  QStringLiteral("Comptoir injoignable : nouvel essai en cours."), 3000);
        QVERIFY(session->isVisible());
        QVERIFY(!verrou->isVisible());
    }

    // With no clock given, the agent uses its own. A default CommandePoste, which is not open,
    // sent to a linked post with a session brings the lock back.
    void verrouApresComptabilisation()
    {
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        AgentPoste agent(QStringLiteral("127.0.0.1"), comptoir.serveur->Port(), 6, dossierPoste.path(), PosteRapide());
        // The spy is set up before Demarrer, so the pairing request cannot come before it.
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        agent.Demarrer();
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 3000);
        comptoir.serveur->Relier();
        QTRY_VERIFY_WITH_TIMEOUT(comptoir.serveur->Lie(6), 3000);
        CommandePoste ouvert;
        ouvert.ouvert = true;
        ouvert.debut = Debut;
        comptoir.serveur->DefinirCommande(6, ouvert);
        QTRY_VERIFY_WITH_TIMEOUT(agent.FenSession()->isVisible(), 2000);
        comptoir.serveur->DefinirCommande(6, CommandePoste());
        QTRY_VERIFY_WITH_TIMEOUT(agent.FenVerrou()->isVisible(), 2000);
        QVERIFY(!agent.FenSession()->isVisible());
    }

    // The program: help, version, a wrong command, and a start that asks
    // the counter for a pairing.
    void programme()
    {
        QProcess version;
        version.start(QStringLiteral(TAVELIS_POSTE), {"--version"});
        QVERIFY(version.waitForFinished(10000));
        QCOMPARE(version.exitCode(), 0);
        // The output must be exactly the program name, a space, the expected version and a
        // newline.
        QCOMPARE(version.readAllStandardOutput(), QByteArray("tavelis-poste " TAVELIS_VERSION_ATTENDUE "\n"));

        QProcess aide;
        aide.start(QStringLiteral(TAVELIS_POSTE), {"--help"});
        QVERIFY(aide.waitForFinished(10000));
        QCOMPARE(aide.exitCode(), 0);
        QVERIFY(QString::fromUtf8(aide.readAllStandardOutput())
                    .contains("--comptoir HOTE[:PORT]  l'ordinateur du comptoir"));

        QProcess faux;
        // Without --comptoir the program exits with 2 and writes the missing option and a help
        // hint to its standard error.
        faux.start(QStringLiteral(TAVELIS_POSTE), {"--poste", "3"});
        QVERIFY(faux.waitForFinished(10000));
        QCOMPARE(faux.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(faux.readAllStandardError()),
                 QStringLiteral("tavelis-poste : l'option --comptoir manque\n"
                                "Essayez « tavelis-poste --help » pour plus d'informations.\n"));

        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        QProcess agent;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the agent's windows be created without a display.
        environnement.insert("QT_QPA_PLATFORM", "offscreen");
        agent.setProcessEnvironment(environnement);
        agent.start(QStringLiteral(TAVELIS_POSTE),
                    {"--comptoir", QStringLiteral("127.0.0.1:%1").arg(comptoir.serveur->Port()), "--poste", "9",
                     "--dossier", dossierPoste.filePath("neuf")});
        QVERIFY(agent.waitForStarted(10000));
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 10000);
        QCOMPARE(demandes.at(0).at(0).toInt(), 9);
        comptoir.serveur->Relier();
        QTRY_VERIFY_WITH_TIMEOUT(comptoir.serveur->Lie(9), 5000);
        // Linking leaves the pairing file in the new folder.
        QVERIFY(QFile::exists(dossierPoste.filePath("neuf/appariement")));
        // The folder it made holds the token: its owner's alone.
        const QFileDevice::Permissions droits = QFileInfo(dossierPoste.filePath("neuf")).permissions();
        // Once the current user's bits are masked off, exactly read, write and execute for the
        // owner must remain, so group and others have no rights.
        QCOMPARE(droits & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Each change on one line of its standard error (Qt may write there too).
        QByteArray journal;
        // readAllStandardError consumes what it returns, so the output builds up in journal across
        // calls; only lines with the agent's prefix are kept.
        const auto lignes = [&] {
            journal += agent.readAllStandardError();
            QStringList l = QString::fromUtf8(journal).split(u'\n', Qt::SkipEmptyParts);
            l.removeIf([](const QString &x) { return !x.startsWith(QStringLiteral("tavelis-poste : ")); });
            return l;
        };
        // The three lock states in the order expected from start to link: counter unreachable,
        // pairing awaiting the counter, then linked.
        const QStringList attendu{
            QStringLiteral("tavelis-poste : poste 9 : verrouillé, comptoir injoignable"),
            QStringLiteral("tavelis-poste : poste 9 : verrouillé, liaison en attente du comptoir"),
            QStringLiteral("tavelis-poste : poste 9 : verrouillé, comptoir relié")};
        QTRY_COMPARE_WITH_TIMEOUT(lignes(), attendu, 5000);
        // Kill and wait, so the agent process does not outlive the test.
        agent.kill();
        QVERIFY(agent.waitForFinished(10000));
    }
};

// A full GUI application, which the agent's windows need.
QTEST_MAIN(TestAgent)
#include "TestAgent.moc"
