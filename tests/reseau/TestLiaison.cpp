// The counter's server and the workstation agents in one process, over
// 127.0.0.1 only, with short delays so that every wait stays bounded.

#include "ComptoirDeTest.h"
#include "reseau/LiaisonPoste.h"
#include "reseau/ServeurPostes.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <memory>

using namespace protocole;

namespace {

// Runs the event loop (the server lives in this thread) until `fini` holds
// or the delay is over.
template <typename Condition> bool Attendre(Condition fini, int delai)
{
    QElapsedTimer chrono;
    chrono.start();
    for (;;) {
        if (fini())
            return true;
        if (chrono.elapsed() >= delai)
            return false;
        QTest::qWait(10);
    }
}

QByteArray LireTout(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// A raw client speaking frames by hand, for the rules the agent never breaks.
struct Client
{
    QSslSocket socket;
    Decoupeur decoupeur;

    bool Connecter(quint16 port)
    {
        socket.setSslConfiguration(ConfigurationPoste());
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        return Attendre([this] { return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState; },
                        3000) &&
            socket.isEncrypted();
    }
    void Envoyer(const Message &m) { socket.write(Encoder(m)); }
    void EnvoyerBrut(const QByteArray &octets) { socket.write(octets); }
    // The next message, or nothing when none comes within the delay or the
    // counter closes the connection.
    std::optional<Message> Recevoir(int delai = 2000)
    {
        std::optional<Message> message;
        Attendre(
            [&] {
                decoupeur.Ajouter(socket.readAll());
                message = decoupeur.Suivant();
                return message || socket.state() != QAbstractSocket::ConnectedState;
            },
            delai);
        return message;
    }
    // Whether the counter closes the connection within the delay.
    bool Ferme(int delai = 2000)
    {
        return Attendre(
            [&] {
                socket.readAll();
                return socket.state() != QAbstractSocket::ConnectedState;
            },
            delai);
    }
};

Message Etat(int poste, const QByteArray &jeton, bool verrouille = true)
{
    Message m;
    m.genre = Genre::Etat;
    m.poste = poste;
    m.alea = jeton;
    m.verrouille = verrouille;
    return m;
}

Message Demande(int poste, const QByteArray &nonce)
{
    Message m;
    m.genre = Genre::Demande;
    m.poste = poste;
    m.alea = Engagement(nonce);
    return m;
}

Message Simple(Genre genre, const QByteArray &alea = QByteArray())
{
    Message m;
    m.genre = genre;
    m.alea = alea;
    return m;
}

CommandePoste Ouvert(qint64 coupure = 0)
{
    CommandePoste c;
    c.ouvert = true;
    c.debut = 1797500000000LL;
    c.prix = {60, 50, 40};
    c.profil = 1;
    c.coupure = coupure;
    return c;
}

} // namespace

class TestLiaison : public QObject
{
    Q_OBJECT

private:
    // Pairs a new agent for `poste` with the counter and waits until it is
    // linked; the operator compares the codes and accepts.
    std::unique_ptr<LiaisonPoste> Relier(Comptoir &comptoir, const QString &dossierPoste, int poste)
    {
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        auto agent = std::make_unique<LiaisonPoste>(QStringLiteral("127.0.0.1"), comptoir.Port(), poste, dossierPoste,
                                                    PosteRapide());
        agent->Demarrer();
        if (!demandes.wait(3000) && demandes.isEmpty())
            return nullptr;
        if (demandes.at(0).at(0).toInt() != poste || demandes.at(0).at(1).toString() != agent->Code())
            return nullptr;
        comptoir.serveur->Relier();
        QElapsedTimer chrono;
        chrono.start();
        while (chrono.elapsed() < 3000 && !comptoir.serveur->Lie(poste))
            QTest::qWait(20);
        return comptoir.serveur->Lie(poste) ? std::move(agent) : nullptr;
    }

private Q_SLOTS:
    // Pairing, then the session's commands reach the agent, which reports
    // its state back.
    void appariementPuisCommandes()
    {
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        LiaisonPoste agent(QStringLiteral("127.0.0.1"), comptoir.Port(), 4, dossierPoste.path(), PosteRapide());
        QVERIFY(!agent.Apparie());
        agent.Demarrer();
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 3000);
        QCOMPARE(demandes.at(0).at(0).toInt(), 4);
        // Both sides show the same six digits.
        QTRY_COMPARE_WITH_TIMEOUT(agent.EtatLien(), LiaisonPoste::Lien::Appariement, 3000);
        QCOMPARE(demandes.at(0).at(1).toString(), agent.Code());
        QCOMPARE(agent.Code().size(), 6);
        // The agent waits for the operator as long as it takes, beating, on
        // the same connection and with the same code.
        const QString code = agent.Code();
        QTest::qWait(1700);
        QCOMPARE(agent.EtatLien(), LiaisonPoste::Lien::Appariement);
        QCOMPARE(agent.Code(), code);
        QCOMPARE(demandes.size(), 1);

