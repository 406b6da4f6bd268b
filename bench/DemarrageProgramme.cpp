// Start-up child of tavelis_bench: the program as main runs it, in the
// working folder it is started in, until the main window's first frame (every
// window exists and the day is resumed before it).

#include "PremiereImage.h"
#include "app/Demarrage.h"
#include "app/TFenPrincipale.h"

int main(int argc, char *argv[])
{
    ApplicationChronometree application(argc, argv, [] { return static_cast<QWidget *>(FenPrincipale); });
    return ExecuterProgramme();
}
