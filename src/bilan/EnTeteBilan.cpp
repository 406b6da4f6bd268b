/*
 * Gives the six header texts of the balance grid, built once on the first call and returned by
 * reference.
 */
#include "EnTeteBilan.h"

const std::array<QString, 6> &EnTeteBilan()
{
    static const std::array<QString, 6> textes{
        QStringLiteral("  N° du Poste"),        QStringLiteral("        Début"),
        QStringLiteral("          Fin"),        QStringLiteral("  Temps écoulé (mn)"),
        QStringLiteral("  Profil utilisateur"), QStringLiteral(" Somme à payer (DA)"),
    };
    return textes;
}
