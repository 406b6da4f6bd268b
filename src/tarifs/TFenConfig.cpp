#include "TFenConfig.h"

TFenConfig *FenConfig = nullptr;

TFenConfig::TFenConfig()
    : Fenetre(QStringLiteral("Configuration:"))
{
    setObjectName(QStringLiteral("FenConfig"));
}
