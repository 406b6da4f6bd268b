#include "TFenInter.h"

TFenInter *FenInter = nullptr;

TFenInter::TFenInter()
    : Fenetre(QStringLiteral("Interruption de la connexion :"))
{
    setObjectName(QStringLiteral("FenInter"));
}
