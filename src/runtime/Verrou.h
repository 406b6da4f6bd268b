#pragma once

#include <QByteArray>
#include <QString>

// One copy of the program per working folder: a lock file that the copy
// holding it removes when it ends. The lock of a copy that died on this
// computer (a crash, a kill, a power cut) is taken over.
enum class IssueVerrou {
    Pris,
    // Another living copy holds it.
    DejaPris,
    // Written on another computer (a folder copied or restored from it, or
    // shared with it): from here nobody can tell whether that copy still runs.
    AutreOrdinateur,
    // Something else than a plain file has the lock's name.
    PasUnFichier,
    // The folder refuses the lock file (read-only, full...).
    Impossible,
};

struct Verrouillage
{
    IssueVerrou issue = IssueVerrou::Pris;
    // AutreOrdinateur: the holder as the lock names it. The computer's name
    // keeps only the characters of a host name, the others shown as "?".
    QString ordinateur;
    // That computer bears this one's name (a system installed again, a clone).
    bool memeNom = false;
    qint64 processus = 0;
    // PasUnFichier: it is a folder.
    bool dossier = false;
    // The lock as read, so that only that lock is taken over.
    QByteArray contenu;
};

// "Tavelis.verrou", in the working folder.
QString NomVerrou();

// Takes the lock `nom` (relative to the working folder) for the rest of the
// process, or until LibererDossier. Nothing is written unless it is taken.
Verrouillage VerrouillerDossier(const QString &nom);
// Once the operator has agreed: takes over the lock that `vu` found written
// on another computer, unless the lock has changed since (another copy has
// taken it meanwhile); then answers as VerrouillerDossier.
Verrouillage ReprendreVerrou(const QString &nom, const Verrouillage &vu);
void LibererDossier();
