#include "TFenBilanC.h"

TFenBilanC *FenBilanC = nullptr;

TFenBilanC::TFenBilanC()
    : Fenetre(QStringLiteral("Consultation de bilan journalier:"))
{
    setObjectName(QStringLiteral("FenBilanC"));
}

void TFenBilanC::Consulter(QWidget *) {}
