// Start-up child of tavelis_bench: the program as main runs it, in the
// working folder it is started in, until the main window's first frame, then
// until every window exists.

#include "PremiereImage.h"
#include "app/Demarrage.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenPeriode.h"

int main(int argc, char *argv[])
{
    // Ready once the last window exists: the day is resumed in the same step.
    ApplicationChronometree application(
        argc, argv, [] { return static_cast<QWidget *>(FenPrincipale); }, [] { return FenPeriode != nullptr; });
    return ExecuterProgramme();
}
