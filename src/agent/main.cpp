/*
 * Entry point of the post agent. It builds the options from the command line and the configuration
 * file, and answers help and version without starting Qt. It then creates the application, checks
 * for TLS and enters the working folder. Finally it runs the agent's event loop. It exits with 2
 * for bad options and 1 for a start that fails.
 */
#include "AgentPoste.h"
#include "ConfigurationPoste.h"
#include "reseau/AffichagePoste.h"
#include "runtime/DossierTravail.h"
#include "runtime/Erreur.h"

#include <QApplication>
#include <QFile>
#include <QSslSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#if !defined(TAVELIS_VERSION)
#error "TAVELIS_VERSION comes from CMakeLists.txt"
#endif

namespace {

// As the usual command-line tools: 2 for a wrong command, 1 for a start
// that fails.
constexpr int SortieEchec = 1;
constexpr int SortieUsage = 2;

void Ecrire(std::FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toLocal8Bit();
    std::fwrite(octets.constData(), 1, std::size_t(octets.size()), flux);
    std::fflush(flux);
}

// Returns the failure code so that callers can write return Echec(...).
int Echec(const QString &message)
{
    Ecrire(stderr, QStringLiteral("tavelis-poste : ") + message + u'\n');
    return SortieEchec;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0], the program name, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    OptionsPoste options;
    try {
        options = OptionsDuPoste(arguments, QString::fromLatin1(FichierConfigurationPoste));
    } catch (const Erreur &e) {
        Ecrire(stderr,
               QStringLiteral("tavelis-poste : ") + e.message() +
                   QStringLiteral("\nEssayez « tavelis-poste --help » pour plus d'informations.\n"));
        // Any option error, including one from the configuration file, exits with the usage code.
        return SortieUsage;
    }
    // Help and version are answered before QApplication exists, so they need no display.
    if (options.action == OptionsPoste::Action::Aide) {
        Ecrire(stdout, AidePoste());
        return 0;
    }
    if (options.action == OptionsPoste::Action::Version) {
        Ecrire(stdout, QStringLiteral("tavelis-poste " TAVELIS_VERSION "\n"));
        return 0;
    }

    QApplication application(argc, argv);
    // Montrer hides one window before showing the other; without this, that moment with no visible
    // window could end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!QSslSocket::supportsSsl())
        return Echec(QStringLiteral("TLS indisponible (bibliothèque OpenSSL introuvable)."));

    // The pairing's folder becomes the working folder, made if missing.
    QString dossier = options.dossier;
    if (dossier.isEmpty())
        dossier =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tavelis-poste");
    const QByteArray chemin = QFile::encodeName(dossier);
    struct stat etat = {};
    // The folder counts as new only when stat fails with ENOENT before EntrerDossierTravail runs;
    // an existing folder keeps its permissions.
    const bool nouveau = ::stat(chemin.constData(), &etat) != 0 && errno == ENOENT;
    const EntreeDossier entree = EntrerDossierTravail(chemin);
    if (entree.etape != EntreeDossier::Reussie)
        return Echec(
            QStringLiteral("impossible d'utiliser le dossier « %1 » (erreur %2).").arg(dossier).arg(entree.numero));
    // It holds the post's token: a folder made here is its owner's alone.
    if (nouveau)
        ::chmod(".", S_IRWXU);

    try {
        // The agent's construction is inside the try, so an Erreur raised while building it also
        // ends with the failure code.
        AgentPoste agent(options.hote, options.port, options.poste, QString());
        agent.Demarrer();
        return application.exec();
    } catch (const Erreur &e) {
        return Echec(e.message());
    }
}
