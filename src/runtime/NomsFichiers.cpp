/*
 * Name-level file operations through POSIX calls: listing a folder by prefix and suffix, telling
 * what a name leads to, setting a file aside or moving it without replacing an existing name,
 * removing, and finding a free numbered name. Each public function turns its QString into a system
 * path with CheminSysteme, most ask Pannes for a drilled failure through Controler first, and
 * errors other than an expected absence leave through Echec. GarderSousAutreNom chooses between a
 * copy, a hard link and RenommerSansRemplacer.
 */
#include "FichierTexte.h"

#include "AppelsSysteme.h"
#include "Erreur.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Systeme;

namespace {

// Renames without ever replacing `vers`; false when `vers` exists.
bool RenommerSansRemplacer(const QByteArray &de, const QByteArray &vers)
{
    // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of replacing vers, in one step.
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Only EINVAL and ENOSYS mean the flag or the call is unsupported; any other error raises.
    if (errno != EINVAL && errno != ENOSYS)
        Echec(errno);
    // A file system without the no-replace flag: a single-user program can
    // look first.
    struct stat st = {};
    // lstat counts even a dangling link at vers as a taken name.
    if (::lstat(vers.constData(), &st) == 0)
        return false;
    if (errno != ENOENT)
        Echec(errno);
    if (::rename(de.constData(), vers.constData()) != 0)
        Echec(errno);
    return true;
}

// `vers` becomes a copy of the regular file that `de` leads to, with its
// mode, flushed to the disk; false when `vers` exists. A failed copy is
// removed.
bool CopierSansRemplacer(const QByteArray &de, const QByteArray &vers)
{
    struct stat st = {};
    const Descripteur source = OuvrirOrdinaire(de, O_RDONLY | O_CLOEXEC | O_NOCTTY, &st);
    if (source.fd < 0)
        Echec(errno);

    Descripteur copie;
    // O_CREAT with O_EXCL fails with EEXIST when vers exists, a dangling link included, so nothing
    // is overwritten.
    copie.fd = Ouvrir(vers, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (copie.fd < 0) {
        if (errno == EEXIST)
            return false;
        Echec(errno);
    }
    try {
        // fchmod is not reduced by the umask, so the copy gets the source's permission and special
        // bits as they are.
        if (::fchmod(copie.fd, st.st_mode & 07777) != 0)
            Echec(errno);
        QByteArray tampon(TailleTampon, Qt::Uninitialized);
        for (;;) {
            const ssize_t lus = ::read(source.fd, tampon.data(), static_cast<size_t>(TailleTampon));
            if (lus < 0) {
                if (errno == EINTR)
                    continue;
                Echec(errno);
            }
            if (lus == 0)
                break;
            EcrireTout(copie.fd, tampon.constData(), lus, nullptr);
        }
        // EINVAL from fsync, a file that cannot be synced, is not taken as a failure.
        if (::fsync(copie.fd) != 0 && errno != EINVAL)
            Echec(errno);
        if (::close(copie.Liberer()) != 0 && errno != EINTR)
            Echec(errno);
    } catch (...) {
        ::unlink(vers.constData());
        // The error goes on after the partial copy has been unlinked.
        throw;
    }
    return true;
}

} // namespace

QStringList FichiersDuDossier(const QString &dossier, QByteArrayView debut, QByteArrayView fin)
{
    QStringList noms;
    // An empty folder name lists the working folder.
    const QByteArray chemin = QFile::encodeName(dossier.isEmpty() ? QStringLiteral(".") : dossier);
    DIR *d = ::opendir(chemin.constData());
    // A folder that cannot be opened gives an empty list, not an error.
    if (!d)
        return noms;
    while (const dirent *entree = ::readdir(d)) {
        const QByteArrayView nom(entree->d_name);
        if (!nom.startsWith(debut) || !nom.endsWith(fin))
            continue;
        // A regular file by d_type is taken without a lookup; a link or an unknown type is checked
        // with fstatat relative to the open folder, following links, and kept only when it leads
        // to a regular file. Other types, failed lookups and dangling links are skipped.
        if (entree->d_type != DT_REG) {
            struct stat etat = {};
            if ((entree->d_type != DT_LNK && entree->d_type != DT_UNKNOWN) ||
                ::fstatat(::dirfd(d), entree->d_name, &etat, 0) != 0 || !S_ISREG(etat.st_mode))
                continue;
        }
        noms.append(QFile::decodeName(entree->d_name));
    }
    ::closedir(d);
    return noms;
}

namespace {

bool Existe(const QString &nom, bool suivreLien)
{
    const QByteArray chemin = CheminSysteme(nom);
    struct stat st = {};
    // stat follows links and lstat does not, so only CibleExiste treats a dangling link as absent.
    if ((suivreLien ? ::stat(chemin.constData(), &st) : ::lstat(chemin.constData(), &st)) == 0)
        return true;
    // ENOENT alone means absence; any other error, ENOTDIR or EACCES for example, raises.
    if (errno != ENOENT)
        Echec(errno);
    return false;
}

} // namespace

bool FichierExiste(const QString &nom)
{
    return Existe(nom, false);
}

bool CibleExiste(const QString &nom)
{
    return Existe(nom, true);
}

NatureNom NatureCible(const QString &nom)
{
    const QByteArray chemin = CheminSysteme(nom);
    struct stat st = {};
    if (::stat(chemin.constData(), &st) != 0) {
        if (errno == ENOENT)
            return NatureNom::Absent;
        Echec(errno);
    }
    if (S_ISREG(st.st_mode))
        return NatureNom::Fichier;
    if (S_ISDIR(st.st_mode))
        return NatureNom::Dossier;
    return NatureNom::Autre;
}

void VerifierReecriture(const QString &nom)
{
    const QByteArray chemin = CheminSysteme(nom);
    Controler(Pannes::Etape::Ouverture, nom);
    // The write-only open meets the error a direct write would, such as EACCES on a read-only
    // file; nothing is written through it.
    RefuserAutreQueFichier(chemin);
    // A dangling link is moved like a file.
    if (OuvrirOrdinaire(chemin, O_WRONLY | O_CLOEXEC | O_NOCTTY).fd < 0 && errno != ENOENT)
        Echec(errno);
}

bool GarderSousAutreNom(const QString &de, const QString &vers)
{
    const QByteArray cheminDe = CheminSysteme(de);
    // The drilled failure is asked for with vers, under the Renommage step.
    Controler(Pannes::Etape::Renommage, vers);
    const QByteArray cheminVers = CheminSysteme(vers);
    struct stat st = {};
    // Only a symbolic link at de is copied; a failed lstat falls through to link, which meets the
    // problem itself.
    if (::lstat(cheminDe.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return CopierSansRemplacer(cheminDe, cheminVers);
    // A hard link keeps the file under its own name until whoever set it
    // aside replaces it, so a crash in between leaves both names whole.
    if (::link(cheminDe.constData(), cheminVers.constData()) == 0)
        return true;
    // Any failure of link but EEXIST is taken as hard links being unavailable and falls back to
    // renaming.
    if (errno == EEXIST)
        return false;
    // A file system without hard links: the file is set aside by renaming.
    return RenommerSansRemplacer(cheminDe, cheminVers);
}

bool DeplacerSansRemplacer(const QString &de, const QString &vers)
{
    const QByteArray cheminDe = CheminSysteme(de);
    Controler(Pannes::Etape::Renommage, vers);
    return RenommerSansRemplacer(cheminDe, CheminSysteme(vers));
}

void SupprimerFichier(const QString &nom)
{
    const QByteArray chemin = CheminSysteme(nom);
    // Removal is drilled under the Renommage step.
    Controler(Pannes::Etape::Renommage, nom);
    if (::unlink(chemin.constData()) != 0 && errno != ENOENT)
        Echec(errno);
}

QString PremierNomLibre(const QString &nom, const std::function<bool(const QString &)> &prendre)
{
    // The extension starts at the last dot of the last path part unless that dot begins the part
    // or there is none: ".profile" gives ".profile-1", "a.b/c" gives "a.b/c-1", and
    // "Bil-5-3-2004.txt" splits into "Bil-5-3-2004" and ".txt".
    const qsizetype barre = nom.lastIndexOf(u'/');
    qsizetype point = nom.lastIndexOf(u'.');
    if (point <= barre + 1)
        point = nom.size();
    const QString base = nom.left(point);
    const QString extension = nom.mid(point);
    // Numbers 1 to 999999 are tried in order; when prendre refuses them all, the error is the one
    // for EEXIST.
    for (int n = 1; n < 1000000; ++n) {
        const QString nouveau = base + u'-' + QString::number(n) + extension;
        if (prendre(nouveau))
            return nouveau;
    }
    throw ErreurES(CodeDepuisErrno(EEXIST));
}
