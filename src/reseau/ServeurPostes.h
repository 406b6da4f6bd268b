#pragma once

#include "Appariement.h"
#include "Identite.h"
#include "Protocole.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <set>

class QSslSocket;

// What the counter wants a post's agent to show.
struct CommandePoste
{
    bool ouvert = false; // a session runs
    qint64 debut = 0;    // its start, milliseconds since the epoch
    std::array<std::int32_t, 3> prix = {};
    int profil = 0;
    qint64 coupure = 0; // the start of the outage that runs, 0 for none

    bool operator==(const CommandePoste &) const = default;
};

struct ReglagesServeur
{
    int connexionsMax = 64;        // handshakes included
    int delaiSilence = 10000;      // ms without a frame before a connection is closed
    int delaiPoignee = 5000;       // ms for the TLS handshake
    int intervalleDemandes = 2000; // ms between two pairing requests taken
    // New connections: a burst of `rafale`, then `parSeconde` a second (every
    // agent comes back at once after a restart; a flood of handshakes does not).
    int rafale = 40;
    int parSeconde = 10;
};

// The counter's end of the workstation link: a TLS 1.3 server. An agent
// with a token sends its state and gets the post's command back each time;
// one without starts a pairing, which the operator accepts or refuses.
class ServeurPostes : public QObject
{
    Q_OBJECT

public:
    ServeurPostes(const Identite &identite, RegistreJetons &registre, ReglagesServeur reglages = {},
                  QObject *parent = nullptr);
    ~ServeurPostes() override;

    // False when the port cannot be taken; the reason is in ErreurEcoute.
    bool Ecouter(const QHostAddress &adresse, quint16 port);
    QString ErreurEcoute() const;
    quint16 Port() const;

    // The command of a post, sent at once to its agent if it is linked.
    void DefinirCommande(int poste, const CommandePoste &commande);
    // Whether an agent holding the post's token is connected.
    bool Lie(int poste) const;
    int Connexions() const;

    // The pairing request being shown: accepted (the agent gets its token)
    // or refused (its connection is closed). Without one, nothing happens.
    void Relier();
    void Refuser();

Q_SIGNALS:
    void demandeAppariement(int poste, const QString &code);
    // The request shown is over: answered, or its connection lost.
    void appariementTermine();
    void liaisonChangee(int poste, bool liee);
    void etatRecu(int poste, bool verrouille);

private:
    enum class Phase { Accueil, AttenteOuverture, AttenteDecision, Acceptee, Authentifie };
    struct Connexion
    {
        QSslSocket *socket = nullptr;
        protocole::Decoupeur decoupeur;
        QTimer *silence = nullptr; // a child of the socket, which outlives this record
        Phase phase = Phase::Accueil;
        int poste = 0;
        QByteArray engagement;
        QByteArray nonceComptoir;
    };
    class Serveur;

    void Accepter();
    void Lire(QSslSocket *socket);
    void Traiter(Connexion &connexion, const protocole::Message &message);
    void Envoyer(Connexion &connexion, const protocole::Message &message);
    void EnvoyerCommande(Connexion &connexion);
    void Fermer(QSslSocket *socket);
    void Oublier(QSslSocket *socket);
    Connexion *Trouver(QSslSocket *socket);
    Connexion *Authentifiee(int poste) const;
    bool Place();

    Identite m_identite;
    QByteArray m_empreinte;
    RegistreJetons &m_registre;
    ReglagesServeur m_reglages;
    std::unique_ptr<Serveur> m_serveur;
    std::map<QSslSocket *, std::unique_ptr<Connexion>> m_connexions;
    std::set<QSslSocket *> m_enPoignee;
    std::map<int, CommandePoste> m_commandes;
    QPointer<QSslSocket> m_demande;
    QElapsedTimer m_derniereDemande;
    double m_jetonsEntree = 0;
    QElapsedTimer m_remplissage;
};
