#pragma once

#include <QString>
#include <array>

// Header texts of row 0 of the balance grids, leading spaces included.
const std::array<QString, 6> &EnTeteBilan();
