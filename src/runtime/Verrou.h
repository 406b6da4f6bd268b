#pragma once

#include <QString>

// One copy of the program per working folder: a lock file that the copy
// holding it removes when it ends. The lock of a copy that died (a crash, a
// kill, a power cut) is taken over.
enum class IssueVerrou {
    Pris,
    // Another living copy holds it.
    DejaPris,
    // The folder refuses the lock file (read-only, full...).
    Impossible,
};

// "Tavelis.verrou", in the working folder.
QString NomVerrou();

// Takes the lock `nom` (relative to the working folder) for the rest of the
// process, or until LibererDossier. Nothing is written when another copy
// holds it.
IssueVerrou VerrouillerDossier(const QString &nom);
void LibererDossier();
