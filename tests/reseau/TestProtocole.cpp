/*
 * These tests cover the framed message protocol. `Encoder` turns a `Message` into a four-byte
 * big-endian length followed by a JSON body. `Decoder` reads a body back and throws
 * `ErreurProtocole` on anything outside the schema. `Decoupeur` collects bytes through `Ajouter`
 * and hands out whole messages through `Suivant`, giving nothing while a frame is incomplete and
 * throwing on a bad length or body. Data-driven rows check round trips for every genre, refused
 * bodies, length bounds, several frames in one buffer, and messages the encoder must not send.
 */
#include "reseau/Protocole.h"

#include <QTest>
#include <QtEndian>

using namespace protocole;

// Needed so `Message` can be a `QTest` column type for `addColumn<Message>` and `QFETCH`.
Q_DECLARE_METATYPE(protocole::Message)

namespace {

// Fills `TailleAlea` bytes with one value, so each row's random field is easy to recognise in its
// expected JSON.
QByteArray Alea(char octet)
{
    return QByteArray(TailleAlea, octet);
}

// `toHex` writes lowercase digits, two per byte; the "jeton majuscules" row relies on uppercase
// being refused.
QByteArray Hex(char octet)
{
    return Alea(octet).toHex();
}

// Only `genre` is set; every other field keeps the `Message` default, which some rows below expect
// to be refused.
Message Fait(Genre genre)
{
    Message m;
    m.genre = genre;
    return m;
}

// A frame around any body, for bodies the encoder would never write.
QByteArray Trame(const QByteArray &corps)
{
    // Example: the body `{"t":"battement"}` is 17 bytes, so the prefix is 00 00 00 11.
    QByteArray longueur(4, '\0');
    qToBigEndian(quint32(corps.size()), longueur.data());
    return longueur + corps;
}

} // namespace

