#pragma once

// The tariff file "Prix" of the working directory: three lines, the hourly
// prices of the profiles "Simple", "Abonné" and "Privilégié".

// Reads lines 1 to 3 into TextePrixSimple, TextePrixAbonne, TextePrixPrivilegie.
// A line longer than LongueurMaxEntier is read no further than one character
// past it (so it cannot convert) and the lines after it read empty.
void ChargePrix();
// Converts the three texts, in order, into PrixSimple, PrixAbonne, PrixPrivilegie.
// The first bad text raises ErreurConversion; the prices before it keep their
// new values.
void ConvertitPrix();
// Writes the three texts back, each followed by CR LF. The file is replaced
// atomically: on failure the previous file stays whole. In a folder where no
// temporary file may be created, a file that may be written is written in
// place and synced.
void SauvePrix();
