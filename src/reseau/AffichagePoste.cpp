/*
 * Builds what the workstation agent shows and logs: session time and amount, link messages, state
 * lines and window titles, plus the reading of its command line. LireOptionsPoste wraps
 * LireArgumentsPoste and adds the check that host and post were given. LireArgumentsPoste reads
 * each option once and delegates the host to LireAdresseComptoir and the post number to
 * LireNumeroPoste, so every command-line error leaves as an Erreur.
 */
#include "AffichagePoste.h"

#include "Adresses.h"
#include "Protocole.h"
#include "runtime/Erreur.h"
#include "state/Comptabilite.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <algorithm>

TextesSession TextesSessionPoste(const EtatAgent &etat, qint64 maintenant)
{
    // A coupure of 0 means no outage. Otherwise the clock stops at the outage's start, and min
    // keeps a start later than now from adding time.
    const qint64 fin = etat.coupure ? std::min(etat.coupure, maintenant) : maintenant;
    // Both instants are in milliseconds; they are turned into seconds before the duration is
    // taken.
    const std::int32_t secondes = DureeSecondes(etat.debut / 1000, fin / 1000);
    // The profile is clamped to 0..2, so an out-of-range profile reads the first or the third
    // price.
    const std::int32_t prix = etat.prix[std::size_t(std::clamp(etat.profil, 0, 2))];
    TextesSession textes;
    textes.temps = QStringLiteral("Temps : ") + TexteHeuresMinutes(secondes);
    textes.montant =
        QStringLiteral("Montant : ") + TexteMonnaie(MontantSession(prix, secondes)) + QStringLiteral(" DA");
    if (etat.coupure)
        textes.coupure = QStringLiteral("Coupure de la connexion : le temps n'est pas compté.");
    return textes;
}

QString CodeLisible(const QString &code)
{
    // "042917" gives "042 917". A code of any other length still gets a space after its third
    // character.
    return code.left(3) + QLatin1Char(' ') + code.mid(3);
}

QString TexteLienPoste(LiaisonPoste::Lien lien, const QString &code)
{
    switch (lien) {
    case LiaisonPoste::Lien::Connecte:
        // Empty when connected, so the windows show no link message.
        return QString();
    case LiaisonPoste::Lien::Deconnecte:
        return QStringLiteral("Comptoir injoignable : nouvel essai en cours.");
    case LiaisonPoste::Lien::Appariement:
        return QStringLiteral("Code de liaison : %1\nLe comptoir doit afficher le même code.").arg(CodeLisible(code));
    case LiaisonPoste::Lien::CertificatRefuse:
        return QStringLiteral("Un autre ordinateur a répondu à la place du comptoir : ce poste l'ignore.\n"
                              "Prévenez le responsable.");
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

QString LigneEtatPoste(int poste, bool verrouille, LiaisonPoste::Lien lien)
{
    QString texteLien;
    switch (lien) {
    case LiaisonPoste::Lien::Connecte:
        texteLien = QStringLiteral("comptoir relié");
        break;
    case LiaisonPoste::Lien::Deconnecte:
        texteLien = QStringLiteral("comptoir injoignable");
        break;
    case LiaisonPoste::Lien::Appariement:
        texteLien = QStringLiteral("liaison en attente du comptoir");
        break;
    case LiaisonPoste::Lien::CertificatRefuse:
        texteLien = QStringLiteral("autre certificat refusé");
        break;
    }
    return QStringLiteral("poste %1 : %2, %3")
        .arg(poste)
        .arg(verrouille ? QStringLiteral("verrouillé") : QStringLiteral("déverrouillé"), texteLien);
}

QString TitreVerrou(int poste)
{
    return QStringLiteral("Tavelis — poste %1").arg(poste);
}

QString TitreSession(int poste)
{
    // Poste 3 gives "Tavelis — poste 3 — session", so both titles share their start.
    return TitreVerrou(poste) + QStringLiteral(" — session");
}

int LireNumeroPoste(const QString &valeur)
{
    bool bon = false;
    // The round-trip comparison refuses texts that toInt reads but that are not written
    // canonically: "03" converts to 3, but "3" differs from "03".
    const int poste = valeur.toInt(&bon);
    if (!bon || valeur != QString::number(poste) || poste < 1 || poste > protocole::PosteMax)
        throw Erreur(
            QStringLiteral("numéro de poste invalide : « %1 » (de 1 à %2)").arg(valeur).arg(protocole::PosteMax));
    return poste;
}

OptionsPoste LireArgumentsPoste(const QStringList &arguments)
{
    OptionsPoste options;
    bool comptoir = false;
    bool poste = false;
    bool dossier = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Help or version returns at once and ignores the remaining arguments; an invalid argument
        // before it has already thrown.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            options.action = OptionsPoste::Action::Aide;
            return options;
        }
        if (argument == QLatin1String("--version")) {
            options.action = OptionsPoste::Action::Version;
            return options;
        }
        // "--option valeur" or "--option=valeur".
        QString nom = argument;
        QString valeur;
        bool avecValeur = false;
        // Only a "--" argument is split at "=", and only when something precedes the sign; "-x=1"
        // stays whole and is refused as unknown.
        if (const qsizetype egal = argument.indexOf(u'='); argument.startsWith(QLatin1String("--")) && egal > 0) {
            nom = argument.left(egal);
            valeur = argument.mid(egal + 1);
            avecValeur = true;
        }
        // The pointer lets one duplicate check serve all three options: "--poste 3 --poste=4" is
        // refused.
        bool *vu = nullptr;
        if (nom == QLatin1String("--comptoir"))
            vu = &comptoir;
        else if (nom == QLatin1String("--poste"))
            vu = &poste;
        else if (nom == QLatin1String("--dossier"))
            vu = &dossier;
        else
            throw Erreur(QStringLiteral("option inconnue : « %1 »").arg(argument));
        if (*vu)
            throw Erreur(QStringLiteral("option donnée deux fois : %1").arg(nom));
        *vu = true;
        // A separate value is the next argument, whatever it is. In "--poste --dossier", the text
        // "--dossier" is read as a post number and LireNumeroPoste refuses it.
        if (!avecValeur) {
            if (i + 1 >= arguments.size())
                throw Erreur(QStringLiteral("l'option %1 attend une valeur").arg(nom));
            valeur = arguments[++i];
        }
        // When the address has no port, adresse.port already holds PortParDefaut.
        if (nom == QLatin1String("--comptoir")) {
            const AdresseComptoir adresse = LireAdresseComptoir(valeur);
            options.hote = adresse.hote;
            options.port = adresse.port;
        } else if (nom == QLatin1String("--poste")) {
            options.poste = LireNumeroPoste(valeur);
        } else {
            // An empty value is refused, since an empty dossier stands for the default folder.
            if (valeur.isEmpty())
                throw Erreur(QStringLiteral("l'option --dossier attend un dossier"));
            options.dossier = valeur;
        }
    }
    // Options that were not given keep their defaults: an empty host, post 0, an empty folder.
    return options;
}

