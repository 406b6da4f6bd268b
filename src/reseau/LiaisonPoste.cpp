/*
 * Runs the agent's side of the counter link on one QSslSocket driven by three timers. Connecter
 * opens a TLS connection. Chiffre then either checks the pinned digest and sends the state, or
 * starts pairing by sending a commitment to a fresh nonce. Lire cuts incoming bytes into messages
 * for Traiter, which either finishes pairing or applies the counter's commands to m_etat. Every
 * failure goes through Interrompre, which drops the socket, clears any pairing under way and arms
 * m_reprise with a wait that doubles up to attenteMax.
 */
#include "LiaisonPoste.h"

#include "Identite.h"

#include <QSslConfiguration>

#include <algorithm>
#include <openssl/crypto.h>

using namespace protocole;

LiaisonPoste::LiaisonPoste(QString hote, quint16 port, int poste, QString dossier, ReglagesPoste reglages,
                           QObject *parent)
    : QObject(parent)
    , m_hote(std::move(hote))
    , m_port(port)
    , m_poste(poste)
    , m_dossier(std::move(dossier))
    , m_reglages(reglages)
    , m_appariement(ChargerAppariement(m_dossier))
    , m_attente(reglages.attenteMin)
{
    // A saved pairing names the post it was made for; running under another number raises Erreur
    // instead of sending that pairing's token with a different post number.
    if (m_appariement && m_appariement->poste != m_poste)
        throw Erreur(QStringLiteral("Ce poste est relié au comptoir comme poste %1").arg(m_appariement->poste));
    m_battement.setInterval(m_reglages.intervalle);
    // Once paired, the state message serves as the beat and carries the token every intervalle;
    // before pairing only a bare Battement goes out.
    connect(&m_battement, &QTimer::timeout, this, [this] {
        if (m_appariement) {
            EnvoyerEtat();
        } else {
            Message battement;
            battement.genre = Genre::Battement;
            Envoyer(battement);
        }
    });
    m_silence.setSingleShot(true);
    m_silence.setInterval(m_reglages.delaiSilence);
    // m_silence is restarted by each whole message Lire receives, so a counter quiet for
    // delaiSilence ms is treated as lost.
    connect(&m_silence, &QTimer::timeout, this, [this] { Interrompre(Lien::Deconnecte); });
    m_reprise.setSingleShot(true);
    // Connecter returns at once while a socket exists, so a retry that fires during a live
    // connection does nothing.
    connect(&m_reprise, &QTimer::timeout, this, &LiaisonPoste::Connecter);
}

// Disconnecting first keeps abort's disconnected signal from reaching Perdu, which would arm a
// retry while the object is being destroyed.
LiaisonPoste::~LiaisonPoste()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

void LiaisonPoste::Demarrer()
{
    Connecter();
}

void LiaisonPoste::Connecter()
{
    if (m_socket)
        return;
    // The socket has no parent: m_socket owns it until Interrompre hands it to deleteLater or the
    // destructor deletes it.
    m_socket = new QSslSocket;
    m_socket->setSslConfiguration(ConfigurationPoste());
    // Two maximal frames with their length prefixes, so a peer can never make the socket buffer
    // more than that.
    m_socket->setReadBufferSize(2 * (4 + TailleMax));
    // A fresh Decoupeur per connection, so bytes left over from a dropped stream never prefix the
    // new one.
    m_decoupeur = Decoupeur();
    connect(m_socket, &QSslSocket::encrypted, this, &LiaisonPoste::Chiffre);
    connect(m_socket, &QSslSocket::readyRead, this, &LiaisonPoste::Lire);
    connect(m_socket, &QSslSocket::disconnected, this, &LiaisonPoste::Perdu);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] { Interrompre(Lien::Deconnecte); });
    // The handshake counts as silence too: a peer that accepts and says
    // nothing is left after the same delay.
    m_silence.start();
    m_socket->connectToHostEncrypted(m_hote, m_port);
}

void LiaisonPoste::Chiffre()
{
    // The digest is taken from the peer's leaf certificate; no chain is checked, so this
    // comparison is the only check of the counter's identity.
    const QByteArray empreinte = EmpreinteCertificat(m_socket->peerCertificate());
    if (m_appariement) {
        // The pinned certificate or nothing: the token is never sent to
        // another one.
        const QByteArray &attendue = m_appariement->empreinte;
        // Sizes are compared first because CRYPTO_memcmp takes one length; the byte comparison
        // then runs in constant time.
        if (empreinte.size() != attendue.size() ||
            CRYPTO_memcmp(empreinte.constData(), attendue.constData(), std::size_t(attendue.size())) != 0)
            return Interrompre(Lien::CertificatRefuse);
        EnvoyerEtat();
    } else {
        // Unpaired, the digest seen is kept for the code and for the saved pairing, and only
        // Engagement(m_nonce) is sent; the nonce itself goes out after the counter's Defi.
        m_empreinteVue = empreinte;
        m_nonce = Aleatoire(TailleAlea);
        Message demande;
        demande.genre = Genre::Demande;
        demande.poste = m_poste;
        demande.alea = Engagement(m_nonce);
        Envoyer(demande);
    }
    // Beats start only after the handshake; Envoyer writes nothing before encryption anyway.
    m_battement.start();
}

