#pragma once

#include "reseau/AffichagePoste.h"

#include <QString>
#include <QStringList>

// The workstation's own settings, for an agent started with no option (the
// desktop's autostart entry): the counter's address and the post number, one
// "clé = valeur" per line, "#" starting a comment. The owner writes the file;
// the package ships none, only an example.

inline constexpr const char *FichierConfigurationPoste = "/etc/tavelis-poste.conf";

struct ConfigurationPoste
{
    bool lue = false; // false: no file
    QString hote;     // empty: not given
    quint16 port = 0;
    int poste = 0; // 0: not given
};

// A missing file gives an empty configuration; an unreadable or malformed
// one raises Erreur with the file's name and the line.
ConfigurationPoste LireConfigurationPoste(const QString &chemin);

// The command line, completed from the file at `chemin` for what it lacks
// (the command line wins); the file is not read when nothing lacks. Raises
// Erreur as LireOptionsPoste does, naming the file when it exists but does
// not give what lacks.
OptionsPoste OptionsDuPoste(const QStringList &arguments, const QString &chemin);
