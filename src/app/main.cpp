/*
 * Entry point: reads the command line before any Qt object exists, answers --help and --version on
 * standard output, and turns a wrong option, a bad port or an unusable folder into a message on
 * standard error with exit code 2 or 1. The port comes from PortComptoir, given the --port text
 * and TAVELIS_PORT, and goes to DefinirPortPostes. The working folder is chosen by DossierChoisi
 * and entered by EntrerDossier, or, when none is chosen, the current folder is checked. Only then
 * are stop signals held, the QApplication made and ExecuterProgramme run, whose result is the exit
 * code.
 */
#include "Demarrage.h"
#include "reseau/Adresses.h"
#include "runtime/DossierTravail.h"
#include "runtime/Erreur.h"
#include "runtime/Signaux.h"
#include "toolkit/Guide.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <optional>

#if !defined(TAVELIS_VERSION)
#error "TAVELIS_VERSION comes from CMakeLists.txt"
#endif

namespace {

// Exit codes of the command line: 2 for a wrong command, 1 for a folder that
// cannot be used (as the usual command-line tools do).
constexpr int SortieDossier = 1;
// Both codes are returned straight from main, so they are the process's exit status.
constexpr int SortieUsage = 2;

// The text ends on the guide's label: main appends the path from CheminGuide when printing it.
const char *const Aide = "Usage : tavelis [OPTION]...\n"
                         "\n"
                         "Tavelis tient le comptoir d'un cybercafé de dix-huit postes : sessions\n"
                         "chronométrées sur chaque poste, prix selon le profil (simple, abonné,\n"
                         "privilégié) et le prix horaire, coupures de connexion déduites, bilan du\n"
                         "jour enregistré après chaque comptabilisation, consultation et impression\n"
                         "des jours enregistrés, registre des abonnés.\n"
                         "\n"
                         "Tavelis travaille dans le dossier où il est lancé : il y lit et y écrit le\n"
                         "fichier des tarifs « Prix », les bilans « Bil-J-M-AAAA.txt » et la base des\n"
                         "abonnés « DBDEMOS.sqlite ». Pour travailler dans un autre dossier, donnez-le\n"
                         "dans la variable d'environnement TAVELIS_DOSSIER ou avec l'option --dossier ;\n"
                         "le dossier est créé s'il n'existe pas.\n"
                         "\n"
                         "Options :\n"
                         "  --dossier DOSSIER       travailler dans DOSSIER (passe avant TAVELIS_DOSSIER)\n"
                         "  --dossier-utilisateur   travailler dans ~/Tavelis quand TAVELIS_DOSSIER n'est\n"
                         "                          pas donné (c'est ainsi que le lanceur du menu démarre)\n"
                         "  --port PORT             le port où les postes se relient au comptoir (47800\n"
                         "                          par défaut, ou TAVELIS_PORT ; 0 : aucun)\n"
                         "  -h, --help              afficher cette aide et quitter\n"
                         "  --version               afficher la version et quitter\n"
                         "\n"
                         "Exemples :\n"
                         "  cd ~/Cafe && tavelis\n"
                         "  tavelis --dossier /srv/tavelis\n"
                         "  TAVELIS_DOSSIER=/srv/tavelis tavelis\n"
                         "\n"
                         "Le guide de l'exploitant : ";

void Ecrire(std::FILE *flux, const QString &texte)
{
    // Converted to the local 8-bit encoding and written as raw bytes, then flushed at once so the
    // text is out before main returns.
    const QByteArray octets = texte.toLocal8Bit();
    std::fwrite(octets.constData(), 1, static_cast<std::size_t>(octets.size()), flux);
    std::fflush(flux);
}

// The guide that F1 opens (/usr/share/doc/tavelis/guide.html for
// /usr/bin/tavelis, whatever the prefix; a program that is not installed has
// its build's copy). Asked before the application exists.
QString CheminGuide()
{
    std::error_code erreur;
    // The error_code form does not throw: when the link cannot be read, erreur is set and /usr/bin
    // is used as the program's folder.
    const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", erreur);
    const QStringList emplacements =
        EmplacementsGuide(erreur ? QStringLiteral("/usr/bin") : QFile::decodeName(programme.parent_path().c_str()));
    const QString guide = PremierGuideExistant(emplacements);
    // When no listed place holds the guide, the first place is still returned, so --help always
    // prints a path.
    return guide.isEmpty() ? emplacements.constFirst() : guide;
}

int ErreurUsage(const QString &message)
{
    Ecrire(stderr,
           QStringLiteral("tavelis : ") + message +
               QStringLiteral("\nEssayez « tavelis --help » pour plus d'informations.\n"));
    return SortieUsage;
}

QString CauseDossier(int numero)
{
    // Turns the errno of a failed folder step into a French cause; EEXIST counts as a non-folder
    // part of the path, and any number not listed is shown as "erreur système N".
    switch (numero) {
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case ENOENT:
        return QStringLiteral("un dossier du chemin n'existe pas");
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("une partie du chemin n'est pas un dossier");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("le disque est plein");
    case ENAMETOOLONG:
        return QStringLiteral("le nom est trop long");
    default:
        return QStringLiteral("erreur système %1").arg(numero);
    }
}

int ErreurDossier(const QByteArray &dossier, const QString &cause)
{
    Ecrire(stderr,
           QStringLiteral("tavelis : impossible de travailler dans le dossier « %1 » : %2.\n")
               .arg(NomMontrable(dossier), cause));
    return SortieDossier;
}

// Qt names files by text: the program would open its files in another
// folder, or nowhere.
int ErreurNomIllisible(const QByteArray &dossier, const EntreeDossier &entree)
{
    const QString cause = QStringLiteral("contient des octets qui ne sont pas du texte UTF-8 (notés \\xHH) ; "
                                         "renommez le dossier en cause");
    // When the unreadable entry is the folder itself, the message says "its path"; otherwise it
    // names the inner path at fault.
    if (entree.chemin == dossier)
        return ErreurDossier(dossier, QStringLiteral("son chemin ") + cause);
    return ErreurDossier(dossier, QStringLiteral("le chemin « %1 » ").arg(NomMontrable(entree.chemin)) + cause);
}

// Creates the folder when it is missing (with its parents), makes it the
// working folder and checks that the program can write its files there.
// Returns 0, or the exit code after the message.
int EntrerDossier(const QByteArray &dossier)
{
    const EntreeDossier entree = EntrerDossierTravail(dossier);
    // Each failing stage gets its own message; Ecriture leaves the switch for the final return.
    switch (entree.etape) {
    case EntreeDossier::Reussie:
        return 0;
    case EntreeDossier::NomIllisible:
        return ErreurNomIllisible(dossier, entree);
    case EntreeDossier::Creation:
        return ErreurDossier(
            dossier, QStringLiteral("il n'existe pas et ne peut pas être créé (%1)").arg(CauseDossier(entree.numero)));
    case EntreeDossier::PasDossier:
        return ErreurDossier(dossier, QStringLiteral("ce n'est pas un dossier"));
    case EntreeDossier::Lecture:
    case EntreeDossier::Entree:
        return ErreurDossier(dossier, CauseDossier(entree.numero));
    case EntreeDossier::Ecriture:
        break;
    }
    // A write failure on a read-only disk names that cause; any other number gets the generic
    // "cannot write there".
    return ErreurDossier(
        dossier, entree.numero == EROFS ? CauseDossier(EROFS) : QStringLiteral("le programme ne peut pas y écrire"));
}

struct LigneCommande
{
    bool aide = false;
    bool version = false;
    bool dossierUtilisateur = false;
    // The bytes as given: they are the folder's name.
    std::optional<QByteArray> dossier;
    // The agents' port as given; null when not.
    QString port;
};

// Reads the options; returns the exit code of a wrong command.
std::optional<int> Lire(int argc, char *argv[], LigneCommande &ligne)
{
    // The --dossier= form is compared on raw bytes, so the folder's name keeps its exact bytes
    // even when they are not valid in the local encoding; the other options are compared as text.
    const QByteArray prefixeDossier = "--dossier=";
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            ligne.aide = true;
        } else if (argument == QLatin1String("--version")) {
            ligne.version = true;
        } else if (argument == QLatin1String("--dossier-utilisateur")) {
            ligne.dossierUtilisateur = true;
        } else if (argument == QLatin1String("--dossier")) {
            // The next argument is needed and must not be empty, but is taken as it stands:
            // "--dossier --port" names a folder "--port".
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return ErreurUsage(QStringLiteral("l'option « --dossier » demande un nom de dossier"));
            ligne.dossier = QByteArray(argv[++i]);
        } else if (QByteArray(argv[i]).startsWith(prefixeDossier)) {
            const QByteArray dossier = QByteArray(argv[i]).mid(prefixeDossier.size());
            if (dossier.isEmpty())
                return ErreurUsage(QStringLiteral("l'option « --dossier » demande un nom de dossier"));
            ligne.dossier = dossier;
        } else if (argument == QLatin1String("--port")) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return ErreurUsage(QStringLiteral("l'option « --port » demande un numéro de port"));
            // Kept as text; PortComptoir checks it later and a bad number becomes a usage error
            // there.
            ligne.port = QString::fromLocal8Bit(argv[++i]);
        } else if (argument.startsWith(QLatin1String("--port="))) {
            // mid(7) skips the seven characters of "--port=".
            ligne.port = argument.mid(7);
            if (ligne.port.isEmpty())
                return ErreurUsage(QStringLiteral("l'option « --port » demande un numéro de port"));
        } else if (argument.startsWith(u'-')) {
            return ErreurUsage(QStringLiteral("option inconnue « %1 »").arg(argument));
        } else {
            return ErreurUsage(QStringLiteral("argument inattendu « %1 »").arg(argument));
        }
    }
    // No error: the command is good. A repeated option replaces the earlier one, so the last
    // --dossier or --port wins.
    return std::nullopt;
}

