/*
 * Builds the program's error exceptions. An Erreur keeps its message both as text and as UTF-8
 * bytes, which what() returns; an ErreurES takes its message from its code. CodeDepuisErrno maps
 * system error numbers onto the table's codes, so a number means one thing only.
 */
#include "Erreur.h"

#include <cerrno>

// m_utf8 is built from the member, since the argument has been moved away; this needs m_message
// declared before m_utf8.
Erreur::Erreur(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{}

ErreurES::ErreurES(int code)
    : Erreur(MessagePourCode(code))
    , m_code(code)
{}

QString ErreurES::MessagePourCode(int code)
{
    switch (code) {
    case FichierIntrouvable:
        return QStringLiteral("Fichier introuvable");
    case NomIncorrect:
        return QStringLiteral("Nom de fichier incorrect");
    case TropDeFichiers:
        return QStringLiteral("Trop de fichiers ouverts");
    case AccesRefuse:
        return QStringLiteral("Accès au fichier refusé");
    case LectureApresFin:
        return QStringLiteral("Lecture au-delà de la fin de fichier");
    case DisquePlein:
        return QStringLiteral("Disque plein");
    case SaisieNumerique:
        return QStringLiteral("Saisie numérique incorrecte");
    default:
        // Any other code is shown by its number: EIO, moved to 1005, reads "Erreur E/S 1005".
        return QStringLiteral("Erreur E/S ") + QString::number(code);
    }
}

int CodeDepuisErrno(int numero)
{
    switch (numero) {
    case ENOENT:
        return ErreurES::FichierIntrouvable;
    case ENOTDIR:
    case ENAMETOOLONG:
        return ErreurES::NomIncorrect;
    case EMFILE:
    case ENFILE:
        return ErreurES::TropDeFichiers;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ErreurES::AccesRefuse;
    case ENOSPC:
    case EDQUOT:
        return ErreurES::DisquePlein;
    default:
        break;
    }
    // An errno whose number happens to be one of the table's codes but means
    // something else (EIO is 5, ENETDOWN is 100...) would show the wrong
    // message: move it out of the table's way.
    switch (numero) {
    // Only errno values that none of the mappings above claimed get here.
    case ErreurES::NomIncorrect:
    case ErreurES::TropDeFichiers:
    case ErreurES::AccesRefuse:
    case ErreurES::LectureApresFin:
    case ErreurES::DisquePlein:
    case ErreurES::SaisieNumerique:
        return numero + 1000;
    default:
        return numero;
    }
}
