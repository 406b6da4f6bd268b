#pragma once

// The tariff file "Prix" of the working directory: three lines, the hourly
// prices of the profiles "Simple", "Abonné" and "Privilégié".

// Reads lines 1 to 3 into TextePrixSimple, TextePrixAbonne, TextePrixPrivilegie.
void ChargePrix();
// Converts the three texts, in order, into PrixSimple, PrixAbonne, PrixPrivilegie.
void ConvertitPrix();
// Writes the three texts back, each followed by CR LF.
void SauvePrix();
