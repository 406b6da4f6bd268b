#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class QDateTime;

// One reading of the clock: the local hour, minute and whole second that the
// texts show, and the same instant in seconds since 1970-01-01 00:00 UTC that
// durations are measured on, with its local date.
struct Instant
{
    int h = 0;
    int m = 0;
    int s = 0;
    std::int64_t utc = 0;
    QDate jour;
};

// Reads the clock once (milliseconds dropped).
Instant LireHeure();
Instant InstantDe(const QDateTime &dateHeure);

// "9  h 5  mn 3  s"
QString TexteHeure(int h, int m, int s);
std::int32_t SecondesJour(int h, int m, int s);

// The stamp a duration is measured from: the full instant in UTC seconds, so
// that midnight and the daylight-saving changes do not count.
std::int64_t Estampille(const Instant &t);
// Seconds from one stamp to another, every day of it counted. An end before
// the start (the clock was set back) counts 0; beyond the 32-bit seconds of
// the day state and the day file (68 years) the duration stays at their
// largest value. Every duration of the program goes through here.
std::int32_t DureeSecondes(std::int64_t debut, std::int64_t fin);
// a + b, kept within the 32-bit seconds of the day state.
std::int32_t AjouterSecondes(std::int32_t a, std::int32_t b);
// The time-of-day text of seconds since midnight.
QString TexteSecondesJour(std::int32_t secondes);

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
