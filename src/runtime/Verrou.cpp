#include "Verrou.h"

#include <QDir>
#include <QLockFile>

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
    if (verrou->tryLock(0)) {
        Verrou() = std::move(verrou);
        return IssueVerrou::Pris;
    }
    return verrou->error() == QLockFile::LockFailedError ? IssueVerrou::DejaPris : IssueVerrou::Impossible;
}

void LibererDossier()
{
    Verrou().reset();
}
