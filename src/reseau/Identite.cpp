/*
 * Creates, stores and loads the counter's TLS identity, a P-256 key with a self-signed
 * certificate, and builds the TLS configurations of the counter and of an agent. OpenSSL objects
 * are held in unique_ptr with their free functions, so each throw from Verifier still releases
 * them. ChargerOuCreerIdentite creates both files when neither exists and refuses when only one
 * does. Otherwise it reads both and requires that the key match the certificate.
 */
#include "Identite.h"

#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// A deleter type that calls the given OpenSSL free function, so each alias below needs no custom
// deleter object.
template <typename T, void (*Liberer)(T *)> struct Liberateur
{
    void operator()(T *p) const { Liberer(p); }
};
using Cle = std::unique_ptr<EVP_PKEY, Liberateur<EVP_PKEY, EVP_PKEY_free>>;
using Certificat = std::unique_ptr<X509, Liberateur<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Liberateur<BIO, BIO_free_all>>;
using Grand = std::unique_ptr<BIGNUM, Liberateur<BIGNUM, BN_free>>;

[[noreturn]] void EchecCrypto(const char *etape)
{
    throw Erreur(QStringLiteral("Échec de la création de l'identité du comptoir (%1)").arg(QLatin1String(etape)));
}

void Verifier(bool reussi, const char *etape)
{
    if (!reussi)
        EchecCrypto(etape);
}

QByteArray Contenu(BIO *bio)
{
    char *donnees = nullptr;
    // The returned length and pointer refer to the BIO's own memory; QByteArray copies them before
    // the BIO is freed.
    const long taille = BIO_get_mem_data(bio, &donnees);
    Verifier(taille > 0 && donnees, "PEM");
    return QByteArray(donnees, qsizetype(taille));
}

// A key file is never encrypted: no pass phrase is asked for.
int SansPhrase(char *, int, int, void *)
{
    // Returning 0 supplies no pass phrase, so an encrypted key fails to load instead of prompting.
    return 0;
}

// Whether the key is the certificate's own.
bool VontEnsemble(const QByteArray &pemCle, const QByteArray &pemCert)
{
    // These memory BIOs read the QByteArray buffers in place; both arrays outlive them within this
    // function.
    const Bio bioCle(BIO_new_mem_buf(pemCle.constData(), int(pemCle.size())));
    const Bio bioCert(BIO_new_mem_buf(pemCert.constData(), int(pemCert.size())));
    if (!bioCle || !bioCert)
        return false;
    const Cle cle(PEM_read_bio_PrivateKey(bioCle.get(), nullptr, SansPhrase, nullptr));
    const Certificat x509(PEM_read_bio_X509(bioCert.get(), nullptr, SansPhrase, nullptr));
    // X509_check_private_key returns 1 only when the key matches the certificate's public key.
    return cle && x509 && X509_check_private_key(x509.get(), cle.get()) == 1;
}

// A certificate and a key are small: a file far longer is not one.
constexpr qint64 TailleMaxPem = 64 * 1024;

QByteArray Lire(const QString &nom)
{
    QFile fichier(nom);
    if (!fichier.open(QIODevice::ReadOnly))
        throw Erreur(QStringLiteral("Lecture impossible de %1").arg(nom));
    // Reading one byte past the limit is enough to detect a longer file without loading it all.
    const QByteArray octets = fichier.read(TailleMaxPem + 1);
    if (octets.size() > TailleMaxPem)
        throw Erreur(QStringLiteral("%1 est trop long").arg(nom));
    return octets;
}

void Ecrire(const QString &nom, const QByteArray &octets)
{
    EcrivainTexte ecrivain(nom);
    ecrivain.RendrePrive();
    ecrivain.EcrireOctets(octets);
    ecrivain.Valider();
}

QString Dans(const QString &dossier, const char *nom)
{
    return dossier.isEmpty() ? QLatin1String(nom) : QDir(dossier).filePath(QLatin1String(nom));
}

} // namespace

QString FichierCle(const QString &dossier)
{
    return Dans(dossier, "comptoir-cle.pem");
}

QString FichierCertificat(const QString &dossier)
{
    return Dans(dossier, "comptoir-certificat.pem");
}

