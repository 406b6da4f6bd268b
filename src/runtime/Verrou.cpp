#include "Verrou.h"

#include <QDir>
#include <QLockFile>
#include <QThread>

#include <memory>

namespace {
std::unique_ptr<QLockFile> &Verrou()
{
    // Destroyed at the end of the process, which removes the lock file.
    static std::unique_ptr<QLockFile> verrou;
    return verrou;
}
} // namespace

QString NomVerrou()
{
    return QStringLiteral("Tavelis.verrou");
}

IssueVerrou VerrouillerDossier(const QString &nom)
{
    LibererDossier();
    // An absolute name: the lock is removed where it was taken.
    auto verrou = std::make_unique<QLockFile>(QDir::current().absoluteFilePath(nom));
    // Only a dead holder makes the lock stale, however old it is: the
    // program runs for days.
    verrou->setStaleLockTime(0);
    for (int essai = 0;; ++essai) {
        if (verrou->tryLock(0)) {
            Verrou() = std::move(verrou);
            return IssueVerrou::Pris;
        }
        if (verrou->error() != QLockFile::LockFailedError)
            return IssueVerrou::Impossible;
        // A lock that says no holder is the lock of a copy that died while
        // writing it (a living copy writes it as it creates it): looked at
        // again a moment later, then taken over.
        qint64 pid = 0;
        QString machine, programme;
        if (verrou->getLockInfo(&pid, &machine, &programme) || essai >= 2)
            return IssueVerrou::DejaPris;
        if (essai == 0)
            QThread::msleep(200);
        else
            verrou->removeStaleLockFile();
    }
}

void LibererDossier()
{
    Verrou().reset();
}
