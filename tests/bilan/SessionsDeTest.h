#pragma once

// Day files as the balance window saves them, for the period summary's
// tests.

#include "bilan/BilanPeriode.h"
#include "runtime/Cp1252.h"
#include "state/Temps.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int Jour = 24 * 3600;

// A session as the accounting writes its row.
struct Session
{
    int poste;
    int debut; // seconds since midnight
    int fin;
    QString profil;
    qint64 centimes;

    int Minutes() const { return MinutesDuree(fin >= debut ? fin - debut : fin + Jour - debut); }
};

inline QString Heure(int secondes)
{
    return TexteHeure(secondes / 3600, secondes / 60 % 60, secondes % 60);
}

inline QStringList Cellules(const Session &s, QChar separateur = u'.')
{
    return {QString(9, u' ') + QString::number(s.poste),
            QStringLiteral("  ") + Heure(s.debut),
            QStringLiteral("  ") + Heure(s.fin),
            QString(15, u' ') + QString::number(s.Minutes()),
            QString(6, u' ') + s.profil,
            QString(10, u' ') + TexteCentimes(s.centimes, separateur)};
}

inline QByteArray Lignes(const QStringList &lignes)
{
    QByteArray octets;
    for (const QString &l : lignes)
        octets += VersAnsi(l) + "\r\n";
    return octets;
}

// A day file as the balance window saves it; `lignesTete` and `colonnes`
// replace the head's counts when given.
inline QByteArray Fichier(const QList<Session> &sessions, int lignesTete = -1, int colonnes = 6,
                          QChar separateur = u'.')
{
    QStringList lignes = {QString::number(lignesTete >= 0 ? lignesTete : int(sessions.size()) + 1),
                          QString::number(colonnes), QStringLiteral("0"), QStringLiteral("0"),
                          QStringLiteral(" 0.00000000000000E+0000")};
    for (const Session &s : sessions)
        lignes += Cellules(s, separateur);
    if (sessions.isEmpty())
        lignes += QStringList(6, QString());
    return Lignes(lignes);
}

// Sessions of the examples: post 3 from 9:05:03 to 10:20:45 at 100 DA an hour,
// and others; Nuit runs past midnight.
inline const Session A1{3, SecondesJour(9, 5, 3), SecondesJour(10, 20, 45), QStringLiteral("Simple"), 12617};
inline const Session A2{7, SecondesJour(10, 0, 0), SecondesJour(10, 30, 0), QStringLiteral("Abonné"), 2000};
inline const Session B1{1, SecondesJour(14, 0, 0), SecondesJour(15, 0, 0), QStringLiteral("Privilégié"), 15000};
inline const Session B2{18, SecondesJour(15, 10, 0), SecondesJour(15, 40, 30), QStringLiteral("Simple"), 5083};
inline const Session Nuit{5, SecondesJour(23, 30, 0), SecondesJour(0, 40, 0), QStringLiteral("Simple"), 11667};
