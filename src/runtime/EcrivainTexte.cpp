#include "FichierTexte.h"

#include "AppelsSysteme.h"
#include "Cp1252.h"
#include "Erreur.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Systeme;

namespace {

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
        if (OuvrirOrdinaire(cible, O_WRONLY | O_CLOEXEC | O_NOCTTY, &st).fd >= 0) {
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
            const int cree =
                ::open(nomTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, m_prive ? 0600 : 0666);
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
        if (m_prive)
            mode = 0600;
        if ((existe || m_prive) && ::fchmod(m_fdTemp, mode) != 0)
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
    constexpr int Drapeaux = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    struct stat st = {};
    Descripteur fichier;
    bool cree = false;
    try {
        fichier = OuvrirOrdinaire(chemin, Drapeaux, &st);
        cree = fichier.fd < 0 && errno == ENOENT;
        if (cree)
            fichier = OuvrirOrdinaire(chemin, Drapeaux | O_CREAT | O_EXCL, &st);
    } catch (const ErreurES &) {
        return false; // not a plain file: no spare, the ordinary replacement
    }
    if (fichier.fd < 0)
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

void EcrivainTexte::EcrireSurPlace(const QByteArray &cible)
{
    // Emptied only once it is known to be a regular file.
    Descripteur fichier = OuvrirOrdinaire(cible, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fichier.fd < 0)
        Echec(errno);
    if (::ftruncate(fichier.fd, 0) != 0)
        Echec(errno);
    EcrireSynchroniserFermer(fichier, m_contenu, m_nom);
}
