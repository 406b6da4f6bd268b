#pragma once

// The system calls behind the text files, each with its checks written once:
// shared by the reader, the writer and the file-name operations, not part of
// the runtime's interface.

#include "FichierTexte.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace Systeme {

constexpr char CtrlZ = 26;
constexpr qsizetype TailleTampon = 64 * 1024;

// Raises the input/output error of the system's error number.
[[noreturn]] void Echec(int numero);
// The fault point of a step on the file `nom`: an injected failure raises.
void Controler(Pannes::Etape etape, const QString &nom);

// The name as the system sees it. An empty name or one holding a NUL (which
// would silently name another file) is refused as a bad name.
QByteArray CheminSysteme(const QString &nom);

// open(2), tried again when a signal interrupts it.
int Ouvrir(const QByteArray &chemin, int drapeaux, mode_t mode = 0);

// Closes a descriptor when it goes out of scope.
struct Descripteur
{
    int fd = -1;
    Descripteur() = default;
    explicit Descripteur(int f)
        : fd(f)
    {}
    Descripteur(Descripteur &&autre) noexcept
        : fd(autre.Liberer())
    {}
    ~Descripteur();
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;
    Descripteur &operator=(Descripteur &&autre) noexcept;
    int Liberer()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

// Opens `chemin` and makes sure it is a regular file: a device, a FIFO or a
// directory met under the name is refused ("Accès au fichier refusé") before
// anything is read or written. O_NONBLOCK is always added, so that a FIFO put
// there does not freeze the program. An open that fails leaves the
// descriptor at -1 and errno set, for the caller to judge; `etat` receives
// the file's status when given.
Descripteur OuvrirOrdinaire(const QByteArray &chemin, int drapeaux, struct stat *etat = nullptr);

// Refuses anything but a regular file under the name without opening it,
// since opening a device may act on it. A missing name passes.
void RefuserAutreQueFichier(const QByteArray &chemin);

// Writes all the bytes, a fault point before each piece when `nomPanne` is
// given; a write that takes nothing is a full disk.
void EcrireTout(int fd, const char *donnees, qsizetype taille, const QString *nomPanne);
// The bytes written, flushed to the disk, the file closed: each step
// checked, with its fault point.
void EcrireSynchroniserFermer(Descripteur &fichier, const QByteArray &contenu, const QString &nom);
// Makes a rename in `dossier` (empty: the working folder) durable; the file
// is complete either way.
void SynchroniserDossier(const QByteArray &dossier);

} // namespace Systeme
