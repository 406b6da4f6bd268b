/*
 * Parses the counter's port and address from command-line or environment text, turning any
 * malformed value into an Erreur with a French message. Both entry points rely on LirePort, which
 * accepts only plain decimal digits. LireAdresseComptoir first separates the host from an optional
 * port according to the brackets and colons, then checks the host's characters and the port.
 */
#include "Adresses.h"

#include "runtime/Erreur.h"

#include <QHostAddress>

namespace {

// Digits only, 0 to 65535.
bool LirePort(const QString &texte, quint16 &port)
{
    // With five characters at most, toInt cannot overflow; "99999" passes this test and is refused
    // by the range check below.
    if (texte.isEmpty() || texte.size() > 5)
        return false;
    // Only ASCII digits pass, so a sign, a space or any other Unicode digit is refused before
    // toInt sees it.
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int valeur = texte.toInt();
    if (valeur > 65535)
        return false;
    port = quint16(valeur);
    return true;
}

} // namespace

quint16 PortComptoir(const QString &option, const QString &environnement)
{
    // A non-null option wins even when it is empty: "" is then refused instead of falling back to
    // the environment.
    const QString &texte = !option.isNull() ? option : environnement;
    if (texte.isNull())
        return PortParDefaut;
    quint16 port = 0;
    if (!LirePort(texte, port))
        throw Erreur(
            QStringLiteral("port invalide : « %1 » (un nombre de 0 à 65535, 0 pour ne pas écouter)").arg(texte));
    return port;
}

AdresseComptoir LireAdresseComptoir(const QString &texte)
{
    const auto refuser = [&texte] {
        return Erreur(QStringLiteral("adresse du comptoir invalide : « %1 » (HOTE ou HOTE:PORT)").arg(texte));
    };
    AdresseComptoir adresse;
    QString port;
    bool avecPort = false;
    // "[::1]:8080" gives host "::1", rest ":8080" and port "8080"; anything after the bracket
    // other than ":PORT" is refused.
    if (texte.startsWith(u'[')) {
        const qsizetype fin = texte.indexOf(u']');
        if (fin < 0)
            throw refuser();
        adresse.hote = texte.mid(1, fin - 1);
        const QString reste = texte.mid(fin + 1);
        if (!reste.isEmpty()) {
            if (!reste.startsWith(u':'))
                throw refuser();
            port = reste.mid(1);
            avecPort = true;
        }
        if (QHostAddress(adresse.hote).protocol() != QAbstractSocket::IPv6Protocol)
            throw refuser();
    } else if (texte.count(u':') == 1) {
        adresse.hote = texte.section(u':', 0, 0);
        port = texte.section(u':', 1);
        avecPort = true;
    } else {
        // With no colon the default port stays; with two or more the text must parse as IPv6 and
        // is taken whole.
        adresse.hote = texte;
        if (texte.contains(u':') && QHostAddress(texte).protocol() != QAbstractSocket::IPv6Protocol)
            throw refuser();
    }
    // A host name's characters: letters, digits, dots, dashes (and an IPv6
    // address's colons); nothing a resolver would take another way.
    if (adresse.hote.isEmpty() || adresse.hote.size() > 253)
        throw refuser();
    for (const QChar c : adresse.hote) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u':')
            throw refuser();
    }
    // Port 0 passes PortComptoir but is refused here.
    if (avecPort && (!LirePort(port, adresse.port) || adresse.port == 0))
        throw refuser();
    return adresse;
}
