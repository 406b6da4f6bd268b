#include "Application.h"
#include "Demarrage.h"
#include "TFenPrincipale.h"
#include "runtime/Erreur.h"
#include "toolkit/Boites.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // One copy per working folder, before anything opens a file there.
    if (!PrendreDossier())
        return 1;
    AppliquerPoliceApplication();
    try {
        CreerFenetres();
    } catch (const Erreur &erreur) {
        RapportDerniereChance(erreur.message());
        return 1;
    } catch (const std::exception &erreur) {
        RapportDerniereChance(QString::fromLocal8Bit(erreur.what()));
        return 1;
    }
    FenPrincipale->Montrer();
    ReprendreJournee();
    const int code = application.exec();
    TerminerJournee();
    DetruireFenetres();
    return code;
}
