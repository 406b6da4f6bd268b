#pragma once

// What every fuzz target needs: a private folder created once, the input
// written there as a file (the readers open files by name), and a way to
// stop on a broken invariant so that libFuzzer keeps the input.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {

// Once per process: the "." locale, whatever the environment says.
inline void Preparer()
{
    static const bool fait = [] {
        QLocale::setDefault(QLocale::c());
        return true;
    }();
    (void)fait;
}

// Removed at a normal exit; a crash leaves it, with the file that caused it.
inline const std::string &Dossier()
{
    static const std::string dossier = [] {
        const char *racine = std::getenv("TMPDIR");
        std::string modele = std::string(racine && *racine ? racine : "/tmp") + "/tavelis-fuzz-XXXXXX";
        if (!::mkdtemp(modele.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string copie;
        copie = modele;
        std::atexit([] {
            for (const char *nom : {"/entree.txt", "/decale.txt", "/Prix"})
                ::unlink((copie + nom).c_str());
            ::rmdir(copie.c_str());
        });
        return modele;
    }();
    return dossier;
}

inline QString Chemin(const char *nom)
{
    return QString::fromStdString(Dossier() + '/' + nom);
}

// Writes the bytes whole, replacing the file.
inline void Ecrire(const QString &chemin, const char *octets, std::size_t taille)
{
    const QByteArray nom = chemin.toLocal8Bit();
    int fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A cleaner of the temporary folder may have removed the private folder.
    if (fd < 0 && errno == ENOENT && ::mkdir(Dossier().c_str(), 0700) == 0)
        fd = ::open(nom.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("open");
        std::abort();
    }
    while (taille > 0) {
        const ssize_t n = ::write(fd, octets, taille);
        if (n <= 0) {
            std::perror("write");
            std::abort();
        }
        octets += n;
        taille -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

inline void Ecrire(const QString &chemin, const QByteArray &octets)
{
    Ecrire(chemin, octets.constData(), static_cast<std::size_t>(octets.size()));
}

inline std::uint32_t Empreinte(const std::uint8_t *data, std::size_t taille)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < taille; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

// The reader's buffer is 64 KiB: a filler of this length puts the buffer's
// edge at a position inside the input chosen from its bytes, so that short
// inputs reach every case of a refill. Reading 64 KiB more is slow under the
// sanitizers, so one input in four is checked that way (always the same ones).
inline std::size_t Decalage(const std::uint8_t *data, std::size_t taille)
{
    const std::uint32_t h = Empreinte(data, taille);
    if (h % 4 != 0)
        return 0;
    return 65536 - (taille == 0 ? 0 : (h / 4) % (taille + 1));
}

// The private folder as working folder for one input ("Prix" has no folder
// part); the folder the fuzzer started in is back afterwards, so that its
// relative corpus paths still hold.
class DansDossier
{
public:
    DansDossier()
    {
        static const int origine = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_origine = origine;
        if (m_origine < 0 || ::chdir(Dossier().c_str()) != 0) {
            std::perror("chdir");
            std::abort();
        }
    }
    ~DansDossier()
    {
        if (::fchdir(m_origine) != 0)
            std::abort();
    }
    DansDossier(const DansDossier &) = delete;
    DansDossier &operator=(const DansDossier &) = delete;

private:
    int m_origine = -1;
};

[[noreturn]] inline void Echec(const char *quoi, const QString &detail = QString())
{
    std::fprintf(stderr, "INVARIANT: %s %s\n", quoi, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_VERIFIER(condition, detail)                                                                               \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::Echec(#condition, (detail));                                                                       \
    } while (false)

} // namespace fuzz
