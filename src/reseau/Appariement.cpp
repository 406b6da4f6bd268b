/*
 * Implements the pairing primitives and the two files that keep their result: the counter's token
 * register and the agent's pairing file. Both files are read through Lignes, which caps the number
 * of lines, and written through Ecrire, which makes the file private before validating it. Every
 * field read back is checked, and any bad line raises Erreur. RegistreJetons holds only a SHA-256
 * per post and rewrites its whole file on each new token.
 */
#include "Appariement.h"

#include "Protocole.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QCryptographicHash>
#include <QDir>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

QByteArray Sha256(const QByteArray &octets)
{
    return QCryptographicHash::hash(octets, QCryptographicHash::Sha256);
}

bool Egaux(const QByteArray &a, const QByteArray &b)
{
    // CRYPTO_memcmp takes a time that does not depend on where the bytes differ; the sizes are
    // compared first because it needs equal lengths.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

// 64 lowercase hexadecimal digits, or nothing.
std::optional<QByteArray> DepuisHex(const QString &texte)
{
    if (texte.size() != 2 * protocole::TailleAlea)
        return std::nullopt;
    for (const QChar c : texte) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    // The digits were all checked first, so fromHex never decodes partially and always yields
    // TailleAlea bytes.
    return QByteArray::fromHex(texte.toLatin1());
}

// Lines of a small file of ours; the readers below check every field.
QStringList Lignes(const QString &nom, int max)
{
    LecteurTexte lecteur(nom);
    QStringList lignes;
    while (!lecteur.Fin()) {
        // A file with more than `max` lines raises instead of being read on.
        if (lignes.size() >= max)
            throw Erreur(QStringLiteral("%1 est mal formé").arg(nom));
        lignes << lecteur.LireLigne(200);
    }
    lecteur.Fermer();
    return lignes;
}

void Ecrire(const QString &nom, const QStringList &lignes)
{
    EcrivainTexte ecrivain(nom);
    ecrivain.RendrePrive();
    for (const QString &ligne : lignes)
        ecrivain.EcrireLigne(ligne);
    ecrivain.Valider();
}

QString Dans(const QString &dossier, const char *nom)
{
    // An empty folder gives the bare name, which is relative to the working folder.
    return dossier.isEmpty() ? QLatin1String(nom) : QDir(dossier).filePath(QLatin1String(nom));
}

int Poste(const QString &texte)
{
    bool bon = false;
    const int poste = texte.toInt(&bon);
    // Same canonical test as LireNumeroPoste: "03" gives 0, and 0 marks an invalid post.
    return bon && poste >= 1 && poste <= protocole::PosteMax && texte == QString::number(poste) ? poste : 0;
}

} // namespace

QByteArray Aleatoire(qsizetype taille)
{
    QByteArray octets(taille, '\0');
    // RAND_bytes returns 1 only on success; any other result raises.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(octets.data()), int(taille)) != 1)
        throw Erreur(QStringLiteral("Le générateur aléatoire a échoué"));
    return octets;
}

QByteArray Engagement(const QByteArray &nonce)
{
    // The "tavelis-engagement" prefix keeps this digest distinct from the code's digest, which
    // uses "tavelis-code".
    return Sha256("tavelis-engagement" + nonce);
}

bool EngagementTenu(const QByteArray &engagement, const QByteArray &nonce)
{
    return Egaux(Engagement(nonce), engagement);
}

QString CodeAppariement(const QByteArray &empreinteCertificat, const QByteArray &nonceAgent,
                        const QByteArray &nonceComptoir)
{
    // The first eight bytes are read big-endian into n. For example, n % 1000000 = 42917 is padded
    // to "042917".
    const QByteArray h = Sha256("tavelis-code" + empreinteCertificat + nonceAgent + nonceComptoir);
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = (n << 8) | quint8(h.at(i));
    return QStringLiteral("%1").arg(n % 1000000u, 6, 10, QLatin1Char('0'));
}

// --------------------------------------------------------- RegistreJetons

RegistreJetons::RegistreJetons(QString dossier)
    : m_fichier(Dans(dossier, "postes-jetons"))
{
    if (!FichierExiste(m_fichier))
        return;
    // There is at most one line per post, so at most PosteMax lines.
    for (const QString &ligne : Lignes(m_fichier, protocole::PosteMax)) {
        const QStringList champs = ligne.split(u' ');
        const int poste = champs.size() == 2 ? Poste(champs[0]) : 0;
        const std::optional<QByteArray> empreinte = champs.size() == 2 ? DepuisHex(champs[1]) : std::nullopt;
        // A duplicate post is refused, as is a line without exactly two fields.
        if (poste == 0 || !empreinte || m_empreintes.count(poste))
            throw Erreur(QStringLiteral("%1 est mal formé").arg(m_fichier));
        m_empreintes[poste] = *empreinte;
    }
}

QByteArray RegistreJetons::Attribuer(int poste)
{
    const QByteArray jeton = Aleatoire(protocole::TailleAlea);
    // The previous digest is kept so that a failed save restores the register to its state before
    // the call.
    const QByteArray ancienne = m_empreintes.count(poste) ? m_empreintes[poste] : QByteArray();
    m_empreintes[poste] = Sha256(jeton);
    try {
        Sauver();
    } catch (...) {
        if (ancienne.isEmpty())
            m_empreintes.erase(poste);
        else
            m_empreintes[poste] = ancienne;
        throw;
    }
    return jeton;
}

bool RegistreJetons::Valide(int poste, const QByteArray &jeton) const
{
    const auto trouve = m_empreintes.find(poste);
    // Only digests are stored, so the token received is hashed before the comparison.
    return trouve != m_empreintes.end() && Egaux(trouve->second, Sha256(jeton));
}

void RegistreJetons::Sauver() const
{
    QStringList lignes;
    // std::map iterates by ascending post, so the file's lines come out sorted.
    for (const auto &[poste, empreinte] : m_empreintes)
        lignes << QString::number(poste) + u' ' + QString::fromLatin1(empreinte.toHex());
    Ecrire(m_fichier, lignes);
}

// --------------------------------------------------------- Appariement

QString FichierAppariement(const QString &dossier)
{
    return Dans(dossier, "appariement");
}

std::optional<Appariement> ChargerAppariement(const QString &dossier)
{
    const QString nom = FichierAppariement(dossier);
    if (!FichierExiste(nom))
        return std::nullopt;
    // Exactly three lines are expected: digest, post and token, in the order SauverAppariement
    // writes them.
    const QStringList lignes = Lignes(nom, 3);
    Appariement appariement;
    const std::optional<QByteArray> empreinte = lignes.size() == 3 ? DepuisHex(lignes[0]) : std::nullopt;
    const std::optional<QByteArray> jeton = lignes.size() == 3 ? DepuisHex(lignes[2]) : std::nullopt;
    appariement.poste = lignes.size() == 3 ? Poste(lignes[1]) : 0;
    if (!empreinte || !jeton || appariement.poste == 0)
        throw Erreur(QStringLiteral("%1 est mal formé").arg(nom));
    appariement.empreinte = *empreinte;
    appariement.jeton = *jeton;
    return appariement;
}

void SauverAppariement(const QString &dossier, const Appariement &appariement)
{
    Ecrire(FichierAppariement(dossier),
           {QString::fromLatin1(appariement.empreinte.toHex()), QString::number(appariement.poste),
            QString::fromLatin1(appariement.jeton.toHex())});
}