        QSignalSpy etats(comptoir.serveur.get(), &ServeurPostes::etatRecu);
        comptoir.serveur->Relier();
        QTRY_VERIFY_WITH_TIMEOUT(comptoir.serveur->Lie(4), 3000);
        QVERIFY(agent.Apparie());
        QCOMPARE(agent.EtatLien(), LiaisonPoste::Lien::Connecte);
        QVERIFY(agent.Etat().verrouille);
        const std::optional<Appariement> garde = ChargerAppariement(dossierPoste.path());
        QVERIFY(garde);
        QCOMPARE(garde->empreinte, EmpreinteCertificat(comptoir.identite.certificat));
        QVERIFY(comptoir.registre.Valide(4, garde->jeton));

        // A session starts: the agent unlocks and says so.
        comptoir.serveur->DefinirCommande(4, Ouvert());
        QTRY_VERIFY_WITH_TIMEOUT(!agent.Etat().verrouille, 2000);
        QCOMPARE(agent.Etat().debut, 1797500000000LL);
        QCOMPARE(agent.Etat().prix, (std::array<std::int32_t, 3>{60, 50, 40}));
        QCOMPARE(agent.Etat().profil, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!etats.isEmpty() && !etats.last().at(1).toBool(), 2000);
        // An outage, then its end.
        comptoir.serveur->DefinirCommande(4, Ouvert(1797500060000LL));
        QTRY_COMPARE_WITH_TIMEOUT(agent.Etat().coupure, 1797500060000LL, 2000);
        comptoir.serveur->DefinirCommande(4, Ouvert());
        QTRY_COMPARE_WITH_TIMEOUT(agent.Etat().coupure, 0, 2000);
        // Accounted: locked again.
        comptoir.serveur->DefinirCommande(4, CommandePoste());
        QTRY_VERIFY_WITH_TIMEOUT(agent.Etat().verrouille, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(etats.last().at(1).toBool(), 2000);
    }

    // Refused: the agent stays unpaired, nothing is stored, and it may ask
    // again later.
    void appariementRefuse()
    {
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        QSignalSpy termines(comptoir.serveur.get(), &ServeurPostes::appariementTermine);
        LiaisonPoste agent(QStringLiteral("127.0.0.1"), comptoir.Port(), 2, dossierPoste.path(), PosteRapide());
        agent.Demarrer();
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 3000);
        comptoir.serveur->Refuser();
        QCOMPARE(termines.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(agent.EtatLien() != LiaisonPoste::Lien::Appariement, 2000);
        QVERIFY(!agent.Apparie());
        QVERIFY(!ChargerAppariement(dossierPoste.path()));
        QVERIFY(!comptoir.serveur->Lie(2));
        // The agent asks again on its next attempt.
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 2, 3000);
    }

