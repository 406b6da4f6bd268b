#include "FichierJour.h"

#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "toolkit/GrilleTexte.h"

#include <QFile>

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
        if (RenommerSansRemplacer(chemin, QFile::encodeName(nouveau)))
            return nouveau;
    }
    Echec(EEXIST);
}

void EcrivainJour::Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux)
{
    if (!m_ecrits.contains(nom))
        MettreDeCote(nom);

    const int lignes = grille.NbLignes();
    const int colonnes = grille.NbColonnes();
    EcrivainTexte fichier(nom);
    fichier.EcrireLigne(QString::number(lignes));
    fichier.EcrireLigne(QString::number(colonnes));
    fichier.EcrireLigne(QString::number(totaux.connexion));
    fichier.EcrireLigne(QString::number(totaux.deconnexion));
    fichier.EcrireLigne(TexteReel(totaux.recette));
    for (int r = 1; r < lignes; ++r)
        for (int c = 0; c < colonnes; ++c)
            fichier.EcrireLigne(grille.Cellule(c, r));
    fichier.Valider();
    m_ecrits.insert(nom);
}
