#include "FichierTexte.h"

#include "Conversion.h"
#include "Cp1252.h"
#include "Erreur.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype TailleTampon = 64 * 1024;
constexpr char CtrlZ = 26;

[[noreturn]] void Echec(int numero)
{
    throw ErreurES(CodeDepuisErrno(numero));
}

void Controler(Pannes::Etape etape, const QString &nom)
{
    if (const int numero = Pannes::Verifier(etape, nom))
        Echec(numero);
}

// The name as the system sees it. An empty name or one holding a NUL (which
// would silently name another file) is refused as a bad name.
QByteArray CheminSysteme(const QString &nom)
{
    const QByteArray chemin = QFile::encodeName(nom);
    if (chemin.isEmpty() || chemin.contains('\0'))
        throw ErreurES(ErreurES::NomIncorrect);
    return chemin;
}

// open(2), tried again when a signal interrupts it.
int Ouvrir(const QByteArray &chemin, int drapeaux, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(chemin.constData(), drapeaux, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool DossierParentExiste(const QByteArray &chemin)
{
    const qsizetype barre = chemin.lastIndexOf('/');
    if (barre < 0)
        return true;
    const QByteArray parent = barre == 0 ? QByteArray("/") : chemin.left(barre);
    struct stat st = {};
    return ::stat(parent.constData(), &st) == 0;
}

// Temporary files of this name left by a save that a crash or a power cut
// interrupted: removed by the next save, so they never pile up.
void RetirerRestes(const QByteArray &dossier, const QByteArray &base)
{
    DIR *d = ::opendir(dossier.isEmpty() ? "." : dossier.constData());
    if (!d)
        return;
    const QByteArray prefixe = '.' + base + '.';
    while (const dirent *entree = ::readdir(d)) {
        const QByteArrayView nom(entree->d_name);
        if (nom.size() == prefixe.size() + 6 && nom.startsWith(prefixe))
            ::unlinkat(::dirfd(d), entree->d_name, 0);
    }
    ::closedir(d);
}

// Renames without ever replacing `vers`; false when `vers` exists.
bool RenommerSansRemplacer(const QByteArray &de, const QByteArray &vers)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        Echec(errno);
    // A file system without the no-replace flag: a single-user program can
    // look first.
    struct stat st = {};
    if (::lstat(vers.constData(), &st) == 0)
        return false;
    if (errno != ENOENT)
        Echec(errno);
    if (::rename(de.constData(), vers.constData()) != 0)
        Echec(errno);
    return true;
}

// Only a regular file is read or replaced: anything else under the name (a
// directory, a device, a FIFO, a socket) is refused before it is opened,
// since opening a device may act on it. A missing name passes.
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

// Closes a descriptor when it goes out of scope.
struct Descripteur
{
    int fd = -1;
    ~Descripteur()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int Liberer()
    {
        const int f = fd;
        fd = -1;
        return f;
    }
};

void EcrireTout(int fd, const QByteArray &contenu, const QString &nom)
{
    const char *donnees = contenu.constData();
    qsizetype reste = contenu.size();
    do {
        Controler(Pannes::Etape::Ecriture, nom);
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

// The bytes written, flushed to the disk, the file closed: each step
// checked, with its fault point.
void EcrireSynchroniserFermer(Descripteur &fichier, const QByteArray &contenu, const QString &nom)
{
    EcrireTout(fichier.fd, contenu, nom);
    Controler(Pannes::Etape::Synchronisation, nom);
    if (::fsync(fichier.fd) != 0 && errno != EINVAL)
        Echec(errno);
    Controler(Pannes::Etape::Fermeture, nom);
    if (::close(fichier.Liberer()) != 0 && errno != EINTR)
        Echec(errno);
}

// Makes a rename in `dossier` (empty: the working folder) durable; the file
// is complete either way.
void SynchroniserDossier(const QByteArray &dossier)
{
    const int fd = ::open(dossier.isEmpty() ? "." : dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// `vers` becomes a copy of the regular file that `de` leads to, with its
// mode, flushed to the disk; false when `vers` exists. A failed copy is
// removed.
bool CopierSansRemplacer(const QByteArray &de, const QByteArray &vers)
{
    Descripteur source;
    source.fd = Ouvrir(de, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (source.fd < 0)
        Echec(errno);
    struct stat st = {};
    if (::fstat(source.fd, &st) != 0)
        Echec(errno);
    if (!S_ISREG(st.st_mode))
        throw ErreurES(ErreurES::AccesRefuse);

    Descripteur copie;
    copie.fd = Ouvrir(vers, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (copie.fd < 0) {
        if (errno == EEXIST)
            return false;
        Echec(errno);
    }
    try {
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
            for (qsizetype fait = 0; fait < lus;) {
                const ssize_t ecrits = ::write(copie.fd, tampon.constData() + fait, static_cast<size_t>(lus - fait));
                if (ecrits < 0 && errno == EINTR)
                    continue;
                if (ecrits <= 0)
                    Echec(ecrits < 0 ? errno : ENOSPC);
                fait += ecrits;
            }
        }
        if (::fsync(copie.fd) != 0 && errno != EINVAL)
            Echec(errno);
        if (::close(copie.Liberer()) != 0 && errno != EINTR)
            Echec(errno);
    } catch (...) {
        ::unlink(vers.constData());
        throw;
    }
    return true;
}

} // namespace

void AjouterLigneAnsi(QByteArray &octets, QStringView texte)
{
    // One resize per line, the bytes written in place.
    const qsizetype debut = octets.size();
    octets.resize(debut + texte.size() + 2);
    char *sortie = octets.data() + debut;
    const qsizetype n = EcrireAnsi(texte, sortie);
    sortie[n] = '\r';
    sortie[n + 1] = '\n';
    if (n < texte.size())
        octets.truncate(debut + n + 2);
}

// ------------------------------------------------ Fichiers sous d'autres noms

QStringList FichiersDuDossier(const QString &dossier, QByteArrayView debut, QByteArrayView fin)
{
    QStringList noms;
    const QByteArray chemin = QFile::encodeName(dossier.isEmpty() ? QStringLiteral(".") : dossier);
    DIR *d = ::opendir(chemin.constData());
    if (!d)
        return noms;
    while (const dirent *entree = ::readdir(d)) {
        const QByteArrayView nom(entree->d_name);
        if (!nom.startsWith(debut) || !nom.endsWith(fin))
            continue;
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
    if ((suivreLien ? ::stat(chemin.constData(), &st) : ::lstat(chemin.constData(), &st)) == 0)
        return true;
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
    RefuserAutreQueFichier(chemin);
    int fd = Ouvrir(chemin, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT) // a dangling link is moved like a file
        Echec(errno);
}

bool GarderSousAutreNom(const QString &de, const QString &vers)
{
    const QByteArray cheminDe = CheminSysteme(de);
    Controler(Pannes::Etape::Renommage, vers);
    const QByteArray cheminVers = CheminSysteme(vers);
    struct stat st = {};
    if (::lstat(cheminDe.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        return CopierSansRemplacer(cheminDe, cheminVers);
    // A hard link keeps the file under its own name until whoever set it
    // aside replaces it, so a crash in between leaves both names whole.
    if (::link(cheminDe.constData(), cheminVers.constData()) == 0)
        return true;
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
    Controler(Pannes::Etape::Renommage, nom);
    if (::unlink(chemin.constData()) != 0 && errno != ENOENT)
        Echec(errno);
}

// ---------------------------------------------------------------- Pannes

namespace Pannes {

namespace {
Injecteur &Courant()
{
    static Injecteur injecteur;
    return injecteur;
}
} // namespace

void Definir(Injecteur injecteur)
{
    Courant() = std::move(injecteur);
}

void Retirer()
{
    Courant() = nullptr;
}

int Verifier(Etape etape, const QString &nom)
{
    const Injecteur &injecteur = Courant();
    return injecteur ? injecteur(etape, nom) : 0;
}

} // namespace Pannes

// ---------------------------------------------------------- LecteurTexte

LecteurTexte::LecteurTexte(const QString &nom)
    : m_nom(nom)
{
    const QByteArray chemin = CheminSysteme(nom);
    Controler(Pannes::Etape::Ouverture, m_nom);
    RefuserAutreQueFichier(chemin);
    // O_NONBLOCK: a FIFO put under that name meanwhile must not freeze the
    // program; it is refused below.
    int fd = Ouvrir(chemin, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int numero = errno;
        if (numero == ENOENT && !DossierParentExiste(chemin))
            throw ErreurES(ErreurES::NomIncorrect);
        Echec(numero);
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        const int numero = errno;
        ::close(fd);
        Echec(numero);
    }
    // A device or a FIFO never ends (/dev/zero) or blocks the first read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ErreurES(ErreurES::AccesRefuse);
    }
    m_fd = fd;
    m_taille = st.st_size;
}

LecteurTexte::~LecteurTexte()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LecteurTexte::Remplir()
{
    if (m_fin || m_fd < 0)
        return false;
    Controler(Pannes::Etape::Lecture, m_nom);
    m_tampon.resize(TailleTampon);
    ssize_t lus;
    do {
        lus = ::read(m_fd, m_tampon.data(), static_cast<size_t>(TailleTampon));
    } while (lus < 0 && errno == EINTR);
    if (lus < 0) {
        const int numero = errno;
        m_tampon.clear();
        m_pos = 0;
        Echec(numero);
    }
    m_tampon.resize(lus);
    m_pos = 0;
    m_lus += lus;
    if (lus == 0) {
        m_fin = true;
        return false;
    }
    return true;
}

int LecteurTexte::Regarder()
{
    if (m_pos >= m_tampon.size() && !Remplir())
        return -1;
    const char c = m_tampon[m_pos];
    if (c == CtrlZ) {
        // Ctrl-Z ends the readable text for good.
        m_fin = true;
        m_tampon.clear();
        m_pos = 0;
        return -1;
    }
    return static_cast<unsigned char>(c);
}

QString LecteurTexte::LireLigne(qsizetype max)
{
    QByteArray ligne;
    LireOctetsLigne(ligne, max);
    return DepuisAnsi(ligne);
}

// Walks the rest of the current line, a run of bytes of the buffer at a
// time: `morceau(debut, longueur)` returns how many of the run it takes.
// Taking fewer stops the reading there; otherwise the line's end (CR or
// CR LF) is passed over, and a Ctrl-Z, which ends the text, is left unread.
template <typename Morceau> void LecteurTexte::ParcourirLigne(Morceau &&morceau)
{
    for (;;) {
        if (m_pos >= m_tampon.size() && !Remplir())
            return;
        const char *debut = m_tampon.constData() + m_pos;
        const char *finTampon = m_tampon.constData() + m_tampon.size();
        const char *arret = std::find_if(debut, finTampon, [](char c) { return c == '\r' || c == CtrlZ; });
        const qsizetype longueur = arret - debut;
        const qsizetype pris = morceau(debut, longueur);
        m_pos += pris;
        if (pris < longueur)
            return;
        if (arret == finTampon)
            continue;
        if (*arret == CtrlZ) {
            Regarder();
            return;
        }
        Avancer(); // CR
        if (Regarder() == '\n')
            Avancer();
        return;
    }
}

void LecteurTexte::LireOctetsLigne(QByteArray &ligne, qsizetype max)
{
    ParcourirLigne([&ligne, max](const char *debut, qsizetype longueur) {
        const qsizetype garde = max >= 0 ? std::min(longueur, std::max<qsizetype>(0, max - ligne.size())) : longueur;
        ligne.append(debut, garde);
        return longueur;
    });
}

qsizetype LecteurTexte::LireLigne(char *sortie, qsizetype max)
{
    qsizetype pris = 0;
    ParcourirLigne([sortie, max, &pris](const char *debut, qsizetype longueur) {
        const qsizetype copie = std::min(longueur, max - pris);
        std::memcpy(sortie + pris, debut, static_cast<size_t>(copie));
        pris += copie;
        return longueur;
    });
    return pris;
}

QString LecteurTexte::LireDebutLigne(qsizetype max, bool &complete)
{
    QByteArray ligne;
    complete = true;
    ParcourirLigne([&ligne, max, &complete](const char *debut, qsizetype longueur) {
        if (ligne.size() + longueur > max) {
            // Too long: what fits is kept and the reading stops there.
            const qsizetype garde = max - ligne.size();
            ligne.append(debut, garde);
            complete = false;
            return garde;
        }
        ligne.append(debut, longueur);
        return longueur;
    });
    return DepuisAnsi(ligne);
}

void LecteurTexte::PasserLigne()
{
    ParcourirLigne([](const char *, qsizetype longueur) { return longueur; });
}

QByteArray LecteurTexte::LireJeton(int max)
{
    // A byte at a time through Regarder, which refills the buffer and stops
    // at Ctrl-Z; the runs of blanks and of the token's characters that lie
    // in the buffer are taken at once.
    const auto blanc = [](char c) { return static_cast<unsigned char>(c) <= 32 && c != CtrlZ; };
    int c = Regarder();
    qint64 blancs = 0;
    while (c >= 0 && c <= 32) {
        const char *donnees = m_tampon.constData();
        qsizetype fin = m_pos;
        while (fin < m_tampon.size() && blanc(donnees[fin]))
            ++fin;
        if (blancs + (fin - m_pos) > BlancsMax)
            throw ErreurES(ErreurES::SaisieNumerique);
        blancs += fin - m_pos;
        m_pos = fin;
        c = Regarder();
    }
    QByteArray jeton;
    while (c > 32 && jeton.size() < max) {
        const char *donnees = m_tampon.constData();
        qsizetype fin = m_pos;
        while (fin < m_tampon.size() && static_cast<unsigned char>(donnees[fin]) > 32 &&
               jeton.size() + (fin - m_pos) < max)
            ++fin;
        jeton.append(donnees + m_pos, fin - m_pos);
        m_pos = fin;
        c = Regarder();
    }
    return jeton;
}

std::int32_t LecteurTexte::LireEntier()
{
    const QByteArray jeton = LireJeton(32);
    if (jeton.isEmpty())
        return 0;
    std::int32_t valeur = 0;
    if (!ValEntier(DepuisAnsi(jeton), valeur))
        throw ErreurES(ErreurES::SaisieNumerique);
    return valeur;
}

double LecteurTexte::LireReel()
{
    const QByteArray jeton = LireJeton(64);
    if (jeton.isEmpty())
        return 0.0;
    double valeur = 0;
    if (!ValReel(DepuisAnsi(jeton), valeur))
        throw ErreurES(ErreurES::SaisieNumerique);
    return valeur;
}

bool LecteurTexte::Fin()
{
    return Regarder() < 0;
}

void LecteurTexte::Fermer()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    m_tampon.clear();
    m_pos = 0;
    m_fin = true;
    if (const int numero = Pannes::Verifier(Pannes::Etape::Fermeture, m_nom)) {
        ::close(fd);
        Echec(numero);
    }
    // On Linux the descriptor is released even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR)
        Echec(errno);
}

// --------------------------------------------------------- EcrivainTexte

EcrivainTexte::EcrivainTexte(const QString &nom, DossierFerme dossierFerme)
    : m_nom(nom)
    , m_dossierFerme(dossierFerme)
{}

EcrivainTexte::~EcrivainTexte()
{
    Nettoyer();
}

void EcrivainTexte::EcrireLigne(QStringView texte)
{
    AjouterLigneAnsi(m_contenu, texte);
}

void EcrivainTexte::EcrireOctets(QByteArrayView octets)
{
    m_contenu += octets;
}

void EcrivainTexte::Nettoyer() noexcept
{
    if (m_fdTemp >= 0) {
        ::close(m_fdTemp);
        m_fdTemp = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
}

void EcrivainTexte::Valider()
{
    using Pannes::Etape;
    Nettoyer();
    QByteArray cible = CheminSysteme(m_nom);
    try {
        Controler(Etape::Ouverture, m_nom);

        // A link names the file to rewrite, not itself.
        struct stat st = {};
        if (::lstat(cible.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char *reel = ::realpath(cible.constData(), nullptr)) {
                cible = reel;
                ::free(reel);
            }
        }

        // A device, a FIFO or a directory under the name is never replaced
        // (through a link, /dev/null itself would be).
        RefuserAutreQueFichier(cible);

        // Renaming over a file needs no right on the file itself, so ask
        // first whether it could be written in place: a read-only file
        // refuses the write as a direct write would.
        bool existe = false;
        mode_t mode = 0666;
        int fd = Ouvrir(cible, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            const bool lu = ::fstat(fd, &st) == 0;
            const int numero = errno;
            ::close(fd);
            if (!lu)
                Echec(numero);
            if (!S_ISREG(st.st_mode))
                throw ErreurES(ErreurES::AccesRefuse);
            existe = true;
            mode = st.st_mode & 07777;
        } else if (errno != ENOENT) {
            Echec(errno);
        }
        // A folder that takes no new file, holding a file that may be
        // written: written in place when the caller accepts it.
        const auto surPlace = [&](int numero) {
            return existe && m_dossierFerme == DossierFerme::EcrireSurPlace && (numero == EACCES || numero == EPERM);
        };

        // The temporary file lies beside the target so the rename stays on
        // one file system. Created with 0666 so the umask applies to a new
        // file; an existing file's mode is copied below.
        const qsizetype barre = cible.lastIndexOf('/');
        const QByteArray dossier = cible.left(barre + 1);
        QByteArray base = cible.mid(barre + 1);
        if (base.size() > 200)
            base = "tavelis";
        static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int essai = 0; m_fdTemp < 0; ++essai) {
            QByteArray nomTemp = dossier + '.' + base + '.';
            for (int i = 0; i < 6; ++i)
                nomTemp += Alphabet[QRandomGenerator::global()->bounded(int(sizeof Alphabet - 1))];
            const int cree = ::open(nomTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (cree >= 0) {
                m_temp = nomTemp;
                m_fdTemp = cree;
            } else if ((errno != EEXIST && errno != EINTR) || essai >= 100) {
                if (surPlace(errno)) {
                    EcrireSurPlace(cible);
                    return;
                }
                // Creating can only miss a file when its folder is missing.
                if (errno == ENOENT)
                    throw ErreurES(ErreurES::NomIncorrect);
                Echec(errno);
            }
        }
        if (existe && ::fchmod(m_fdTemp, mode) != 0)
            Echec(errno);

        Descripteur temp;
        temp.fd = m_fdTemp;
        m_fdTemp = -1;
        EcrireSynchroniserFermer(temp, m_contenu, m_nom);

        Controler(Etape::Renommage, m_nom);
        if (::rename(m_temp.constData(), cible.constData()) != 0) {
            // A folder with the sticky bit lets a temporary file in but not
            // over a file of another owner.
            const int numero = errno;
            if (!surPlace(numero))
                Echec(numero);
            Nettoyer();
            EcrireSurPlace(cible);
            return;
        }
        m_temp.clear();

        SynchroniserDossier(dossier);
        RetirerRestes(dossier, base);
    } catch (...) {
        Nettoyer();
        throw;
    }
}

bool PreparerReserve(const QString &reserve)
{
    const QByteArray chemin = CheminSysteme(reserve);
    Descripteur fichier;
    constexpr int Drapeaux = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    fichier.fd = Ouvrir(chemin, Drapeaux);
    const bool cree = fichier.fd < 0 && errno == ENOENT;
    if (cree)
        fichier.fd = Ouvrir(chemin, Drapeaux | O_CREAT | O_EXCL, 0666);
    if (fichier.fd < 0)
        return false;
    struct stat st = {};
    if (::fstat(fichier.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size >= TailleReserve && st.st_blocks * 512 >= TailleReserve)
        return true;
    // Allocated now, while there is room: a full disk later takes nothing.
    if (::posix_fallocate(fichier.fd, 0, TailleReserve) == 0 && ::fsync(fichier.fd) == 0)
        return true;
    if (cree)
        ::unlink(chemin.constData());
    return false;
}

void RemplacerParReserve(const QString &nom, const QString &reserve, const QByteArray &octets)
{
    using Pannes::Etape;
    const auto ordinaire = [&] {
        EcrivainTexte fichier(nom);
        fichier.EcrireOctets(octets);
        fichier.Valider();
    };
    const QByteArray cible = CheminSysteme(nom);
    // A link or anything but a plain file under the name: the ordinary
    // replacement knows what to do with it.
    struct stat st = {};
    const bool autre = ::lstat(cible.constData(), &st) == 0 && !S_ISREG(st.st_mode);
    if (autre || octets.size() >= TailleReserve || !PreparerReserve(reserve))
        return ordinaire();
    const QByteArray cheminReserve = CheminSysteme(reserve);

    Controler(Etape::Ouverture, nom);
    Descripteur fichier;
    fichier.fd = Ouvrir(cheminReserve, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fichier.fd < 0)
        Echec(errno);
    // The whole spare, so that nothing of an older text is left after the
    // end mark; its blocks are allocated, so a full disk does not refuse it.
    QByteArray contenu = octets;
    contenu += CtrlZ;
    contenu.append(TailleReserve - contenu.size(), '\0');
    EcrireSynchroniserFermer(fichier, contenu, nom);

    Controler(Etape::Renommage, nom);
    bool echange = true;
    if (::renameat2(AT_FDCWD, cheminReserve.constData(), AT_FDCWD, cible.constData(), RENAME_EXCHANGE) != 0) {
        // No file yet, or no swap on this file system: the spare becomes the
        // file.
        if ((errno != ENOENT && errno != EINVAL && errno != ENOSYS) ||
            ::rename(cheminReserve.constData(), cible.constData()) != 0)
            Echec(errno);
        echange = false;
    }
    SynchroniserDossier(cible.left(cible.lastIndexOf('/') + 1));
    // A new spare while there is room.
    if (!echange)
        PreparerReserve(reserve);
}

QString PremierNomLibre(const QString &nom, const std::function<bool(const QString &)> &prendre)
{
    const qsizetype barre = nom.lastIndexOf(u'/');
    qsizetype point = nom.lastIndexOf(u'.');
    if (point <= barre + 1)
        point = nom.size();
    const QString base = nom.left(point);
    const QString extension = nom.mid(point);
    for (int n = 1; n < 1000000; ++n) {
        const QString nouveau = base + u'-' + QString::number(n) + extension;
        if (prendre(nouveau))
            return nouveau;
    }
    throw ErreurES(CodeDepuisErrno(EEXIST));
}

void EcrivainTexte::EcrireSurPlace(const QByteArray &cible)
{
    using Pannes::Etape;
    Descripteur fichier;
    fichier.fd = Ouvrir(cible, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fichier.fd < 0)
        Echec(errno);
    // Emptied only once it is known to be a regular file.
    struct stat st = {};
    if (::fstat(fichier.fd, &st) != 0)
        Echec(errno);
    if (!S_ISREG(st.st_mode))
        throw ErreurES(ErreurES::AccesRefuse);
    if (::ftruncate(fichier.fd, 0) != 0)
        Echec(errno);
    EcrireSynchroniserFermer(fichier, m_contenu, m_nom);
}
