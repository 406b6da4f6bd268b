#include "TFenBilan.h"

#include "toolkit/GrilleTexte.h"

TFenBilan *FenBilan = nullptr;

TFenBilan::TFenBilan()
    : Fenetre(QStringLiteral("Bilan journalier:"))
{
    setObjectName(QStringLiteral("FenBilan"));
    TabBilan = new GrilleTexte(this);
    TabBilan->setObjectName(QStringLiteral("TabBilan"));
}

void TFenBilan::EcrireEnTete() {}
void TFenBilan::AjouterLigneBilan(int, const SessionPoste &) {}
void TFenBilan::Sauve(QObject *) {}
