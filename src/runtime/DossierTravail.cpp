#include "DossierTravail.h"

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

EntreeDossier EntrerDossierTravail(const QString &dossier)
{
    const QByteArray chemin = QFile::encodeName(dossier);
    struct stat etat = {};
    if (::stat(chemin.constData(), &etat) != 0) {
        if (errno != ENOENT)
            return {EntreeDossier::Lecture, errno};
        std::error_code erreur;
        std::filesystem::create_directories(std::filesystem::path(chemin.constData()), erreur);
        if (erreur)
            return {EntreeDossier::Creation, erreur.value()};
    } else if (!S_ISDIR(etat.st_mode)) {
        return {EntreeDossier::PasDossier, 0};
    }
    if (::chdir(chemin.constData()) != 0)
        return {EntreeDossier::Entree, errno};
    if (::access(".", W_OK) != 0)
        return {EntreeDossier::Ecriture, errno};
    return {};
}