// The folder to work in: --dossier, else TAVELIS_DOSSIER, else ~/Tavelis
// with --dossier-utilisateur; none means the folder the program started in.
std::optional<QByteArray> DossierChoisi(const LigneCommande &ligne)
{
    if (ligne.dossier)
        return ligne.dossier;
    const QByteArray environnement = qgetenv("TAVELIS_DOSSIER");
    // An empty TAVELIS_DOSSIER counts as unset.
    if (!environnement.isEmpty())
        return environnement;
    if (ligne.dossierUtilisateur) {
        QByteArray maison = qgetenv("HOME");
        if (maison.isEmpty())
            maison = QFile::encodeName(QDir::homePath());
        // The slash is added only when missing: HOME "/home/u" gives "/home/u/Tavelis", and "/"
        // gives "/Tavelis".
        if (!maison.endsWith('/'))
            maison += '/';
        return maison + "Tavelis";
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before Qt starts, so that --help, --version
    // and a wrong command answer without a display.
    LigneCommande ligne;
    // Every option is read first, so a wrong option beside --help still gives the usage error and
    // code 2.
    if (const std::optional<int> code = Lire(argc, argv, ligne))
        return *code;
    // Help is checked before version: with both, only the help is printed.
    if (ligne.aide) {
        Ecrire(stdout, QString::fromUtf8(Aide) + CheminGuide() + u'\n');
        return 0;
    }
    if (ligne.version) {
        Ecrire(stdout, QStringLiteral("tavelis " TAVELIS_VERSION "\n"));
        return 0;
    }
    quint16 port = 0;
    try {
        // TAVELIS_PORT is passed only when set; otherwise PortComptoir gets a null string. An
        // Erreur it throws becomes a usage message with code 2.
        port = PortComptoir(
            ligne.port, qEnvironmentVariableIsSet("TAVELIS_PORT") ? qEnvironmentVariable("TAVELIS_PORT") : QString());
    } catch (const Erreur &erreur) {
        return ErreurUsage(erreur.message());
    }
    // The port is set before any folder is entered, so a bad port ends the program without
    // touching the folder.
    DefinirPortPostes(port);
    if (const std::optional<QByteArray> dossier = DossierChoisi(ligne)) {
        if (const int code = EntrerDossier(*dossier))
            return code;
    } else if (const EntreeDossier courant = VerifierDossierCourant(); courant.etape != EntreeDossier::Reussie) {
        // A current folder whose path came back empty is shown as ".".
        QByteArray ici = courant.chemin;
        if (ici.isEmpty())
            ici = ".";
        if (courant.etape == EntreeDossier::NomIllisible)
            return ErreurNomIllisible(ici, courant);
        return ErreurDossier(ici, CauseDossier(courant.numero));
    }

    // A stop signal during Qt's own start is kept for the program's loop,
    // which finishes the start and then ends as at any later moment.
    RetenirSignauxArret();
    // The working folder has already been entered when the application is made, so Qt and every
    // window start in it.
    QApplication application(argc, argv);
    return ExecuterProgramme();
}
