#include "Application.h"
#include "TFenPrincipale.h"
#include "runtime/Erreur.h"
#include "toolkit/Boites.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    InstallerTraductions();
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
    const int code = application.exec();
    DetruireFenetres();
    return code;
}
