/*
 * Turns Message values into length-prefixed JSON frames and back, with one schema table driving
 * both directions. Encoder checks a message with Verifier, writes "t" and the schema's keys in
 * table order, and puts the 4-byte big-endian body length in front. Decoder parses one body, finds
 * the schema from "t", demands exactly that schema's keys and reads each one with the same bounds
 * Verifier enforces. Decoupeur buffers stream bytes and hands each complete body to Decoder. Every
 * violation throws ErreurProtocole through Refuser.
 */
#include "Protocole.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace protocole {

namespace {

// The keys of each kind, besides "t"; the order is the one written.
struct Schema
{
    Genre genre;
    const char *nom;
    // The number of keys here sets the object size Decoder demands: that count plus one for "t".
    std::initializer_list<const char *> cles;
};

const std::array<Schema, 10> &Schemas()
{
    // One entry per Genre; SchemaDe and Decoder search it linearly, and "t" names are matched
    // exactly.
    static const std::array<Schema, 10> schemas = {{
        {Genre::Demande, "demande", {"poste", "engagement"}},
        {Genre::Defi, "defi", {"nonce"}},
        {Genre::Ouverture, "ouverture", {"nonce"}},
        {Genre::Accepte, "accepte", {"jeton"}},
        {Genre::Etat, "etat", {"poste", "jeton", "verrouille"}},
        {Genre::Deverrouille, "deverrouille", {"debut", "prix", "profil"}},
        {Genre::Verrouille, "verrouille", {}},
        {Genre::Coupure, "coupure", {"debut"}},
        {Genre::FinCoupure, "fin-coupure", {}},
        {Genre::Battement, "battement", {}},
    }};
    return schemas;
}

const Schema &SchemaDe(Genre genre)
{
    for (const Schema &s : Schemas()) {
        if (s.genre == genre)
            return s;
    }
    // Reached only for a Genre value outside the table, such as one cast from an integer.
    throw ErreurProtocole(QStringLiteral("Genre de message inconnu"));
}

// The key that carries the random value of a kind, if any.
const char *CleAlea(Genre genre)
{
    // The names returned must match those in the schemas. Any schema key other than poste,
    // verrouille, debut, profil or prix is read and written as the random value.
    switch (genre) {
    case Genre::Demande:
        return "engagement";
    case Genre::Defi:
    case Genre::Ouverture:
        return "nonce";
    case Genre::Accepte:
    case Genre::Etat:
        return "jeton";
    default:
        return nullptr;
    }
}

// Being noreturn lets every check below use it as a guard without an else branch.
[[noreturn]] void Refuser(const QString &raison)
{
    throw ErreurProtocole(QStringLiteral("Message refusé : ") + raison);
}

// JSON numbers are doubles: an integer is accepted only when it is one
// exactly and within the bounds.
qint64 Entier(const QJsonValue &valeur, qint64 min, qint64 max, const char *cle)
{
    // For example, 3.0 gives 3, while 3.5, NaN, infinity or 1e20 are refused. Every bound used
    // here lies well below 2^53, so the double comparisons are exact.
    if (!valeur.isDouble())
        Refuser(QStringLiteral("%1 n'est pas un nombre").arg(QLatin1String(cle)));
    const double d = valeur.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max))
        Refuser(QStringLiteral("%1 hors limites").arg(QLatin1String(cle)));
    return static_cast<qint64>(d);
}

QByteArray Alea(const QJsonValue &valeur, const char *cle)
{
    const QString texte = valeur.toString();
    // Exactly 64 characters, lowercase only: "A" is refused even though fromHex would read it, so
    // each value has one spelling. The decoded result is always 32 bytes.
    bool bon = valeur.isString() && texte.size() == 2 * TailleAlea;
    for (qsizetype i = 0; bon && i < texte.size(); ++i) {
        const char16_t c = texte.at(i).unicode();
        bon = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    }
    if (!bon)
        Refuser(QStringLiteral("%1 mal formé").arg(QLatin1String(cle)));
    return QByteArray::fromHex(texte.toLatin1());
}

// Bounds shared by both directions; the start of a session or an outage is
// a date between 2000 and 2200.
constexpr qint64 DebutMin = 946684800000LL;
constexpr qint64 DebutMax = 7258118400000LL;

// Applies Decoder's bounds before sending, so an encoded message always decodes. Only fields the
// kind writes are checked: a Verrouille with poste 0 passes because poste is never written for it.
void Verifier(const Message &m)
{
    const Schema &schema = SchemaDe(m.genre);
    for (const char *cle : schema.cles) {
        const QLatin1String nom(cle);
        if (nom == QLatin1String("poste") && (m.poste < 1 || m.poste > PosteMax))
            Refuser(QStringLiteral("poste hors limites"));
        if ((nom == QLatin1String("debut")) && (m.debut < DebutMin || m.debut > DebutMax))
            Refuser(QStringLiteral("debut hors limites"));
        if (nom == QLatin1String("profil") && (m.profil < 0 || m.profil > 2))
            Refuser(QStringLiteral("profil hors limites"));
        if (nom == QLatin1String("prix")) {
            for (const std::int32_t p : m.prix) {
                if (p < 0)
                    Refuser(QStringLiteral("prix hors limites"));
            }
        }
    }
    // Demande, Defi, Ouverture, Accepte and Etat need exactly TailleAlea bytes, so their hex is
    // always 64 characters.
    if (CleAlea(m.genre) && m.alea.size() != TailleAlea)
        Refuser(QStringLiteral("%1 mal formé").arg(QLatin1String(CleAlea(m.genre))));
}

} // namespace

