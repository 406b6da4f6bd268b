#pragma once

#include "LiaisonPoste.h"

#include <QString>
#include <QStringList>

// The texts the workstation agent shows, from the counter's last command and
// the link's state; the windows only put them on screen.

struct TextesSession
{
    QString temps;   // "Temps : 1 h 5 mn"
    QString montant; // "Montant : 65.00 DA"
    QString coupure; // empty when no outage runs
};

// At `maintenant` (milliseconds since the epoch). While an outage runs, the
// time stands still at its start: the counter deducts it.
TextesSession TextesSessionPoste(const EtatAgent &etat, qint64 maintenant);

// A pairing code as both screens show it, in two groups of three digits
// ("042 917") so that the operator and the customer compare it at a glance.
QString CodeLisible(const QString &code);

// What the lock window and the session bar say of the link; empty when the
// counter answers.
QString TexteLienPoste(LiaisonPoste::Lien lien, const QString &code);

// One line for the agent's standard error at each change of its state or
// of its link, so that a session's log (or a script) can follow the post:
// "poste 7 : verrouillé, comptoir relié".
QString LigneEtatPoste(int poste, bool verrouille, LiaisonPoste::Lien lien);

// The window titles.
QString TitreVerrou(int poste);
QString TitreSession(int poste);

// The agent's command line (arguments without the program's name).
struct OptionsPoste
{
    enum class Action { Lancer, Aide, Version };
    Action action = Action::Lancer;
    QString hote;
    quint16 port = 0;
    int poste = 0;
    QString dossier; // empty: the default folder
};
// Raises Erreur with the French message of the command line's error.
OptionsPoste LireOptionsPoste(const QStringList &arguments);
// The same reading, where --comptoir and --poste may be missing (an empty
// host, post 0): the agent then takes them from its settings file.
OptionsPoste LireArgumentsPoste(const QStringList &arguments);
// A post number, "1" to the highest; raises Erreur otherwise.
int LireNumeroPoste(const QString &valeur);
// The text of --help.
QString AidePoste();
