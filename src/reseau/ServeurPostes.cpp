/*
 * Runs the counter's listening side. A QSslServer subclass caps and rate-limits connections before
 * their handshake, and each accepted socket gets a Connexion record that moves through phases.
 * Accepter adopts encrypted sockets with a silence timer. Lire feeds each record's Decoupeur and
 * passes messages to Traiter, which authenticates Etat against RegistreJetons, runs the
 * commit-and-reveal pairing up to the operator's Relier or Refuser, and answers with the command
 * DefinirCommande stored. Every end goes through Fermer and Oublier, which drop the record,
 * schedule the socket's deletion and emit liaisonChangee or appariementTermine; m_demande holds at
 * most one pairing request.
 */
#include "ServeurPostes.h"

#include <QSslSocket>

#include <algorithm>
#include <functional>
#include <unistd.h>

using namespace protocole;

namespace {

// A peer may have at most 16 full frames, 16448 bytes, queued for writing.
constexpr qint64 EnAttenteMax = 16 * (4 + TailleMax);

} // namespace

// The connections are counted from their first byte: one over the bound is
// closed before its handshake costs anything.
class ServeurPostes::Serveur : public QSslServer
{
public:
    // The callback is asked once per incoming descriptor, before any socket object exists.
    explicit Serveur(std::function<bool()> place)
        : m_place(std::move(place))
    {}

protected:
    void incomingConnection(qintptr descripteur) override
    {
        if (!m_place()) {
            ::close(int(descripteur));
            return;
        }
        QSslServer::incomingConnection(descripteur);
    }

private:
    std::function<bool()> m_place;
};

ServeurPostes::ServeurPostes(const Identite &identite, RegistreJetons &registre, ReglagesServeur reglages,
                             QObject *parent)
    : QObject(parent)
    , m_identite(identite)
    , m_empreinte(EmpreinteCertificat(identite.certificat))
    , m_registre(registre)
    , m_reglages(reglages)
    , m_serveur(std::make_unique<Serveur>([this] { return Place(); }))
    , m_jetonsEntree(reglages.rafale)
{
    // Started here so that the first Place call refills the bucket for the time elapsed since
    // construction.
    m_remplissage.start();
    m_serveur->setSslConfiguration(ConfigurationComptoir(m_identite));
    m_serveur->setHandshakeTimeout(m_reglages.delaiPoignee);
    // Sockets still in their handshake are counted by Connexions; they leave m_enPoignee when
    // destroyed or when Accepter adopts them.
    connect(m_serveur.get(), &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) {
        m_enPoignee.insert(socket);
        // The server deletes a socket whose handshake fails or times out.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_enPoignee.erase(socket); });
    });
    // Emitted only after a successful handshake, so Accepter receives only encrypted sockets.
    connect(m_serveur.get(), &QTcpServer::pendingConnectionAvailable, this, &ServeurPostes::Accepter);
}

ServeurPostes::~ServeurPostes()
{
    // The sockets go before the maps that name them.
    for (auto &[socket, connexion] : m_connexions) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_connexions.clear();
    m_serveur->disconnect(this);
    // The server still owns these sockets; disconnecting their destroyed lambdas keeps reset from
    // erasing from m_enPoignee during deletion.
    for (QSslSocket *socket : m_enPoignee)
        socket->disconnect(this);
    m_serveur.reset();
}

bool ServeurPostes::Ecouter(const QHostAddress &adresse, quint16 port)
{
    return m_serveur->listen(adresse, port);
}

QString ServeurPostes::ErreurEcoute() const
{
    return m_serveur->errorString();
}

quint16 ServeurPostes::Port() const
{
    return m_serveur->serverPort();
}

int ServeurPostes::Connexions() const
{
    return int(m_connexions.size() + m_enPoignee.size());
}

bool ServeurPostes::Lie(int poste) const
{
    return Authentifiee(poste) != nullptr;
}

// A token bucket refilled by elapsed time. For example, with rafale 4 and parSeconde 2, four quick
// connections empty it; 0.3 s later it holds 0.6 and refuses, and 0.5 s later it holds 1 and
// accepts. restart makes each interval count once.
bool ServeurPostes::Place()
{
    const double ecoule = double(m_remplissage.restart()) / 1000.0;
    m_jetonsEntree = std::min(double(m_reglages.rafale), m_jetonsEntree + ecoule * m_reglages.parSeconde);
    // The cap counts sockets still in their handshake as well as adopted ones.
    if (Connexions() >= m_reglages.connexionsMax || m_jetonsEntree < 1.0)
        return false;
    m_jetonsEntree -= 1.0;
    return true;
}