    // The token cannot be saved: the operator gets the error, the agent no
    // token, and the post's previous token still holds.
    void jetonNonEnregistre()
    {
        Comptoir comptoir;
        const QByteArray ancien = comptoir.registre.Attribuer(8);
        QTemporaryDir dossierPoste;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        LiaisonPoste agent(QStringLiteral("127.0.0.1"), comptoir.Port(), 8, dossierPoste.path(), PosteRapide());
        agent.Demarrer();
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 3000);
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            return etape == Pannes::Etape::Renommage && nom.endsWith("postes-jetons") ? EIO : 0;
        });
        QVERIFY_THROWS_EXCEPTION(ErreurES, comptoir.serveur->Relier());
        Pannes::Retirer();
        QTRY_VERIFY_WITH_TIMEOUT(agent.EtatLien() != LiaisonPoste::Lien::Appariement, 2000);
        QVERIFY(!agent.Apparie());
        QVERIFY(comptoir.registre.Valide(8, ancien));
        QVERIFY(RegistreJetons(comptoir.dossier.path()).Valide(8, ancien));
    }

    // What the counter accepts from a connection, message by message: each
    // row is a sequence, and whether the counter answers or closes.
    void reglesServeur_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<bool>("ferme");
        QTest::newRow("état avec le jeton du poste") << "jeton" << false;
        QTest::newRow("état avec un jeton inconnu") << "jeton inconnu" << true;
        QTest::newRow("état avec le jeton d'un autre poste") << "jeton autre poste" << true;
        QTest::newRow("battement avant toute présentation") << "battement d'abord" << true;
        QTest::newRow("commande envoyée par un poste") << "commande" << true;
        QTest::newRow("trame illisible") << "illisible" << true;
        QTest::newRow("longueur au-delà de la borne") << "trop long" << true;
        QTest::newRow("ouverture qui ne tient pas l'engagement") << "engagement faux" << true;
        QTest::newRow("état pendant l'appariement") << "état pendant appariement" << true;
        QTest::newRow("second poste après authentification") << "changement de poste" << true;
        QTest::newRow("silence") << "silence" << true;
        QTest::newRow("battement puis état après l'acceptation") << "acceptée" << false;
        QTest::newRow("seconde demande après l'acceptation") << "acceptée, demande" << true;
    }
    void reglesServeur()
    {
        QFETCH(QString, cas);
        QFETCH(bool, ferme);
        Comptoir comptoir;
        const QByteArray jeton1 = comptoir.registre.Attribuer(1);
        const QByteArray jeton2 = comptoir.registre.Attribuer(2);
        comptoir.serveur->DefinirCommande(1, Ouvert());

        Client client;
        QVERIFY(client.Connecter(comptoir.Port()));
        const QByteArray nonce = Aleatoire(TailleAlea);
        if (cas == "jeton") {
            client.Envoyer(Etat(1, jeton1));
            // The post's command comes back.
            const std::optional<Message> reponse = client.Recevoir();
            QVERIFY(reponse);
            QCOMPARE(reponse->genre, Genre::Deverrouille);
            QCOMPARE(reponse->debut, 1797500000000LL);
        } else if (cas == "jeton inconnu") {
            client.Envoyer(Etat(1, Aleatoire(TailleAlea)));
        } else if (cas == "jeton autre poste") {
            client.Envoyer(Etat(1, jeton2));
        } else if (cas == "battement d'abord") {
            client.Envoyer(Simple(Genre::Battement));
        } else if (cas == "commande") {
            client.Envoyer(Simple(Genre::Verrouille));
        } else if (cas == "illisible") {
            client.EnvoyerBrut(QByteArray("\0\0\0\x05hello", 9));
        } else if (cas == "trop long") {
            QByteArray entete(4, '\0');
            qToBigEndian(quint32(TailleMax + 1), entete.data());
            client.EnvoyerBrut(entete);
        } else if (cas == "engagement faux") {
            client.Envoyer(Demande(3, nonce));
            QCOMPARE(client.Recevoir()->genre, Genre::Defi);
            client.Envoyer(Simple(Genre::Ouverture, Aleatoire(TailleAlea)));
        } else if (cas == "état pendant appariement") {
            client.Envoyer(Demande(3, nonce));
            QCOMPARE(client.Recevoir()->genre, Genre::Defi);
            client.Envoyer(Etat(1, jeton1));
        } else if (cas.startsWith("acceptée")) {
            QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
            client.Envoyer(Demande(1, nonce));
            QCOMPARE(client.Recevoir()->genre, Genre::Defi);
            client.Envoyer(Simple(Genre::Ouverture, nonce));
            QVERIFY(demandes.wait(2000));
            comptoir.serveur->Relier();
            const std::optional<Message> accepte = client.Recevoir();
            QVERIFY(accepte);
            QCOMPARE(accepte->genre, Genre::Accepte);
            // The token replaces the one given before.
            QVERIFY(comptoir.registre.Valide(1, accepte->alea));
            QVERIFY(!comptoir.registre.Valide(1, jeton1));
            client.Envoyer(Simple(Genre::Battement));
            if (cas == "acceptée") {
                client.Envoyer(Etat(1, accepte->alea));
                QCOMPARE(client.Recevoir()->genre, Genre::Deverrouille);
            } else {
                client.Envoyer(Demande(1, nonce));
            }
        } else if (cas == "changement de poste") {
            client.Envoyer(Etat(1, jeton1));
            QVERIFY(client.Recevoir());
            client.Envoyer(Etat(2, jeton2));
        }
        QCOMPARE(client.Ferme(cas == "silence" ? 3000 : 1000), ferme);
        QCOMPARE(comptoir.serveur->Lie(1), !ferme);
    }

    // A linked client that sends and never reads: the counter's queue for
    // it stays short, and it is closed.
    void lecteurLent()
    {
        ReglagesServeur reglages = ServeurRapide();
        reglages.delaiSilence = 30000;
        Comptoir comptoir(reglages);
        const QByteArray jeton = comptoir.registre.Attribuer(1);
        Client client;
        client.socket.setReadBufferSize(1024);
        QVERIFY(client.Connecter(comptoir.Port()));
        // The kernel's buffer small too, so the counter's queue fills soon.
        client.socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        const QByteArray rafale = Encoder(Etat(1, jeton)).repeated(200);
        QElapsedTimer chrono;
        chrono.start();
        int envois = 0;
        while (client.socket.state() == QAbstractSocket::ConnectedState && chrono.elapsed() < 20000) {
            if (client.socket.bytesToWrite() < 1 << 20) {
                client.socket.write(rafale);
                ++envois;
            }
            QTest::qWait(1);
        }
        qInfo("%d salves de 200 états, %lld ms", envois, chrono.elapsed());
        QCOMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    }

    // One pairing request at a time; a second one while the first is shown
    // is closed, and so is one that comes too soon after the last.
    void unAppariementALaFois()
    {
        ReglagesServeur reglages = ServeurRapide();
        reglages.intervalleDemandes = 2500;
        // The first request waits for the operator without beating.
        reglages.delaiSilence = 10000;
        Comptoir comptoir(reglages);
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);

        Client premier;
        QVERIFY(premier.Connecter(comptoir.Port()));
        const QByteArray nonce = Aleatoire(TailleAlea);
        QElapsedTimer depuisPremiere;
        depuisPremiere.start();
        premier.Envoyer(Demande(5, nonce));
        QCOMPARE(premier.Recevoir()->genre, Genre::Defi);
        premier.Envoyer(Simple(Genre::Ouverture, nonce));
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 2000);

        Client second;
        QVERIFY(second.Connecter(comptoir.Port()));
        second.Envoyer(Demande(6, Aleatoire(TailleAlea)));
        QVERIFY(second.Ferme());
        QVERIFY(!premier.Ferme(100));

        // The first is refused; a request right after is still too soon.
        comptoir.serveur->Refuser();
        QVERIFY(premier.Ferme());
        Client troisieme;
        QVERIFY(troisieme.Connecter(comptoir.Port()));
        troisieme.Envoyer(Demande(6, Aleatoire(TailleAlea)));
        QVERIFY(depuisPremiere.elapsed() < 2500);
        QVERIFY(troisieme.Ferme());
        // After the pause, a request is taken.
        QVERIFY(Attendre([&] { return depuisPremiere.elapsed() > 2600; }, 3000));
        Client quatrieme;
        QVERIFY(quatrieme.Connecter(comptoir.Port()));
        quatrieme.Envoyer(Demande(6, Aleatoire(TailleAlea)));
        const std::optional<Message> defi = quatrieme.Recevoir();
        QVERIFY(defi);
        QCOMPARE(defi->genre, Genre::Defi);
        QCOMPARE(demandes.size(), 1);
    }

    // Past the bound, a connection is closed before its handshake; a slot
    // comes back when a connection ends.
    void connexionsBornees()
    {
        ReglagesServeur reglages = ServeurRapide();
        reglages.connexionsMax = 3;
        Comptoir comptoir(reglages);
        std::array<Client, 3> clients;
        for (Client &c : clients)
            QVERIFY(c.Connecter(comptoir.Port()));
        QTRY_COMPARE_WITH_TIMEOUT(comptoir.serveur->Connexions(), 3, 2000);
        Client refuse;
        QVERIFY(!refuse.Connecter(comptoir.Port()));
        clients[0].socket.abort();
        QTRY_COMPARE_WITH_TIMEOUT(comptoir.serveur->Connexions(), 2, 2000);
        Client admis;
        QVERIFY(admis.Connecter(comptoir.Port()));
    }

    // New connections come in a burst, then at a bounded rate.
    void entreesLimitees()
    {
        ReglagesServeur reglages = ServeurRapide();
        reglages.rafale = 2;
        reglages.parSeconde = 1;
        Comptoir comptoir(reglages);
        // Three at once: the burst takes two.
        std::array<Client, 3> clients;
        for (Client &c : clients) {
            c.socket.setSslConfiguration(ConfigurationPoste());
            c.socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), comptoir.Port());
        }
        QVERIFY(Attendre(
            [&] {
                return std::all_of(clients.begin(), clients.end(), [](Client &c) {
                    return c.socket.isEncrypted() || c.socket.state() == QAbstractSocket::UnconnectedState;
                });
            },
            3000));
        QCOMPARE(std::count_if(clients.begin(), clients.end(), [](Client &c) { return c.socket.isEncrypted(); }), 2);
        // A second later, one more.
        QTest::qWait(1100);
        Client suivant;
        QVERIFY(suivant.Connecter(comptoir.Port()));
    }

    // TLS 1.3 and nothing older.
    void tls13Seulement()
    {
        Comptoir comptoir;
        QSslSocket ancien;
        QSslConfiguration configuration = ConfigurationPoste();
        configuration.setProtocol(QSsl::TlsV1_2);
        ancien.setSslConfiguration(configuration);
        ancien.connectToHostEncrypted(QStringLiteral("127.0.0.1"), comptoir.Port());
        QVERIFY(!ancien.waitForEncrypted(2000));

        Client client;
        QVERIFY(client.Connecter(comptoir.Port()));
        QCOMPARE(client.socket.sessionProtocol(), QSsl::TlsV1_3);
    }

    // A server with another certificate on the counter's port (an identity
    // made as the counter makes its own, in another folder) that unlocks
    // post 7 as soon as the handshake is over: the paired agent refuses it
    // at every attempt and says so, sends it not one byte (no state, no
    // token), never unlocks and keeps its pairing; back on the real counter
    // it links again and follows it.
    void hommeDuMilieu()
    {
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        std::unique_ptr<LiaisonPoste> agent = Relier(comptoir, dossierPoste.path(), 7);
        QVERIFY(agent);
        const QByteArray appariement = LireTout(FichierAppariement(dossierPoste.path()));
        const quint16 port = comptoir.Port();
        comptoir.serveur.reset();
        QTRY_COMPARE_WITH_TIMEOUT(agent->EtatLien(), LiaisonPoste::Lien::Deconnecte, 3000);

        QTemporaryDir dossierImposteur;
        const Identite autre = ChargerOuCreerIdentite(dossierImposteur.path());
        QVERIFY(EmpreinteCertificat(autre.certificat) != EmpreinteCertificat(comptoir.identite.certificat));
        Message ouvert;
        ouvert.genre = Genre::Deverrouille;
        ouvert.debut = 1797500000000LL;
        ouvert.prix = {60, 50, 40};
        int poignees = 0;
        QByteArray recu;
        QSslServer imposteur;
        imposteur.setSslConfiguration(ConfigurationComptoir(autre));
        // Every attempt counted from its first byte: the agent may drop the
        // link before this side sees the handshake end.
        connect(&imposteur, &QSslServer::startedEncryptionHandshake, this, [&](QSslSocket *socket) {
            ++poignees;
            connect(socket, &QSslSocket::encrypted, this, [&ouvert, socket] { socket->write(Encoder(ouvert)); });
            connect(socket, &QSslSocket::readyRead, this, [&recu, socket] { recu += socket->readAll(); });
        });
        connect(&imposteur, &QSslServer::pendingConnectionAvailable, this, [&] {
            while (imposteur.nextPendingConnection()) {}
        });
        QVERIFY(imposteur.listen(Boucle, port));

        QTRY_COMPARE_WITH_TIMEOUT(agent->EtatLien(), LiaisonPoste::Lien::CertificatRefuse, 3000);
        // It keeps trying, and refusing.
        QTRY_VERIFY_WITH_TIMEOUT(poignees >= 3, 5000);
        QVERIFY(agent->Etat().verrouille);
        QCOMPARE(agent->EtatLien(), LiaisonPoste::Lien::CertificatRefuse);
        QVERIFY(agent->Code().isEmpty());
        QCOMPARE(recu, QByteArray());
        QCOMPARE(LireTout(FichierAppariement(dossierPoste.path())), appariement);

        imposteur.close();
        comptoir.Demarrer(ServeurRapide(), port);
        comptoir.serveur->DefinirCommande(7, Ouvert());
        QTRY_VERIFY_WITH_TIMEOUT(!agent->Etat().verrouille, 3000);
        QCOMPARE(agent->EtatLien(), LiaisonPoste::Lien::Connecte);
        comptoir.serveur->DefinirCommande(7, CommandePoste());
        QTRY_VERIFY_WITH_TIMEOUT(agent->Etat().verrouille, 3000);
    }

    // A man in the middle during the pairing itself: it relays between an
    // agent and the counter with its own certificate on the agent's side, so
    // the codes the operator compares differ.
    void hommeDuMilieuAppariement()
    {
        Comptoir comptoir;
        QSignalSpy demandes(comptoir.serveur.get(), &ServeurPostes::demandeAppariement);
        const Identite autre = NouvelleIdentite();
        const QByteArray nonceAgent = Aleatoire(TailleAlea);
        const QByteArray nonceComptoir = Aleatoire(TailleAlea);
        // The agent's code sees the impostor's certificate; the counter's,
        // its own: the same nonces give different codes.
        QVERIFY(CodeAppariement(EmpreinteCertificat(autre.certificat), nonceAgent, nonceComptoir) !=
                CodeAppariement(EmpreinteCertificat(comptoir.identite.certificat), nonceAgent, nonceComptoir));

        // Relayed for real: the counter computes its code over its own
        // certificate, whatever the relay does.
        Client relais;
        QVERIFY(relais.Connecter(comptoir.Port()));
        QCOMPARE(EmpreinteCertificat(relais.socket.peerCertificate()),
                 EmpreinteCertificat(comptoir.identite.certificat));
        relais.Envoyer(Demande(9, nonceAgent));
        const std::optional<Message> defi = relais.Recevoir();
        QVERIFY(defi);
        relais.Envoyer(Simple(Genre::Ouverture, nonceAgent));
        QTRY_COMPARE_WITH_TIMEOUT(demandes.size(), 1, 2000);
        QCOMPARE(demandes.at(0).at(1).toString(),
                 CodeAppariement(EmpreinteCertificat(comptoir.identite.certificat), nonceAgent, defi->alea));
        QVERIFY(demandes.at(0).at(1).toString() !=
                CodeAppariement(EmpreinteCertificat(autre.certificat), nonceAgent, defi->alea));
    }

    // The counter gone: the agent keeps its unlocked state and says the link
    // is down; a restarted counter's state wins within 3 s.
    void comptoirInjoignable()
    {
        Comptoir comptoir;
        QTemporaryDir dossierPoste;
        std::unique_ptr<LiaisonPoste> agent = Relier(comptoir, dossierPoste.path(), 3);
        QVERIFY(agent);
        comptoir.serveur->DefinirCommande(3, Ouvert());
        QTRY_VERIFY_WITH_TIMEOUT(!agent->Etat().verrouille, 2000);
        const quint16 port = comptoir.Port();

        comptoir.serveur.reset();
        QTRY_COMPARE_WITH_TIMEOUT(agent->EtatLien(), LiaisonPoste::Lien::Deconnecte, 3000);
        QTest::qWait(1000);
        QVERIFY(!agent->Etat().verrouille);

        comptoir.Demarrer(ServeurRapide(), port);
        comptoir.serveur->DefinirCommande(3, CommandePoste());
        QElapsedTimer chrono;
        chrono.start();
        QTRY_VERIFY_WITH_TIMEOUT(agent->Etat().verrouille, 3000);
        QVERIFY(chrono.elapsed() < 3000);
        QCOMPARE(agent->EtatLien(), LiaisonPoste::Lien::Connecte);

        // The agent restarted: it comes back paired.
        agent.reset();
        LiaisonPoste redemarre(QStringLiteral("127.0.0.1"), port, 3, dossierPoste.path(), PosteRapide());
        QVERIFY(redemarre.Apparie());
        redemarre.Demarrer();
        QTRY_VERIFY_WITH_TIMEOUT(comptoir.serveur->Lie(3), 3000);
        // A pairing for another post is refused at start.
        QVERIFY_THROWS_EXCEPTION(Erreur, LiaisonPoste(QStringLiteral("127.0.0.1"), port, 4, dossierPoste.path()));
    }
};

QTEST_GUILESS_MAIN(TestLiaison)
#include "TestLiaison.moc"
