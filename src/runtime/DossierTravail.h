#pragma once

#include <QString>

// Where entering the working folder failed, with the errno of the failing
// call (0 when the step itself is the reason).
struct EntreeDossier
{
    enum Etape {
        Reussie,
        Lecture,    // its state could not be read
        Creation,   // missing, and it could not be made
        PasDossier, // something else has that name
        Entree,     // chdir failed
        Ecriture,   // the program may not write there
    };
    Etape etape = Reussie;
    int numero = 0;
};

// Makes the folder when it is missing (with its parents), makes it the
// working folder and checks that files can be written there.
EntreeDossier EntrerDossierTravail(const QString &dossier);
