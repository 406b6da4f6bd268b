// A counter stand-in for runs of the agent by hand and by scripts: the link
// server on 127.0.0.1, every pairing accepted at once (its code printed) or,
// with "manuel", on the line "relier"; the posts' commands read from the
// standard input, one per line:
//   ouvrir N [PROFIL]   a session from now on post N (prices 60, 50, 40)
//   coupure N           an outage from now on post N
//   fin-coupure N       its end
//   verrouiller N       the session accounted
// Usage: comptoir-essai DOSSIER PORT [manuel]

#include "reseau/ServeurPostes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const bool manuel = argc == 4 && QByteArray(argv[3]) == "manuel";
    if (argc != 3 && !manuel) {
        std::fprintf(stderr, "usage : comptoir-essai DOSSIER PORT [manuel]\n");
        return 2;
    }
    const QString dossier = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dossier);
    try {
        const Identite identite = ChargerOuCreerIdentite(dossier);
        RegistreJetons registre(dossier);
        ServeurPostes serveur(identite, registre);
        if (!serveur.Ecouter(QHostAddress(QHostAddress::LocalHost), quint16(QByteArray(argv[2]).toUInt()))) {
            std::fprintf(stderr, "écoute impossible : %s\n", qPrintable(serveur.ErreurEcoute()));
            return 1;
        }
        QObject::connect(&serveur, &ServeurPostes::demandeAppariement,
                         [&serveur, manuel](int poste, const QString &code) {
                             std::printf("appariement poste %d code %s\n", poste, qPrintable(code));
                             std::fflush(stdout);
                             if (!manuel)
                                 serveur.Relier();
                         });
        QObject::connect(&serveur, &ServeurPostes::liaisonChangee, [](int poste, bool liee) {
            std::printf("poste %d %s\n", poste, liee ? "relié" : "perdu");
            std::fflush(stdout);
        });

        std::map<int, CommandePoste> commandes;
        QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&entree, &QSocketNotifier::activated, [&] {
            std::string ligne;
            if (!std::getline(std::cin, ligne)) {
                application.quit();
                return;
            }
            if (ligne == "relier") {
                serveur.Relier();
                return;
            }
            char verbe[32] = {};
            int poste = 0;
            int profil = 0;
            if (std::sscanf(ligne.c_str(), "%31s %d %d", verbe, &poste, &profil) < 2 || poste < 1 || poste > 99)
                return;
            CommandePoste &commande = commandes[poste];
            const std::string v = verbe;
            const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
            if (v == "ouvrir")
                commande = CommandePoste{true, maintenant, {60, 50, 40}, std::clamp(profil, 0, 2), 0};
            else if (v == "coupure")
                commande.coupure = maintenant;
            else if (v == "fin-coupure")
                commande.coupure = 0;
            else if (v == "verrouiller")
                commande = CommandePoste();
            serveur.DefinirCommande(poste, commande);
        });
        return application.exec();
    } catch (const Erreur &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
