#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// Pairing a workstation agent with the counter, as numeric comparison: the
// agent commits to its nonce (sends its digest), the counter answers with its
// own nonce, the agent then opens its commitment. Each side derives a 6-digit
// code from the counter's certificate digest as it sees it and the two
// nonces; a man in the middle presents another certificate to the agent, so
// the two codes differ, and since each nonce is fixed before the other side's
// is known, no side can choose the code. The operator compares the codes and
// accepts; the counter then sends the post's token.

// Random bytes from OpenSSL's generator; raises Erreur when it fails.
QByteArray Aleatoire(qsizetype taille);

// The digest an agent sends for its nonce.
QByteArray Engagement(const QByteArray &nonce);
// Whether `nonce` is the one behind `engagement`.
bool EngagementTenu(const QByteArray &engagement, const QByteArray &nonce);

// The six digits both sides show.
QString CodeAppariement(const QByteArray &empreinteCertificat, const QByteArray &nonceAgent,
                        const QByteArray &nonceComptoir);

// The counter's record of the tokens it gave: per post, only the token's
// SHA-256 digest, in the file "postes-jetons" of its working folder (mode
// 0600), one line "N digest" per post.
class RegistreJetons
{
public:
    // Reads the file in `dossier` (empty: the working folder) if there is
    // one; a malformed file raises Erreur.
    explicit RegistreJetons(QString dossier = QString());

    // A new token for the post, replacing its previous one, saved before it
    // is returned.
    QByteArray Attribuer(int poste);
    bool Valide(int poste, const QByteArray &jeton) const;
    // Whether an agent was ever paired with the post.
    bool Connu(int poste) const { return m_empreintes.count(poste) > 0; }

private:
    void Sauver() const;

    QString m_fichier;
    std::map<int, QByteArray> m_empreintes;
};

// What a paired agent keeps in its folder, file "appariement" (mode 0600):
// the counter's certificate digest, the post number and the token.
struct Appariement
{
    QByteArray empreinte;
    int poste = 0;
    QByteArray jeton;
};

QString FichierAppariement(const QString &dossier);
// Nothing when the agent is not paired; a malformed file raises Erreur.
std::optional<Appariement> ChargerAppariement(const QString &dossier);
void SauverAppariement(const QString &dossier, const Appariement &appariement);
