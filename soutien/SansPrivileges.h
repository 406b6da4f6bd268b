#pragma once

#include "runtime/Erreur.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <unistd.h>

// Root ignores file modes, so a test of a read-only file or folder runs the
// operation in a child: this test program again, with `arguments`, as the
// user nobody when the tests run as root.
struct ResultatEnfant
{
    bool lance = false; // false: setpriv missing, the caller skips
    int code = -1;      // exit code, -1 when the child crashed or hung
    QString sortie;
};

inline ResultatEnfant LancerSansPrivileges(const QString &dossier, const QStringList &arguments)
{
    QStringList commande;
    if (::geteuid() == 0) {
        if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
            return {};
        commande << QStringLiteral("/usr/bin/setpriv") << QStringLiteral("--reuid=65534")
                 << QStringLiteral("--regid=65534") << QStringLiteral("--clear-groups");
    }
    commande << QCoreApplication::applicationFilePath() << arguments;
    QProcess enfant;
    enfant.setWorkingDirectory(dossier);
    enfant.start(commande.first(), commande.mid(1));
    ResultatEnfant resultat;
    resultat.lance = true;
    if (enfant.waitForFinished(30000) && enfant.exitStatus() == QProcess::NormalExit)
        resultat.code = enfant.exitCode();
    resultat.sortie = QString::fromUtf8(enfant.readAllStandardOutput());
    return resultat;
}

// The child's side: runs the operation, prints the error message and exits
// with its code (0 when the operation went through).
inline int RapporterEnfant(const std::function<void()> &operation)
{
    try {
        operation();
        return 0;
    } catch (const ErreurES &e) {
        std::fputs(e.what(), stdout);
        return e.code() > 0 && e.code() < 256 ? e.code() : 255;
    }
}