void ServeurPostes::Accepter()
{
    // Drains every pending socket. The cast holds because QSslServer hands out QSslSocket objects.
    while (QTcpSocket *tcp = m_serveur->nextPendingConnection()) {
        auto *socket = static_cast<QSslSocket *>(tcp);
        m_enPoignee.erase(socket);
        // The record now owns the socket; Oublier or the destructor frees it.
        socket->setParent(nullptr);
        // A frame and its length, twice over: a reader that waits for more
        // holds no more than that.
        socket->setReadBufferSize(2 * (4 + TailleMax));
        auto connexion = std::make_unique<Connexion>();
        connexion->socket = socket;
        // The timer is a child of the socket, so it is deleted with it.
        connexion->silence = new QTimer(socket);
        connexion->silence->setSingleShot(true);
        connexion->silence->setInterval(m_reglages.delaiSilence);
        connect(connexion->silence, &QTimer::timeout, this, [this, socket] { Fermer(socket); });
        connexion->silence->start();
        m_connexions[socket] = std::move(connexion);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { Lire(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] { Oublier(socket); });
        // Data that arrived with the handshake, before readyRead was connected, would otherwise
        // wait for the next packet.
        if (socket->bytesAvailable() > 0)
            Lire(socket);
    }
}

ServeurPostes::Connexion *ServeurPostes::Trouver(QSslSocket *socket)
{
    const auto trouve = m_connexions.find(socket);
    return trouve == m_connexions.end() ? nullptr : trouve->second.get();
}

// At most one match exists, because authenticating a post closes its older connection.
ServeurPostes::Connexion *ServeurPostes::Authentifiee(int poste) const
{
    for (auto &[socket, connexion] : m_connexions) {
        if (connexion->phase == Phase::Authentifie && connexion->poste == poste)
            return connexion.get();
    }
    return nullptr;
}

void ServeurPostes::Lire(QSslSocket *socket)
{
    Connexion *connexion = Trouver(socket);
    if (!connexion)
        return;
    try {
        while (socket->bytesAvailable() > 0) {
            connexion->decoupeur.Ajouter(socket->read(4 + TailleMax));
            while (std::optional<Message> message = connexion->decoupeur.Suivant()) {
                connexion->silence->start();
                Traiter(*connexion, *message);
                // A message may have closed the connection.
                if (!Trouver(socket))
                    return;
            }
        }
    } catch (const Erreur &) {
        // A bad frame, or a token that could not be saved: this connection
        // ends, the others go on.
        Fermer(socket);
    }
}

void ServeurPostes::Traiter(Connexion &c, const Message &m)
{
    switch (c.phase) {
    // Acceptee follows Relier: only Etat goes on to the shared authentication below; a Demande
    // closes the connection.
    case Phase::Acceptee:
        // The agent's beats sent before it read its token.
        if (m.genre == Genre::Battement)
            return;
        if (m.genre != Genre::Etat)
            return Fermer(c.socket);
        [[fallthrough]];
    case Phase::Accueil:
        if (m.genre == Genre::Etat) {
            // A wrong token closes the connection with no reply.
            if (!m_registre.Valide(m.poste, m.alea))
                return Fermer(c.socket);
            // A restarted agent replaces the connection it left behind.
            if (Connexion *ancienne = Authentifiee(m.poste))
                Fermer(ancienne->socket);
            c.phase = Phase::Authentifie;
            c.poste = m.poste;
            Q_EMIT liaisonChangee(c.poste, true);
            Q_EMIT etatRecu(c.poste, m.verrouille);
            return EnvoyerCommande(c);
        }
        // m_derniereDemande restarts only for requests that are taken, so refused ones do not
        // extend the pause.
        if (m.genre == Genre::Demande) {
            // One request on screen at a time, and a pause between two.
            if (m_demande ||
                (m_derniereDemande.isValid() && m_derniereDemande.elapsed() < m_reglages.intervalleDemandes))
                return Fermer(c.socket);
            m_derniereDemande.start();
            m_demande = c.socket;
            c.poste = m.poste;
            c.engagement = m.alea;
            // The agent's nonce is already fixed by its commitment when it receives this one, so
            // neither side picks its nonce knowing the other's.
            c.nonceComptoir = Aleatoire(TailleAlea);
            c.phase = Phase::AttenteOuverture;
            Message defi;
            defi.genre = Genre::Defi;
            defi.alea = c.nonceComptoir;
            return Envoyer(c, defi);
        }
        return Fermer(c.socket);
    case Phase::AttenteOuverture:
        // EngagementTenu checks the revealed nonce against the commitment from the Demande.
        if (m.genre != Genre::Ouverture || !EngagementTenu(c.engagement, m.alea))
            return Fermer(c.socket);
        c.phase = Phase::AttenteDecision;
        // The code is computed from this counter's own digest; the agent uses the digest it saw,
        // so the codes match only over this certificate.
        Q_EMIT demandeAppariement(c.poste, CodeAppariement(m_empreinte, m.alea, c.nonceComptoir));
        return;
    case Phase::AttenteDecision: {
        if (m.genre != Genre::Battement)
            return Fermer(c.socket);
        // The operator walks to the post to compare the codes: the agent
        // hears the counter meanwhile, so it keeps its code on the screen.
        Message battement;
        battement.genre = Genre::Battement;
        return Envoyer(c, battement);
    }
    case Phase::Authentifie:
        if (m.genre == Genre::Battement)
            return;
        // The post number must stay the same, and the token is checked again on every state
        // message.
        if (m.genre != Genre::Etat || m.poste != c.poste || !m_registre.Valide(m.poste, m.alea))
            return Fermer(c.socket);
        Q_EMIT etatRecu(c.poste, m.verrouille);
        return EnvoyerCommande(c);
    }
}

