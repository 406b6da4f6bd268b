#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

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
// The accounting's check of one price text, made before it is written:
// raises the same ErreurConversion for a text that ConvertitPrix would refuse
// (Arabic-Indic digits among them, which the file could not even hold).
void VerifiePrix(const QString &texte);
// Writes the three texts back, each followed by CR LF. The file is replaced
// atomically: on failure the previous file stays whole. In a folder where no
// temporary file may be created, a file that may be written is written in
// place and synced.
void SauvePrix();

// The three hourly prices the file holds now, for what is only shown (the
// posts' tooltips): the day state is left alone. The lines are read as
// ChargePrix reads them, so what is shown is what the next accounting would
// bill. The file is read again only when it changed (size, modification
// time, or a save by this program); nullopt while it cannot be read or
// converted.
std::optional<std::array<std::int32_t, 3>> PrixAffiches();
