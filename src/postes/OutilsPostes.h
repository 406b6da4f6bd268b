#pragma once

#include <cstdint>

// Seconds from one time of day to a later one; an end earlier than the start
// lies on the next day.
std::int32_t EcartSecondes(std::int32_t debut, std::int32_t fin);
