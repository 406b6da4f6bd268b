#pragma once

#include <QString>
#include <cstdint>

// Hour, minute and whole second of one reading of the clock.
struct Instant
{
    int h = 0;
    int m = 0;
    int s = 0;
};

// Reads the clock once (milliseconds dropped).
Instant LireHeure();

// "9  h 5  mn 3  s"
QString TexteHeure(int h, int m, int s);
std::int32_t SecondesJour(int h, int m, int s);

// The stamp a duration is measured from: seconds since midnight of the
// instant.
std::int32_t Estampille(const Instant &t);
// Seconds from one stamp to a later one; an end earlier than the start lies
// on the next day. Every duration of the program goes through here.
std::int32_t DureeSecondes(std::int32_t debut, std::int32_t fin);

// Seconds / 60 rounded to the nearest integer, halves to even.
std::int32_t MinutesDuree(std::int32_t secondes);
// Those minutes followed by " mn" ("30 mn"), as the post and outage windows
// show them.
QString TexteMinutes(std::int32_t secondes);

struct HeuresMin
{
    std::int32_t heures = 0;
    std::int32_t minutes = 0;
};
// Hours truncated toward zero; the rest in minutes, rounded halves to even
// (3599 s gives 0 h 60 mn, -4000 s gives -1 h -7 mn).
HeuresMin HeuresMinutes(std::int32_t secondes);
// "<h> h <m> mn", the form shared by the labels and the printed totals.
QString TexteHeuresMinutes(std::int32_t secondes);
