/*
 * Reads the post's configuration file and completes the command-line options from it.
 * LireConfigurationPoste parses "clé = valeur" lines for the keys comptoir and poste, and raises
 * Erreur naming the file and the line for any fault. OptionsDuPoste parses the arguments first and
 * reads the file only when a launch lacks the counter's address or the post number.
 */
#include "ConfigurationPoste.h"

#include "reseau/Adresses.h"
#include "runtime/Erreur.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Two short lines are expected; anything much larger is not this file.
constexpr qint64 TailleMax = 64 * 1024;

} // namespace

ConfigurationPoste LireConfigurationPoste(const QString &chemin)
{
    ConfigurationPoste configuration;
    const QFileInfo info(chemin);
    // A missing file is not an error: the result keeps lue false and every field empty.
    if (!info.exists())
        return configuration;
    QFile fichier(chemin);
    if (info.isDir() || !fichier.open(QIODevice::ReadOnly))
        throw Erreur(QStringLiteral("impossible de lire « %1 »").arg(chemin));
    // One byte more than the limit is read to detect an oversized file: a 65537-byte file gives
    // 65537 > 65536 and is refused, while exactly 64 KiB passes.
    const QByteArray octets = fichier.read(TailleMax + 1);
    if (octets.size() > TailleMax)
        throw Erreur(QStringLiteral("« %1 » est trop grand (64 Kio au plus)").arg(chemin));
    // Set before parsing, so a file holding only comments still counts as read.
    configuration.lue = true;

    bool comptoir = false;
    bool poste = false;
    QString texte = QString::fromUtf8(octets);
    if (texte.startsWith(QChar(0xFEFF))) // an editor's byte order mark
        texte.remove(0, 1);
    const QStringList lignes = texte.split(u'\n');
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Trimming also drops the carriage return of CRLF lines.
        const QString ligne = lignes[i].trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        const auto refuser = [&](const QString &pourquoi) {
            // Lines are numbered from 1: i = 0 reports "ligne 1".
            return Erreur(QStringLiteral("%1, ligne %2 : %3").arg(chemin).arg(i + 1).arg(pourquoi));
        };
        // Only the first '=' splits, so in "poste = a=b" the value is "a=b".
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0)
            throw refuser(QStringLiteral("« clé = valeur » attendu"));
        const QString cle = ligne.left(egal).trimmed();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        // vu points at the flag of the matched key and serves both for the duplicate check and to
        // choose the parser below.
        bool *vu = nullptr;
        if (cle == QLatin1String("comptoir"))
            vu = &comptoir;
        else if (cle == QLatin1String("poste"))
            vu = &poste;
        else
            throw refuser(QStringLiteral("clé inconnue « %1 » (comptoir ou poste)").arg(cle));
        // The duplicate check comes before the empty-value check, so a second "poste =" reports
        // the duplicate.
        if (*vu)
            throw refuser(QStringLiteral("clé donnée deux fois : %1").arg(cle));
        *vu = true;
        if (valeur.isEmpty())
            throw refuser(QStringLiteral("la clé %1 attend une valeur").arg(cle));
        try {
            if (vu == &comptoir) {
                const AdresseComptoir adresse = LireAdresseComptoir(valeur);
                configuration.hote = adresse.hote;
                configuration.port = adresse.port;
            } else {
                configuration.poste = LireNumeroPoste(valeur);
            }
        } catch (const Erreur &e) {
            // Errors from the address and number parsers are rethrown with the file name and line
            // number in front.
            throw refuser(e.message());
        }
    }
    return configuration;
}

OptionsPoste OptionsDuPoste(const QStringList &arguments, const QString &chemin)
{
    OptionsPoste options = LireArgumentsPoste(arguments);
    // Help and version never read the file, nor does a launch that already has both a host and a
    // post.
    if (options.action != OptionsPoste::Action::Lancer || (!options.hote.isEmpty() && options.poste != 0))
        return options;
    const ConfigurationPoste configuration = LireConfigurationPoste(chemin);
    if (options.hote.isEmpty()) {
        // The port travels with the host: a host given on the command line keeps its own port.
        options.hote = configuration.hote;
        options.port = configuration.port;
    }
    if (options.poste == 0)
        options.poste = configuration.poste;
    // Without the file, the command line's own messages.
    const auto manque = [&](const char *cle) {
        QString message = QStringLiteral("l'option --%1 manque").arg(QLatin1String(cle));
        // The file is named only when it was read; with no file the message is just "l'option
        // --poste manque".
        if (configuration.lue)
            message += QStringLiteral(" et %1 ne donne pas « %2 »").arg(chemin, QLatin1String(cle));
        return Erreur(message);
    };
    if (options.hote.isEmpty())
        throw manque("comptoir");
    if (options.poste == 0)
        throw manque("poste");
    return options;
}
