/*
 * Wraps the POSIX calls of the text-file code so that every failure leaves as an ErreurES. Echec
 * turns an errno into that error through CodeDepuisErrno, and Controler gives each step an
 * injectable fault point that raises the same way. Descripteur owns one descriptor.
 * OuvrirOrdinaire, EcrireTout and EcrireSynchroniserFermer build on it for the open, write, flush
 * and close sequence of a file.
 */
#include "AppelsSysteme.h"

#include "Erreur.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Systeme {

void Echec(int numero)
{
    throw ErreurES(CodeDepuisErrno(numero));
}

void Controler(Pannes::Etape etape, const QString &nom)
{
    // Pannes::Verifier answers with a nonzero error number when a failure is injected for this
    // step and file, and that number is raised as a real errno would be.
    if (const int numero = Pannes::Verifier(etape, nom))
        Echec(numero);
}

QByteArray CheminSysteme(const QString &nom)
{
    const QByteArray chemin = QFile::encodeName(nom);
    if (chemin.isEmpty() || chemin.contains('\0'))
        throw ErreurES(ErreurES::NomIncorrect);
    return chemin;
}

int Ouvrir(const QByteArray &chemin, int drapeaux, mode_t mode)
{
    int fd;
    do {
        fd = ::open(chemin.constData(), drapeaux, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

Descripteur::~Descripteur()
{
    if (fd >= 0)
        ::close(fd);
}

Descripteur &Descripteur::operator=(Descripteur &&autre) noexcept
{
    // Without this check, moving a descriptor into itself would close it and then keep the closed
    // number.
    if (this != &autre) {
        if (fd >= 0)
            ::close(fd);
        fd = autre.Liberer();
    }
    return *this;
}

Descripteur OuvrirOrdinaire(const QByteArray &chemin, int drapeaux, struct stat *etat)
{
    Descripteur fichier(Ouvrir(chemin, drapeaux | O_NONBLOCK));
    if (fichier.fd < 0)
        return fichier;
    // fstat works on the descriptor just opened, not on the name, so the file that is checked is
    // the very one that will be read or written. On a throw, `fichier` closes it.
    struct stat st = {};
    if (::fstat(fichier.fd, &st) != 0)
        Echec(errno);
    if (!S_ISREG(st.st_mode))
        throw ErreurES(ErreurES::AccesRefuse);
    if (etat)
        *etat = st;
    return fichier;
}

void RefuserAutreQueFichier(const QByteArray &chemin)
{
    struct stat st = {};
    if (::stat(chemin.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw ErreurES(ErreurES::AccesRefuse);
    } else if (errno != ENOENT) {
        Echec(errno);
    }
}

void EcrireTout(int fd, const char *donnees, qsizetype taille, const QString *nomPanne)
{
    qsizetype reste = taille;
    // The do-while reaches the fault point once even for zero bytes. Each piece is at most 1 << 20
    // bytes, so 2.5 MiB takes three writes and meets three fault points. A short write only
    // advances the pointer.
    do {
        if (nomPanne)
            Controler(Pannes::Etape::Ecriture, *nomPanne);
        if (reste == 0)
            break;
        const ssize_t ecrits = ::write(fd, donnees, static_cast<size_t>(std::min<qsizetype>(reste, 1 << 20)));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            Echec(errno);
        }
        if (ecrits == 0)
            Echec(ENOSPC);
        donnees += ecrits;
        reste -= ecrits;
    } while (reste > 0);
}

void EcrireSynchroniserFermer(Descripteur &fichier, const QByteArray &contenu, const QString &nom)
{
    EcrireTout(fichier.fd, contenu.constData(), contenu.size(), &nom);
    Controler(Pannes::Etape::Synchronisation, nom);
    // EINVAL means the descriptor does not support synchronization, and it is not raised.
    if (::fsync(fichier.fd) != 0 && errno != EINVAL)
        Echec(errno);
    Controler(Pannes::Etape::Fermeture, nom);
    // Liberer runs first, so the destructor will not close the number again even when Echec
    // throws. An EINTR from close is not raised.
    if (::close(fichier.Liberer()) != 0 && errno != EINTR)
        Echec(errno);
}

void SynchroniserDossier(const QByteArray &dossier)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and then nothing is synchronized.
    const int fd = ::open(dossier.isEmpty() ? "." : dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace Systeme
