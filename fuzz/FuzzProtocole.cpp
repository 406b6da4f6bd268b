// The frames of the link between the counter and the workstations: the
// input is a byte stream as a socket gives it, cut by the Decoupeur. Every
// message it lets through encodes back to the same frame, and a refused
// stream raises only ErreurProtocole. The input is fed in two pieces split at
// a place chosen from its bytes, as reads from a socket come.

#include "FuzzCommun.h"

#include "reseau/Protocole.h"

using namespace protocole;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    const qsizetype coupe = taille == 0 ? 0 : qsizetype(fuzz::Empreinte(data, taille) % (taille + 1));

    Decoupeur decoupeur;
    for (const QByteArrayView morceau : {QByteArrayView(octets).first(coupe), QByteArrayView(octets).sliced(coupe)}) {
        decoupeur.Ajouter(morceau);
        for (;;) {
            std::optional<Message> message;
            try {
                message = decoupeur.Suivant();
            } catch (const ErreurProtocole &) {
                return 0;
            }
            if (!message)
                break;
            // What the cutter lets through is within the schema: it encodes,
            // and decodes back to the same message.
            QByteArray trame;
            try {
                trame = Encoder(*message);
            } catch (const ErreurProtocole &e) {
                fuzz::Echec("accepted message not encodable", e.message());
            }
            FUZZ_VERIFIER(trame.size() <= 4 + TailleMax, QString::number(trame.size()));
            FUZZ_VERIFIER(Decoder(QByteArrayView(trame).sliced(4)) == *message, QStringLiteral("round trip"));
        }
        // What is still waiting is a frame's beginning: never past the bound.
        FUZZ_VERIFIER(decoupeur.EnAttente() < 4 + TailleMax, QString::number(decoupeur.EnAttente()));
    }
    return 0;
}
