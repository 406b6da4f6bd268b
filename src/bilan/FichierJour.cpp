#include "FichierJour.h"

#include "runtime/Conversion.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/ModeleGrille.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Echec(int numero)
{
    throw ErreurES(CodeDepuisErrno(numero));
}

void Controler(Pannes::Etape etape, const QString &nom)
{
    if (const int numero = Pannes::Verifier(etape, nom))
        Echec(numero);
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
    struct stat st{};
    if (::lstat(vers.constData(), &st) == 0)
        return false;
    if (errno != ENOENT)
        Echec(errno);
    if (::rename(de.constData(), vers.constData()) != 0)
        Echec(errno);
    return true;
}

// The text in the ANSI code page and CR LF, as EcrivainTexte writes a line.
void AjouterLigne(QByteArray &octets, QStringView texte)
{
    const qsizetype debut = octets.size();
    octets.resize(debut + texte.size() + 2);
    char *sortie = octets.data() + debut;
    const qsizetype n = EcrireAnsi(texte, sortie);
    sortie[n] = '\r';
    sortie[n + 1] = '\n';
    octets.truncate(debut + n + 2);
}

// Gives `de` the name `vers` as well, never replacing `vers`; false when
// `vers` exists. A hard link keeps the day file under its own name until the
// new save replaces it, so a crash in between leaves both names whole.
bool GarderSansRemplacer(const QByteArray &de, const QByteArray &vers)
{
    if (::link(de.constData(), vers.constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without hard links: the file is set aside by renaming.
    return RenommerSansRemplacer(de, vers);
}

} // namespace

QString NomFichierJour(const QDate &date)
{
    return QStringLiteral("Bil-%1-%2-%3.txt").arg(date.day()).arg(date.month()).arg(date.year());
}

QString MettreDeCote(const QString &nom)
{
    const QByteArray chemin = QFile::encodeName(nom);
    if (chemin.isEmpty() || chemin.contains('\0'))
        throw ErreurES(ErreurES::NomIncorrect);

    struct stat st{};
    if (::lstat(chemin.constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        Echec(errno);
    }

    // The same refusal as rewriting it in place would meet.
    Controler(Pannes::Etape::Ouverture, nom);
    int fd;
    do {
        fd = ::open(chemin.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::close(fd);
    else if (errno != ENOENT) // a dangling link is moved like a file
        Echec(errno);

    const qsizetype barre = nom.lastIndexOf(u'/');
    qsizetype point = nom.lastIndexOf(u'.');
    if (point <= barre + 1)
        point = nom.size();
    const QString base = nom.left(point);
    const QString extension = nom.mid(point);
    for (int n = 1; n < 1000000; ++n) {
        const QString nouveau = base + u'-' + QString::number(n) + extension;
        Controler(Pannes::Etape::Renommage, nouveau);
        if (GarderSansRemplacer(chemin, QFile::encodeName(nouveau)))
            return nouveau;
    }
    Echec(EEXIST);
}

void EcrivainJour::Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux)
{
    // Once set aside, the earlier run's day stays safe under its new name:
    // a save that fails afterwards does not set it aside again.
    if (!m_misDeCote.contains(nom)) {
        MettreDeCote(nom);
        m_misDeCote.insert(nom);
    }

    const int lignes = grille.NbLignes();
    const int colonnes = grille.NbColonnes();

    // Rows 1 onwards, one cell a line: the rows kept from the last save while
    // the grid has not touched them, the others encoded now.
    qsizetype gardees = 0;
    if (&grille == m_grille && colonnes == m_colonnes) {
        const qsizetype connues = std::min<qsizetype>(m_finsLignes.size(), lignes - 1);
        while (gardees < connues && grille.LigneIntacteDepuis(int(gardees) + 1, m_tampon))
            ++gardees;
    }
    m_finsLignes.resize(gardees);
    m_lignes.truncate(gardees > 0 ? m_finsLignes.last() : 0);
    m_grille = &grille;
    m_colonnes = colonnes;
    m_tampon = ModeleGrille::Tampon();
    const QList<QString> &cellules = grille.Cellules();
    for (qsizetype r = gardees + 1; r < lignes; ++r) {
        for (qsizetype i = r * colonnes; i < (r + 1) * colonnes; ++i)
            AjouterLigne(m_lignes, cellules[i]);
        m_finsLignes.append(m_lignes.size());
    }

    EcrivainTexte fichier(nom);
    fichier.EcrireLigne(QString::number(lignes));
    fichier.EcrireLigne(QString::number(colonnes));
    fichier.EcrireLigne(QString::number(totaux.connexion));
    fichier.EcrireLigne(QString::number(totaux.deconnexion));
    fichier.EcrireLigne(TexteReel(totaux.recette));
    fichier.EcrireOctets(m_lignes);
    fichier.Valider();
    m_ecrits.insert(nom);
}
