#include "TFenCodeAbonne.h"

TFenCodeAbonne *FenCodeAbonne = nullptr;

TFenCodeAbonne::TFenCodeAbonne()
    : Fenetre(QStringLiteral("Recherche d'abonné:"))
{
    setObjectName(QStringLiteral("FenCodeAbonne"));
}