void ServeurPostes::Envoyer(Connexion &c, const Message &m)
{
    // A peer that stops reading gets no more than a few frames queued. It
    // is closed from the event loop: the caller may still use its record.
    if (c.socket->bytesToWrite() + c.socket->encryptedBytesToWrite() > EnAttenteMax) {
        QMetaObject::invokeMethod(
            this,
            [this, socket = QPointer<QSslSocket>(c.socket)] {
                if (socket)
                    Fermer(socket);
            },
            Qt::QueuedConnection);
        return;
    }
    // Encoder raises ErreurProtocole on a message outside its schema; within Lire, that closes the
    // connection.
    c.socket->write(Encoder(m));
}

void ServeurPostes::EnvoyerCommande(Connexion &c)
{
    // count avoids inserting into m_commandes; a post with no stored command gets a
    // default-constructed CommandePoste.
    const CommandePoste commande = m_commandes.count(c.poste) ? m_commandes[c.poste] : CommandePoste();
    Message m;
    if (!commande.ouvert) {
        m.genre = Genre::Verrouille;
        return Envoyer(c, m);
    }
    m.genre = Genre::Deverrouille;
    m.debut = commande.debut;
    m.prix = commande.prix;
    m.profil = commande.profil;
    Envoyer(c, m);
    Message coupure;
    // An outage message always follows Deverrouille: Coupure with its start, or FinCoupure, which
    // clears the agent's coupure.
    coupure.genre = commande.coupure ? Genre::Coupure : Genre::FinCoupure;
    coupure.debut = commande.coupure;
    Envoyer(c, coupure);
}

void ServeurPostes::DefinirCommande(int poste, const CommandePoste &commande)
{
    // The command is kept even while the post is away and is sent when the post next
    // authenticates.
    m_commandes[poste] = commande;
    if (Connexion *c = Authentifiee(poste))
        EnvoyerCommande(*c);
}

// Does nothing unless the pending request has reached AttenteDecision. If Attribuer fails, the
// agent is closed and the error goes back to the caller.
void ServeurPostes::Relier()
{
    Connexion *c = m_demande ? Trouver(m_demande) : nullptr;
    if (!c || c->phase != Phase::AttenteDecision)
        return;
    Message accepte;
    accepte.genre = Genre::Accepte;
    try {
        accepte.alea = m_registre.Attribuer(c->poste);
    } catch (const Erreur &) {
        Fermer(c->socket);
        throw;
    }
    // The agent now sends its state with the token, as after any start.
    c->phase = Phase::Acceptee;
    // Clearing m_demande lets the next request in, and keeps the Oublier call for this socket from
    // emitting appariementTermine a second time.
    m_demande.clear();
    Envoyer(*c, accepte);
    Q_EMIT appariementTermine();
}

// Closing the pending socket ends the request; Oublier then clears m_demande and emits
// appariementTermine.
void ServeurPostes::Refuser()
{
    if (m_demande)
        Fermer(m_demande);
}

void ServeurPostes::Fermer(QSslSocket *socket)
{
    // The lookup makes repeated calls harmless once the record is gone.
    if (!Trouver(socket))
        return;
    socket->abort();
    // abort() emits disconnected only for a connected socket.
    Oublier(socket);
}

void ServeurPostes::Oublier(QSslSocket *socket)
{
    const auto trouve = m_connexions.find(socket);
    if (trouve == m_connexions.end())
        return;
    // Phase and post are read before erase, because the erase destroys the record.
    const Phase phase = trouve->second->phase;
    const int poste = trouve->second->poste;
    trouve->second->silence->stop();
    m_connexions.erase(trouve);
    socket->disconnect(this);
    // deleteLater is used because this may run inside the socket's own disconnected signal.
    socket->deleteLater();
    if (m_demande == socket) {
        m_demande.clear();
        Q_EMIT appariementTermine();
    }
    if (phase == Phase::Authentifie)
        Q_EMIT liaisonChangee(poste, false);
}
