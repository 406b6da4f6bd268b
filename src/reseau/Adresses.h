#pragma once

#include <QString>

// Where the counter listens and where an agent finds it, from the command
// line and the environment. A bad value raises Erreur with a French message
// for the command line's error.

constexpr quint16 PortParDefaut = 47800;

// The counter's port: the option's value when given (`option` not null),
// else TAVELIS_PORT's (`environnement` not null), else the default; 0 means
// no listening.
quint16 PortComptoir(const QString &option, const QString &environnement);

struct AdresseComptoir
{
    QString hote;
    quint16 port = PortParDefaut;
};

// "HOTE", "HOTE:PORT", "[IPv6]" or "[IPv6]:PORT"; an IPv6 address without
// brackets is taken whole, without a port. Port 0 is refused: an agent needs a
// port to reach.
AdresseComptoir LireAdresseComptoir(const QString &texte);