Identite NouvelleIdentite()
{
    const Cle cle(EVP_EC_gen("P-256"));
    Verifier(cle != nullptr, "clé");

    const Certificat x509(X509_new());
    Verifier(x509 != nullptr, "certificat");
    // The value 2 denotes an X.509 version 3 certificate.
    Verifier(X509_set_version(x509.get(), 2) == 1, "version");
    const Grand serie(BN_new());
    // The serial number is 127 random bits, which keeps it below 2^127.
    Verifier(serie && BN_rand(serie.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "numéro de série");
    Verifier(BN_to_ASN1_INTEGER(serie.get(), X509_get_serialNumber(x509.get())) != nullptr, "numéro de série");
    // Valid from an hour ago (clocks differ a little) for twenty years.
    Verifier(X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600) != nullptr, "dates");
    // The period counts 365-day years, so leap days are left out.
    Verifier(X509_gmtime_adj(X509_getm_notAfter(x509.get()), 20L * 365 * 24 * 3600) != nullptr, "dates");
    Verifier(X509_set_pubkey(x509.get(), cle.get()) == 1, "clé publique");
    X509_NAME *nom = X509_get_subject_name(x509.get());
    Verifier(X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_UTF8,
                                        reinterpret_cast<const unsigned char *>("Tavelis comptoir"), -1, -1, 0) == 1,
             "nom");
    // Issuer and subject are the same name, and the certificate is signed with its own key: it is
    // self-signed.
    Verifier(X509_set_issuer_name(x509.get(), nom) == 1, "nom");
    Verifier(X509_sign(x509.get(), cle.get(), EVP_sha256()) > 0, "signature");

    // The key's text goes through secure memory.
    const Bio bioCle(BIO_new(BIO_s_secmem()));
    Verifier(bioCle && PEM_write_bio_PrivateKey(bioCle.get(), cle.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
             "PEM");
    const Bio bioCert(BIO_new(BIO_s_mem()));
    Verifier(bioCert && PEM_write_bio_X509(bioCert.get(), x509.get()) == 1, "PEM");

    Identite identite;
    identite.cle = QSslKey(Contenu(bioCle.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    identite.certificat = QSslCertificate(Contenu(bioCert.get()), QSsl::Pem);
    // The PEM text must also parse in Qt, or creation fails at the step "Qt".
    Verifier(!identite.cle.isNull() && !identite.certificat.isNull(), "Qt");
    return identite;
}

Identite ChargerOuCreerIdentite(const QString &dossier)
{
    const QString nomCle = FichierCle(dossier);
    const QString nomCert = FichierCertificat(dossier);
    const bool cle = FichierExiste(nomCle);
    const bool cert = FichierExiste(nomCert);
    if (!cle && !cert) {
        Identite identite = NouvelleIdentite();
        // The certificate last: a key alone is refused at the next start
        // rather than paired with another certificate.
        Ecrire(nomCle, identite.cle.toPem());
        Ecrire(nomCert, identite.certificat.toPem());
        return identite;
    }
    // Exactly one file exists; the message names the missing one.
    if (!cle || !cert)
        throw Erreur(QStringLiteral("Identité du comptoir incomplète : %1 manque").arg(cle ? nomCert : nomCle));
    const QByteArray pemCle = Lire(nomCle);
    const QByteArray pemCert = Lire(nomCert);
    Identite identite;
    identite.cle = QSslKey(pemCle, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    identite.certificat = QSslCertificate(pemCert, QSsl::Pem);
    // Each PEM must parse, and VontEnsemble must confirm the pair, so a key from another identity
    // is refused.
    if (identite.cle.isNull() || identite.certificat.isNull() || !VontEnsemble(pemCle, pemCert))
        throw Erreur(QStringLiteral("Identité du comptoir illisible dans %1")
                         .arg(dossier.isEmpty() ? QStringLiteral(".") : dossier));
    return identite;
}

QByteArray EmpreinteCertificat(const QSslCertificate &certificat)
{
    // The SHA-256 digest given to CodeAppariement and kept by an agent as its empreinte.
    return certificat.digest(QCryptographicHash::Sha256);
}

QSslConfiguration ConfigurationComptoir(const Identite &identite)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    configuration.setLocalCertificate(identite.certificat);
    configuration.setPrivateKey(identite.cle);
    // The counter asks no certificate of agents.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QSslConfiguration ConfigurationPoste()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_3OrLater);
    // QueryPeer asks for the counter's certificate without failing on its verification, so a
    // self-signed certificate does not end the handshake.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    return configuration;
}
