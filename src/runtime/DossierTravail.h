#pragma once

#include <QByteArray>
#include <QString>

// Where entering the working folder failed, with the errno of the failing
// call (0 when the step itself is the reason).
struct EntreeDossier
{
    enum Etape {
        Reussie,
        Lecture,      // its state could not be read
        Creation,     // missing, and it could not be made
        PasDossier,   // something else has that name
        Entree,       // chdir failed
        Ecriture,     // the program may not write there
        NomIllisible, // `chemin` is not UTF-8, which Qt's file names cannot hold
    };
    Etape etape = Reussie;
    int numero = 0;
    // NomIllisible: the name as given, or the working folder's whole path
    // when the fault is there.
    QByteArray chemin;
};

// Makes the folder `dossier` (its bytes as given) when it is missing, with its
// parents, makes it the working folder and checks that files can be written
// there. A folder whose path Qt could not name (the program's absolute paths
// would lead to another folder) is refused before anything is made.
EntreeDossier EntrerDossierTravail(const QByteArray &dossier);
// The same check of the working folder's path when no folder is chosen.
EntreeDossier VerifierDossierCourant();

// A file name as the operator can read it: the bytes that are not UTF-8
// written "\xE9".
QString NomMontrable(const QByteArray &nom);
