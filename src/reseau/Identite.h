#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// The counter's TLS identity: a private key and a self-signed certificate,
// made at the first start and kept in the working folder. The key file has
// mode 0600 and is never shown or logged.

struct Identite
{
    QSslKey cle;
    QSslCertificate certificat;
};

// The files in `dossier` (empty: the working folder).
QString FichierCle(const QString &dossier);
QString FichierCertificat(const QString &dossier);

// Reads the identity kept in `dossier`, or makes one when neither file is
// there. One file without the other, or a file that does not read as a key
// or a certificate, raises Erreur: agents paired with the lost identity would
// refuse a new one, so it is never replaced silently.
Identite ChargerOuCreerIdentite(const QString &dossier);

// A new key (EC P-256) and its self-signed certificate, made by libcrypto.
Identite NouvelleIdentite();

// The SHA-256 digest of the certificate's DER form, as the agents pin it.
QByteArray EmpreinteCertificat(const QSslCertificate &certificat);

// TLS 1.3 only, for either side. The counter presents its identity and asks
// for no certificate; the agent asks for the counter's without a chain to
// check (it is self-signed): the agent compares its digest itself once the
// handshake is over.
QSslConfiguration ConfigurationComptoir(const Identite &identite);
QSslConfiguration ConfigurationPoste();
