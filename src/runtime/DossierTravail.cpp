#include "DossierTravail.h"

#include <QFile>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt turns a file name into text and back for every file it opens: a name
// that does not come back the same would open another file.
bool Representable(const QByteArray &nom)
{
    return QFile::encodeName(QFile::decodeName(nom)) == nom;
}

// The working folder's absolute path, as the system gives it.
bool DossierCourant(QByteArray &chemin, int &numero)
{
    std::error_code erreur;
    const std::filesystem::path courant = std::filesystem::current_path(erreur);
    if (erreur) {
        numero = erreur.value();
        return false;
    }
    chemin = QByteArray::fromStdString(courant.native());
    return true;
}

EntreeDossier Illisible(const QByteArray &chemin)
{
    EntreeDossier entree;
    entree.etape = EntreeDossier::NomIllisible;
    entree.chemin = chemin;
    return entree;
}

// The length of the UTF-8 sequence at `i`, 0 when it is not one.
qsizetype Sequence(const QByteArray &octets, qsizetype i)
{
    const auto octet = [&octets](qsizetype k) { return static_cast<unsigned char>(octets[k]); };
    const unsigned char tete = octet(i);
    if (tete < 0x80)
        return 1;
    qsizetype longueur = 0;
    unsigned char min = 0x80, max = 0xBF;
    if (tete >= 0xC2 && tete <= 0xDF) {
        longueur = 2;
    } else if (tete >= 0xE0 && tete <= 0xEF) {
        longueur = 3;
        // No overlong form, no surrogate.
        if (tete == 0xE0)
            min = 0xA0;
        else if (tete == 0xED)
            max = 0x9F;
    } else if (tete >= 0xF0 && tete <= 0xF4) {
        longueur = 4;
        if (tete == 0xF0)
            min = 0x90;
        else if (tete == 0xF4)
            max = 0x8F;
    } else {
        return 0;
    }
    if (i + longueur > octets.size())
        return 0;
    if (octet(i + 1) < min || octet(i + 1) > max)
        return 0;
    for (qsizetype k = i + 2; k < i + longueur; ++k)
        if (octet(k) < 0x80 || octet(k) > 0xBF)
            return 0;
    return longueur;
}

} // namespace

EntreeDossier EntrerDossierTravail(const QByteArray &dossier)
{
    if (!Representable(dossier))
        return Illisible(dossier);
    QByteArray courant;
    int numero = 0;
    // A relative name is made below the folder the program starts in.
    if (!dossier.startsWith('/')) {
        if (!DossierCourant(courant, numero))
            return {EntreeDossier::Lecture, numero, {}};
        if (!Representable(courant))
            return Illisible(courant);
    }
    struct stat etat = {};
    if (::stat(dossier.constData(), &etat) != 0) {
        if (errno != ENOENT)
            return {EntreeDossier::Lecture, errno, {}};
        std::error_code erreur;
        std::filesystem::create_directories(std::filesystem::path(dossier.toStdString()), erreur);
        if (erreur)
            return {EntreeDossier::Creation, erreur.value(), {}};
    } else if (!S_ISDIR(etat.st_mode)) {
        return {EntreeDossier::PasDossier, 0, {}};
    }
    if (::chdir(dossier.constData()) != 0)
        return {EntreeDossier::Entree, errno, {}};
    // Through a link, the folder's own path may be another.
    if (const EntreeDossier nom = VerifierDossierCourant(); nom.etape != EntreeDossier::Reussie)
        return nom;
    if (::access(".", W_OK) != 0)
        return {EntreeDossier::Ecriture, errno, {}};
    return {};
}

EntreeDossier VerifierDossierCourant()
{
    QByteArray courant;
    int numero = 0;
    if (!DossierCourant(courant, numero))
        return {EntreeDossier::Lecture, numero, {}};
    if (!Representable(courant))
        return Illisible(courant);
    return {};
}

QString NomMontrable(const QByteArray &nom)
{
    QString montre;
    for (qsizetype i = 0; i < nom.size();) {
        const qsizetype longueur = Sequence(nom, i);
        if (longueur == 0) {
            montre += QStringLiteral("\\x") +
                QString::number(static_cast<unsigned char>(nom[i]), 16).toUpper().rightJustified(2, u'0');
            ++i;
        } else {
            montre += QString::fromUtf8(nom.constData() + i, longueur);
            i += longueur;
        }
    }
    return montre;
}