QByteArray Encoder(const Message &m)
{
    Verifier(m);
    // Keys are written in table order; "t" comes first.
    const Schema &schema = SchemaDe(m.genre);
    QJsonObject objet;
    objet.insert(QStringLiteral("t"), QLatin1String(schema.nom));
    for (const char *cle : schema.cles) {
        const QString nom = QLatin1String(cle);
        if (nom == QLatin1String("poste"))
            objet.insert(nom, m.poste);
        else if (nom == QLatin1String("verrouille"))
            objet.insert(nom, m.verrouille);
        else if (nom == QLatin1String("debut"))
            objet.insert(nom, double(m.debut));
        else if (nom == QLatin1String("profil"))
            objet.insert(nom, m.profil);
        else if (nom == QLatin1String("prix"))
            objet.insert(nom, QJsonArray{m.prix[0], m.prix[1], m.prix[2]});
        else
            objet.insert(nom, QString::fromLatin1(m.alea.toHex()));
    }
    // The size limit applies to the compact body, which Verifier's bounds keep far below TailleMax
    // in practice.
    const QByteArray corps = QJsonDocument(objet).toJson(QJsonDocument::Compact);
    if (corps.size() > TailleMax)
        Refuser(QStringLiteral("message trop long"));
    QByteArray trame(4, '\0');
    // For example, a 40-byte body gets the prefix 00 00 00 28.
    qToBigEndian(static_cast<quint32>(corps.size()), trame.data());
    return trame + corps;
}

Message Decoder(QByteArrayView corps)
{
    // Empty or oversized bodies are refused before any parsing.
    if (corps.isEmpty() || corps.size() > TailleMax)
        Refuser(QStringLiteral("taille %1").arg(corps.size()));
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(corps.toByteArray(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        Refuser(QStringLiteral("pas un objet JSON"));
    const QJsonObject objet = document.object();
    const QJsonValue t = objet.value(QStringLiteral("t"));
    // A "t" that is missing, not a string or unknown leaves schema null.
    const Schema *schema = nullptr;
    for (const Schema &s : Schemas()) {
        if (t.isString() && t.toString() == QLatin1String(s.nom))
            schema = &s;
    }
    if (!schema)
        Refuser(QStringLiteral("genre inconnu"));
    // Exactly the schema's keys (a key given twice counts once: the object
    // keeps one value).
    if (objet.size() != qsizetype(schema->cles.size()) + 1)
        Refuser(QStringLiteral("clés en trop ou manquantes"));

    Message m;
    m.genre = schema->genre;
    for (const char *cle : schema->cles) {
        const QString nom = QLatin1String(cle);
        // The size check alone would let a wrong key stand in for a missing one; this check
        // catches that case.
        if (!objet.contains(nom))
            Refuser(QStringLiteral("%1 manquant").arg(nom));
        const QJsonValue v = objet.value(nom);
        if (nom == QLatin1String("poste")) {
            m.poste = int(Entier(v, 1, PosteMax, cle));
        } else if (nom == QLatin1String("verrouille")) {
            if (!v.isBool())
                Refuser(QStringLiteral("verrouille n'est pas un booléen"));
            m.verrouille = v.toBool();
        } else if (nom == QLatin1String("debut")) {
            m.debut = Entier(v, DebutMin, DebutMax, cle);
        } else if (nom == QLatin1String("profil")) {
            m.profil = int(Entier(v, 0, 2, cle));
        } else if (nom == QLatin1String("prix")) {
            // toArray on a non-array gives an empty array, so isArray is tested as well.
            const QJsonArray tableau = v.toArray();
            if (!v.isArray() || tableau.size() != 3)
                Refuser(QStringLiteral("prix mal formé"));
            // Each price must be an integer from 0 to INT32_MAX.
            for (qsizetype i = 0; i < 3; ++i)
                m.prix[std::size_t(i)] =
                    std::int32_t(Entier(tableau.at(i), 0, std::numeric_limits<std::int32_t>::max(), cle));
        } else {
            m.alea = Alea(v, cle);
        }
    }
    return m;
}

void Decoupeur::Ajouter(QByteArrayView octets)
{
    m_tampon.append(octets);
}

// For example, a header of 00 00 00 64 followed by 100 bytes yields one message, while only 50
// body bytes yield nothing and leave the buffer untouched. A zero or oversized length raises at
// once.
std::optional<Message> Decoupeur::Suivant()
{
    if (m_tampon.size() < 4)
        return std::nullopt;
    const quint32 taille = qFromBigEndian<quint32>(m_tampon.constData());
    if (taille == 0 || taille > quint32(TailleMax))
        Refuser(QStringLiteral("taille de trame %1").arg(taille));
    if (m_tampon.size() < 4 + qsizetype(taille))
        return std::nullopt;
    const QByteArray corps = m_tampon.mid(4, qsizetype(taille));
    // The frame leaves the buffer before decoding, so the next call starts at the following
    // header.
    m_tampon.remove(0, 4 + qsizetype(taille));
    return Decoder(corps);
}

} // namespace protocole
