#include "Prix.h"

void ChargePrix() {}
void ConvertitPrix() {}
void SauvePrix() {}