void LiaisonPoste::Lire()
{
    // Traiter may call Interrompre, which nulls m_socket; comparing against this copy stops both
    // loops as soon as the socket is dropped.
    QSslSocket *socket = m_socket;
    try {
        while (socket == m_socket && m_socket->bytesAvailable() > 0) {
            // At most one full frame per read, within the two-frame read buffer.
            m_decoupeur.Ajouter(m_socket->read(4 + TailleMax));
            while (socket == m_socket) {
                const std::optional<Message> message = m_decoupeur.Suivant();
                if (!message)
                    break;
                m_silence.start();
                Traiter(*message);
            }
        }
    } catch (const Erreur &) {
        // A bad frame, or the pairing that could not be saved: the link is
        // dropped and tried again.
        Interrompre(Lien::Deconnecte);
    }
}

void LiaisonPoste::Traiter(const Message &m)
{
    if (!m_appariement) {
        // A Defi is taken only once per attempt: after this side's nonce was committed and before
        // any code exists. The counter computes its code from its own certificate digest in the
        // same argument order, so both screens show the same six digits only if m_empreinteVue is
        // that digest.
        if (m.genre == Genre::Defi && !m_nonce.isEmpty() && m_code.isEmpty()) {
            Message ouverture;
            ouverture.genre = Genre::Ouverture;
            ouverture.alea = m_nonce;
            Envoyer(ouverture);
            m_code = CodeAppariement(m_empreinteVue, m_nonce, m.alea);
            return DefinirLien(Lien::Appariement);
        }
        // The counter's beats while its operator decides.
        if (m.genre == Genre::Battement && !m_code.isEmpty())
            return;
        // The token is saved before it is used; if SauverAppariement raises Erreur, Lire drops the
        // link and the pairing is not kept.
        if (m.genre == Genre::Accepte && !m_code.isEmpty()) {
            Appariement appariement;
            appariement.empreinte = m_empreinteVue;
            appariement.poste = m_poste;
            appariement.jeton = m.alea;
            SauverAppariement(m_dossier, appariement);
            m_appariement = appariement;
            m_code.clear();
            m_nonce.clear();
            EnvoyerEtat();
            return DefinirLien(Lien::Connecte);
        }
        // Any other message while unpaired raises, and Lire turns that into Interrompre.
        throw ErreurProtocole(QStringLiteral("Message inattendu pendant l'appariement"));
    }

    // Changes go into a copy so that Appliquer can compare old and new state as a whole.
    EtatAgent etat = m_etat;
    switch (m.genre) {
    case Genre::Deverrouille:
        etat.verrouille = false;
        etat.debut = m.debut;
        etat.prix = m.prix;
        etat.profil = m.profil;
        break;
    case Genre::Verrouille:
        // Verrouille resets every field, the outage start included, to the locked defaults.
        etat = EtatAgent();
        break;
    case Genre::Coupure:
        etat.coupure = m.debut;
        break;
    case Genre::FinCoupure:
        etat.coupure = 0;
        break;
    // A paired counter's beat changes nothing; Lire has already restarted m_silence.
    case Genre::Battement:
        return;
    default:
        throw ErreurProtocole(QStringLiteral("Message inattendu du comptoir"));
    }
    // The counter answers: the next loss starts its back-off afresh.
    m_attente = m_reglages.attenteMin;
    DefinirLien(Lien::Connecte);
    Appliquer(etat);
}

// Emits etatChange only on a real change. For example, Deverrouille on a locked post flips
// verrouille, so Etat with verrouille false goes out at once; a price change alone waits for the
// next beat.
void LiaisonPoste::Appliquer(const EtatAgent &etat)
{
    if (etat == m_etat)
        return;
    const bool verrouillage = etat.verrouille != m_etat.verrouille;
    m_etat = etat;
    Q_EMIT etatChange();
    // The counter learns the new state at once, not at the next beat.
    if (verrouillage)
        EnvoyerEtat();
}

// The message is dropped silently when there is no socket, before encryption, or once more than 16
// frames (16 × 1028 bytes) wait to be written.
void LiaisonPoste::Envoyer(const Message &message)
{
    // A counter that stops reading is left by the silence delay; what waits
    // for it stays a few frames long.
    if (m_socket && m_socket->isEncrypted() &&
        m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() <= 16 * (4 + TailleMax))
        m_socket->write(Encoder(message));
}

void LiaisonPoste::EnvoyerEtat()
{
    // Called only when paired: every caller either checks m_appariement first or has just set it.
    Message etat;
    etat.genre = Genre::Etat;
    etat.poste = m_poste;
    etat.alea = m_appariement->jeton;
    etat.verrouille = m_etat.verrouille;
    Envoyer(etat);
}

// m_socket is cleared before abort so that any reentrant call finds no socket. deleteLater is used
// because this may run inside one of the socket's own signals.
void LiaisonPoste::Interrompre(Lien lien)
{
    if (m_socket) {
        QSslSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_battement.stop();
    m_silence.stop();
    // A pairing under way is over; its code with it.
    m_code.clear();
    m_nonce.clear();
    DefinirLien(lien);
    // An armed retry is not pushed back. With the default settings, successive waits are 250, 500,
    // 1000, 2000, 2000 ms until a command resets them.
    if (!m_reprise.isActive()) {
        m_reprise.start(m_attente);
        m_attente = std::min(2 * m_attente, m_reglages.attenteMax);
    }
}

void LiaisonPoste::Perdu()
{
    Interrompre(Lien::Deconnecte);
}

// Emits lienChange only when the shown link state actually changes.
void LiaisonPoste::DefinirLien(Lien lien)
{
    // A refused certificate stays shown while the attempts that follow fail.
    if (lien == Lien::Deconnecte && m_lien == Lien::CertificatRefuse)
        return;
    if (lien == m_lien)
        return;
    m_lien = lien;
    Q_EMIT lienChange();
}
