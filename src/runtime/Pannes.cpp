/*
 * One process-wide injector, kept in a function-local static, answers Verifier; without one every
 * step gets 0, no failure.
 */
#include "FichierTexte.h"

namespace Pannes {

namespace {
Injecteur &Courant()
{
    static Injecteur injecteur;
    return injecteur;
}
} // namespace

void Definir(Injecteur injecteur)
{
    Courant() = std::move(injecteur);
}

void Retirer()
{
    Courant() = nullptr;
}

int Verifier(Etape etape, const QString &nom)
{
    const Injecteur &injecteur = Courant();
    return injecteur ? injecteur(etape, nom) : 0;
}

} // namespace Pannes
