/*
 * Elapsed seconds between two times of day, wrapping past midnight.
 */
#include "OutilsPostes.h"

std::int32_t EcartSecondes(std::int32_t debut, std::int32_t fin)
{
    constexpr std::int32_t SecondesParJour = 24 * 3600;
    return fin >= debut ? fin - debut : fin - debut + SecondesParJour;
}