class TestProtocole : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every kind goes through the encoder and the cutter unchanged, and the
    // body is the JSON the other side expects.
    void allerRetour_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QByteArray>("corps");

        Message demande = Fait(Genre::Demande);
        demande.poste = 7;
        demande.alea = Alea('\x01');
        // Bodies are compared byte for byte, so the keys must come out in this sorted order with
        // no spaces. The `alea` field is written as "engagement" here, "nonce" for defi and
        // ouverture, and "jeton" for accepte and etat.
        QTest::newRow("demande") << demande << "{\"engagement\":\"" + Hex('\x01') + "\",\"poste\":7,\"t\":\"demande\"}";
        Message defi = Fait(Genre::Defi);
        defi.alea = Alea('\xff');
        QTest::newRow("defi") << defi << "{\"nonce\":\"" + Hex('\xff') + "\",\"t\":\"defi\"}";
        Message ouverture = Fait(Genre::Ouverture);
        ouverture.alea = Alea('\x7f');
        QTest::newRow("ouverture") << ouverture << "{\"nonce\":\"" + Hex('\x7f') + "\",\"t\":\"ouverture\"}";
        Message accepte = Fait(Genre::Accepte);
        accepte.alea = Alea('\xa5');
        QTest::newRow("accepte") << accepte << "{\"jeton\":\"" + Hex('\xa5') + "\",\"t\":\"accepte\"}";
        Message etat = Fait(Genre::Etat);
        etat.poste = 18;
        etat.alea = Alea('\x10');
        etat.verrouille = false;
        QTest::newRow("etat") << etat
                              << "{\"jeton\":\"" + Hex('\x10') + "\",\"poste\":18,\"t\":\"etat\",\"verrouille\":false}";
        Message ouvre = Fait(Genre::Deverrouille);
        ouvre.debut = 1797500000123LL;
        ouvre.prix = {60, 50, 0};
        ouvre.profil = 2;
        QTest::newRow("deverrouille")
            << ouvre << QByteArray("{\"debut\":1797500000123,\"prix\":[60,50,0],\"profil\":2,\"t\":\"deverrouille\"}");
        QTest::newRow("verrouille") << Fait(Genre::Verrouille) << QByteArray("{\"t\":\"verrouille\"}");
        Message coupure = Fait(Genre::Coupure);
        // 946684800000 is the smallest `debut` accepted; the "debut avant 2000" row in
        // `refuse_data` shows one less being refused.
        coupure.debut = 946684800000LL;
        QTest::newRow("coupure") << coupure << QByteArray("{\"debut\":946684800000,\"t\":\"coupure\"}");
        QTest::newRow("fin-coupure") << Fait(Genre::FinCoupure) << QByteArray("{\"t\":\"fin-coupure\"}");
        QTest::newRow("battement") << Fait(Genre::Battement) << QByteArray("{\"t\":\"battement\"}");
    }
    void allerRetour()
    {
        QFETCH(Message, message);
        QFETCH(QByteArray, corps);
        const QByteArray trame = Encoder(message);
        QCOMPARE(trame, Trame(corps));
        QCOMPARE(Decoder(corps), message);

        // Given one byte at a time, the message comes out at the last one.
        Decoupeur decoupeur;
        // Every byte except the last must leave `Suivant` empty: a frame is never handed out
        // before its whole body has arrived.
        for (qsizetype i = 0; i + 1 < trame.size(); ++i) {
            decoupeur.Ajouter(trame.sliced(i, 1));
            QVERIFY(!decoupeur.Suivant());
        }
        decoupeur.Ajouter(trame.right(1));
        const std::optional<Message> lu = decoupeur.Suivant();
        QVERIFY(lu);
        QCOMPARE(*lu, message);
        // No bytes may stay buffered once the single frame has been read.
        QCOMPARE(decoupeur.EnAttente(), 0);
    }

    // Bodies outside the schema are refused.
    void refuse_data()
    {
        QTest::addColumn<QByteArray>("corps");
        const QByteArray h = Hex('\x01');
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("pas du JSON") << QByteArray("bonjour");
        QTest::newRow("tableau") << QByteArray("[1,2]");
        QTest::newRow("sans genre") << QByteArray("{}");
        QTest::newRow("genre inconnu") << QByteArray("{\"t\":\"ouvre-tout\"}");
        QTest::newRow("genre pas texte") << QByteArray("{\"t\":3}");
        QTest::newRow("clé en trop") << QByteArray("{\"t\":\"battement\",\"x\":1}");
        // This etat body lacks "verrouille", which the etat round trip above includes.
        QTest::newRow("clé manquante") << QByteArray("{\"t\":\"etat\",\"poste\":1,\"jeton\":\"" + h + "\"}");
        // Same key count as a valid etat body, but with "verrou" in place of "verrouille".
        QTest::newRow("clé remplacée") << QByteArray("{\"t\":\"etat\",\"poste\":1,\"jeton\":\"" + h +
                                                     "\",\"verrou\":true}");
        // Post numbers 0 and 100 are refused here, while 7 and 18 go through in
        // `allerRetour_data`.
        QTest::newRow("poste 0") << QByteArray("{\"t\":\"demande\",\"poste\":0,\"engagement\":\"" + h + "\"}");
        QTest::newRow("poste 100") << QByteArray("{\"t\":\"demande\",\"poste\":100,\"engagement\":\"" + h + "\"}");
        QTest::newRow("poste non entier")
            << QByteArray("{\"t\":\"demande\",\"poste\":1.5,\"engagement\":\"" + h + "\"}");
        QTest::newRow("poste en texte") << QByteArray("{\"t\":\"demande\",\"poste\":\"1\",\"engagement\":\"" + h +
                                                      "\"}");
        // The hex is cut to 62 characters, shorter than the encoder writes.
        QTest::newRow("jeton court") << QByteArray("{\"t\":\"accepte\",\"jeton\":\"" + h.left(62) + "\"}");
        QTest::newRow("jeton majuscules")
            << QByteArray("{\"t\":\"accepte\",\"jeton\":\"" + Hex('\xab').toUpper() + "\"}");
        // Correct length, but the last character is not a hex digit.
        QTest::newRow("jeton pas hexadécimal") << QByteArray("{\"t\":\"accepte\",\"jeton\":\"" + h.left(63) + "g\"}");
        QTest::newRow("verrouille en nombre")
            << QByteArray("{\"t\":\"etat\",\"poste\":1,\"jeton\":\"" + h + "\",\"verrouille\":1}");
        QTest::newRow("debut avant 2000") << QByteArray("{\"t\":\"coupure\",\"debut\":946684799999}");
        QTest::newRow("debut négatif") << QByteArray("{\"t\":\"coupure\",\"debut\":-1}");
        QTest::newRow("debut énorme") << QByteArray("{\"t\":\"coupure\",\"debut\":1e300}");
        QTest::newRow("prix à deux") << QByteArray(
            "{\"t\":\"deverrouille\",\"debut\":1797500000000,\"prix\":[1,2],\"profil\":0}");
        QTest::newRow("prix négatif") << QByteArray(
            "{\"t\":\"deverrouille\",\"debut\":1797500000000,\"prix\":[1,-2,3],\"profil\":0}");
        // 2147483648 is one more than the largest signed 32-bit value.
        QTest::newRow("prix au-delà de 32 bits")
            << QByteArray("{\"t\":\"deverrouille\",\"debut\":1797500000000,\"prix\":[1,2,2147483648],\"profil\":0}");
        QTest::newRow("profil 3") << QByteArray(
            "{\"t\":\"deverrouille\",\"debut\":1797500000000,\"prix\":[1,2,3],\"profil\":3}");
        // The valid body padded with `TailleMax` spaces exceeds the bound by its own 17 bytes.
        QTest::newRow("trop long") << QByteArray("{\"t\":\"battement\"}") + QByteArray(TailleMax, ' ');
    }
    void refuse()
    {
        QFETCH(QByteArray, corps);
        // Each body must be refused both by a direct decode and when framed and given to the
        // cutter.
        QVERIFY_THROWS_EXCEPTION(ErreurProtocole, Decoder(corps));
        Decoupeur decoupeur;
        decoupeur.Ajouter(Trame(corps));
        QVERIFY_THROWS_EXCEPTION(ErreurProtocole, decoupeur.Suivant());
    }

    // A length over the bound is refused from its four bytes, before any body
    // is waited for; a zero length is refused too.
    void longueurs()
    {
        // 0, one past the bound, and the largest 32-bit value must each throw from the header
        // alone, with no body added.
        for (const quint32 longueur : {quint32(0), quint32(TailleMax + 1), quint32(0xffffffffu)}) {
            QByteArray entete(4, '\0');
            qToBigEndian(longueur, entete.data());
            Decoupeur decoupeur;
            decoupeur.Ajouter(entete);
            QVERIFY_THROWS_EXCEPTION(ErreurProtocole, decoupeur.Suivant());
        }
        // The bound itself is a valid length: the cutter waits for the body.
        QByteArray entete(4, '\0');
        qToBigEndian(quint32(TailleMax), entete.data());
        Decoupeur decoupeur;
        decoupeur.Ajouter(entete);
        QVERIFY(!decoupeur.Suivant());
    }

    // Several frames in one read come out in order; a bad one after good ones
    // stops the stream there.
    void suite()
    {
        Message coupure = Fait(Genre::Coupure);
        coupure.debut = 1797500000000LL;
        Decoupeur decoupeur;
        // The third frame has an unknown genre; the verrouille frame after it is never reached.
        decoupeur.Ajouter(Encoder(Fait(Genre::Battement)) + Encoder(coupure) + Trame("{\"t\":\"?\"}") +
                          Encoder(Fait(Genre::Verrouille)));
        QCOMPARE(decoupeur.Suivant(), Fait(Genre::Battement));
        QCOMPARE(decoupeur.Suivant(), coupure);
        QVERIFY_THROWS_EXCEPTION(ErreurProtocole, decoupeur.Suivant());
    }

    // What the encoder would send outside the schema is refused at once.
    void encodageRefuse_data()
    {
        QTest::addColumn<Message>("message");
        Message demande = Fait(Genre::Demande);
        demande.poste = 0;
        demande.alea = Alea('\x01');
        QTest::newRow("poste 0") << demande;
        Message accepte = Fait(Genre::Accepte);
        // A 31-byte value, shorter than what `Alea` builds.
        accepte.alea = QByteArray(31, 'x');
        QTest::newRow("jeton court") << accepte;
        Message ouvre = Fait(Genre::Deverrouille);
        ouvre.debut = 1797500000000LL;
        ouvre.prix = {1, -1, 1};
        QTest::newRow("prix négatif") << ouvre;
        Message coupure = Fait(Genre::Coupure);
        // `debut` is left at its default, which the encoder must refuse for a coupure.
        QTest::newRow("coupure sans début") << coupure;
    }
    void encodageRefuse()
    {
        QFETCH(Message, message);
        QVERIFY_THROWS_EXCEPTION(ErreurProtocole, Encoder(message));
    }
};

// Runs the tests without a GUI application. The moc include is needed because the `Q_OBJECT` class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProtocole)
#include "TestProtocole.moc"