OptionsPoste LireOptionsPoste(const QStringList &arguments)
{
    const OptionsPoste options = LireArgumentsPoste(arguments);
    // The checks apply only to Lancer, so "--help" alone is accepted.
    if (options.action == OptionsPoste::Action::Lancer) {
        if (options.hote.isEmpty())
            throw Erreur(QStringLiteral("l'option --comptoir manque"));
        if (options.poste == 0)
            throw Erreur(QStringLiteral("l'option --poste manque"));
    }
    return options;
}

QString AidePoste()
{
    return QStringLiteral("Usage : tavelis-poste --comptoir HOTE[:PORT] --poste N [--dossier DOSSIER]\n"
                          "\n"
                          "Tavelis-poste garde un poste du cybercafé : l'écran reste verrouillé tant que\n"
                          "le comptoir n'a pas ouvert de session sur ce poste ; pendant une session, une\n"
                          "petite fenêtre montre le temps écoulé et le montant. Si le comptoir ne répond\n"
                          "plus, le poste garde son état et se reconnecte seul.\n"
                          "\n"
                          "À la première connexion, le poste affiche un code de six chiffres ; le\n"
                          "comptoir affiche le sien : s'ils sont identiques, cliquez sur « Relier » au\n"
                          "comptoir. Le poste ne parle ensuite qu'à ce comptoir.\n"
                          "\n"
                          "Options :\n"
                          "  --comptoir HOTE[:PORT]  l'ordinateur du comptoir (port 47800 par défaut)\n"
                          "  --poste N               le numéro de ce poste\n"
                          "  --dossier DOSSIER       où garder la liaison avec le comptoir\n"
                          "                          (par défaut ~/.config/tavelis-poste)\n"
                          "  -h, --help              afficher cette aide et quitter\n"
                          "  --version               afficher la version et quitter\n"
                          "\n"
                          "Sans --comptoir ou sans --poste, tavelis-poste prend ce qui manque dans le\n"
                          "fichier /etc/tavelis-poste.conf, une ligne par réglage :\n"
                          "  comptoir = HOTE[:PORT]\n"
                          "  poste = N\n"
                          "Le démarrage automatique de la session graphique le lance ainsi, sans option.\n"
                          "\n"
                          "Exemple :\n"
                          "  tavelis-poste --comptoir comptoir.local --poste 3\n");
}
