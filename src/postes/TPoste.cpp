#include "TPoste.h"

std::array<TPoste *, NbPostes + 1> Postes{};

TPoste::TPoste(int numero)
    : Fenetre(numero == 2 ? QStringLiteral("Poste de travail") : QStringLiteral("Poste de travail:"),
              DrapeauxDialogue())
    , m_numero(numero)
{
    setObjectName(QStringLiteral("Poste%1").arg(numero));
}
