#include "FichierTexte.h"

#include "AppelsSysteme.h"
#include "Conversion.h"
#include "Cp1252.h"
#include "Erreur.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Systeme;

namespace {

bool DossierParentExiste(const QByteArray &chemin)
{
    const qsizetype barre = chemin.lastIndexOf('/');
    if (barre < 0)
        return true;
    const QByteArray parent = barre == 0 ? QByteArray("/") : chemin.left(barre);
    struct stat st = {};
    return ::stat(parent.constData(), &st) == 0;
}

} // namespace

LecteurTexte::LecteurTexte(const QString &nom)
    : m_nom(nom)
{
    const QByteArray chemin = CheminSysteme(nom);
    Controler(Pannes::Etape::Ouverture, m_nom);
    RefuserAutreQueFichier(chemin);
    // A device or a FIFO put under the name meanwhile never ends (/dev/zero)
    // or blocks the first read: refused as it is opened.
    struct stat st = {};
    Descripteur fichier = OuvrirOrdinaire(chemin, O_RDONLY | O_CLOEXEC | O_NOCTTY, &st);
    if (fichier.fd < 0) {
        const int numero = errno;
        if (numero == ENOENT && !DossierParentExiste(chemin))
            throw ErreurES(ErreurES::NomIncorrect);
        Echec(numero);
    }
    m_fd = fichier.Liberer();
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
