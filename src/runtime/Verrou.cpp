#include "Verrou.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

std::unique_ptr<QLockFile> &Verrou()
{
    // Destroyed at the end of the process, which removes the lock file.
    static std::unique_ptr<QLockFile> verrou;
    return verrou;
}

// A lock is a few short lines; a longer file is not read further.
constexpr qint64 TailleLue = 4096;
// The longest computer name shown.
constexpr qsizetype LongueurNom = 64;

QByteArray LireVerrou(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.read(TailleLue);
}

// A line as QLockFile reads it: up to its line feed, less one character.
QByteArray Ligne(const QByteArray &contenu, qsizetype &debut)
{
    if (debut >= contenu.size())
        return {};
    const qsizetype saut = contenu.indexOf('\n', debut);
    const qsizetype fin = saut < 0 ? contenu.size() : saut + 1;
    QByteArray ligne = contenu.mid(debut, fin - debut);
    debut = fin;
    ligne.chop(1);
    return ligne;
}

struct Titulaire
{
    qint64 processus = 0;
    QString ordinateur;
    QByteArray machine;
};

// The holder a lock names, if any (a copy that died while writing it names
// none).
std::optional<Titulaire> LireTitulaire(const QByteArray &contenu)
{
    qsizetype debut = 0;
    bool ok = false;
    Titulaire titulaire;
    titulaire.processus = Ligne(contenu, debut).toLongLong(&ok);
    if (!ok || titulaire.processus <= 0)
        return std::nullopt;
    Ligne(contenu, debut); // the program's name
    titulaire.ordinateur = QString::fromUtf8(Ligne(contenu, debut));
    titulaire.machine = Ligne(contenu, debut);
    return titulaire;
}

// QLockFile's own rule, so that a lock it does not look into is exactly one
// of another computer: the machine's identifier when both are known, else
// the host name.
bool AutreMachine(const Titulaire &titulaire)
{
    bool meme = titulaire.ordinateur.isEmpty() || titulaire.ordinateur == QSysInfo::machineHostName();
    const QByteArray ici = QSysInfo::machineUniqueId();
    if (!titulaire.machine.isEmpty() && !ici.isEmpty())
        meme = titulaire.machine == ici;
    return !meme;
}

// The file comes from elsewhere: what a box shows of it is kept to the
// characters of a host name.
QString NomMontrable(const QString &nom)
{
    QString montre;
    for (const QChar c : QStringView(nom).left(LongueurNom))
        montre += c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_' ? c : QChar(u'?');
    if (nom.size() > LongueurNom)
        montre += QChar(0x2026);
    return montre;
}

enum class Nature { FichierOuRien, Dossier, Autre };

// Looked at without following a link: a pipe of that name would hold the
// reading of the lock for ever.
Nature NatureDe(const QString &chemin)
{
    struct stat etat = {};
    if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0 || S_ISREG(etat.st_mode))
        return Nature::FichierOuRien;
    return S_ISDIR(etat.st_mode) ? Nature::Dossier : Nature::Autre;
}

enum class Retrait { Fait, Change, Occupe, Impossible };

// Removes the lock if it still reads `contenu`. One remover at a time, as
// QLockFile does for a stale lock, so that two copies never both take one
// over; and a living holder keeps a file lock on its lock, which no removal
// gets past.
Retrait Retirer(const QString &chemin, const QByteArray &contenu)
{
    QLockFile retrait(chemin + QStringLiteral(".rmlock"));
    if (!retrait.tryLock(1000))
        return retrait.error() == QLockFile::LockFailedError ? Retrait::Occupe : Retrait::Impossible;
    if (LireVerrou(chemin) != contenu)
        return Retrait::Change;
    QLockFile ancien(chemin);
    if (ancien.removeStaleLockFile())
        return Retrait::Fait;
    return LireVerrou(chemin) == contenu ? Retrait::Occupe : Retrait::Change;
}

Verrouillage Issue(IssueVerrou issue)
{
    Verrouillage verrouillage;
    verrouillage.issue = issue;
    return verrouillage;
}

// An absolute name: the lock is removed where it was taken.
QString Chemin(const QString &nom)
{
    return QDir::current().absoluteFilePath(nom);
}

} // namespace

QString NomVerrou()
{
    return QStringLiteral("Tavelis.verrou");
}

Verrouillage VerrouillerDossier(const QString &nom)
{
    LibererDossier();
    const QString chemin = Chemin(nom);
    if (const Nature nature = NatureDe(chemin); nature != Nature::FichierOuRien) {
        Verrouillage issue = Issue(IssueVerrou::PasUnFichier);
        issue.dossier = nature == Nature::Dossier;
        return issue;
    }
    auto verrou = std::make_unique<QLockFile>(chemin);
    // Only a dead holder makes the lock stale, however old it is: the
    // program runs for days.
    verrou->setStaleLockTime(0);
    QByteArray vu;
    for (int essai = 0;; ++essai) {
        if (verrou->tryLock(0)) {
            Verrou() = std::move(verrou);
            return Issue(IssueVerrou::Pris);
        }
        if (verrou->error() != QLockFile::LockFailedError)
            return Issue(IssueVerrou::Impossible);
        const QByteArray contenu = LireVerrou(chemin);
        if (const std::optional<Titulaire> titulaire = LireTitulaire(contenu)) {
            if (!AutreMachine(*titulaire))
                return Issue(IssueVerrou::DejaPris);
            Verrouillage issue = Issue(IssueVerrou::AutreOrdinateur);
            issue.ordinateur = NomMontrable(titulaire->ordinateur);
            issue.memeNom = !titulaire->ordinateur.isEmpty() && titulaire->ordinateur == QSysInfo::machineHostName();
            issue.processus = titulaire->processus;
            issue.contenu = contenu;
            return issue;
        }
        if (essai >= 2)
            return Issue(IssueVerrou::DejaPris);
        // A lock that names no holder is the lock of a copy that died while
        // writing it (a living copy writes it as it creates it): looked at
        // again a moment later, then taken over if it has not changed.
        if (essai == 0)
            QThread::msleep(200);
        else if (contenu == vu && Retirer(chemin, contenu) == Retrait::Impossible)
            return Issue(IssueVerrou::Impossible);
        vu = contenu;
    }
}

Verrouillage ReprendreVerrou(const QString &nom, const Verrouillage &vu)
{
    LibererDossier();
    switch (Retirer(Chemin(nom), vu.contenu)) {
    case Retrait::Occupe:
        return Issue(IssueVerrou::DejaPris);
    case Retrait::Impossible:
        return Issue(IssueVerrou::Impossible);
    case Retrait::Fait:
    case Retrait::Change:
        break;
    }
    return VerrouillerDossier(nom);
}

void LibererDossier()
{
    Verrou().reset();
}
