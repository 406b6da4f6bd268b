#include "TFenAbonnes.h"

TFenAbonnes *FenAbonnes = nullptr;

TFenAbonnes::TFenAbonnes()
    : Fenetre(QStringLiteral("Gestion des abonnés:"))
{
    setObjectName(QStringLiteral("FenAbonnes"));
}
