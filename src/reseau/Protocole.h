#pragma once

#include "runtime/Erreur.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <optional>

// What the counter and the workstation agents say to each other over TLS.
// A frame is a 4-byte big-endian length followed by that many bytes of a JSON
// object; each kind of message has a fixed set of keys with a type and a range
// each. Anything else (too long, empty, not JSON, an unknown kind, a missing,
// extra or out-of-range key) raises ErreurProtocole, and the caller closes
// the connection.

namespace protocole {

// The largest frame body; the longest message is far below.
constexpr qsizetype TailleMax = 1024;
// Random values (tokens, nonces) and SHA-256 digests travel as 64 lowercase
// hexadecimal digits.
constexpr qsizetype TailleAlea = 32;
constexpr int PosteMax = 99;

enum class Genre {
    Demande,      // agent: pairing request for a post, with the digest of its nonce
    Defi,         // counter: its nonce
    Ouverture,    // agent: the nonce behind its digest
    Accepte,      // counter: pairing accepted, the post's token
    Etat,         // agent: its post, its token and whether it is locked
    Deverrouille, // counter: a session runs since `debut`, with the prices and profile
    Verrouille,   // counter: no session
    Coupure,      // counter: an outage runs since `debut`
    FinCoupure,   // counter: the outage is over
    Battement,    // either side: still here
};

struct Message
{
    Genre genre = Genre::Battement;
    int poste = 0;          // Demande, Etat: 1..PosteMax
    QByteArray alea;        // Demande (digest), Defi, Ouverture (nonce), Accepte, Etat (token): TailleAlea bytes
    bool verrouille = true; // Etat
    qint64 debut = 0;       // Deverrouille, Coupure: milliseconds since the epoch, UTC
    std::array<std::int32_t, 3> prix = {}; // Deverrouille: hourly prices, simple, subscriber, privileged
    int profil = 0;                        // Deverrouille: 0 simple, 1 subscriber, 2 privileged

    bool operator==(const Message &) const = default;
};

class ErreurProtocole : public Erreur
{
public:
    using Erreur::Erreur;
};

// The frame of a message, its length in front. A message outside its schema
// (a bad post number, a token of the wrong size) raises ErreurProtocole, so
// that nothing sent can be refused by the other side.
QByteArray Encoder(const Message &message);
// The message in one frame body (without its length). Raises ErreurProtocole.
Message Decoder(QByteArrayView corps);

// Cuts a byte stream into messages. Ajouter keeps the bytes; Suivant gives the
// next whole message, nothing when more bytes are needed, and raises
// ErreurProtocole at the first bad frame (a length over TailleMax is refused
// before its body arrives). After an error the stream is unusable.
class Decoupeur
{
public:
    void Ajouter(QByteArrayView octets);
    std::optional<Message> Suivant();
    qsizetype EnAttente() const { return m_tampon.size(); }

private:
    QByteArray m_tampon;
};

} // namespace protocole
