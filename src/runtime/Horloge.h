#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The system clock and calendar behind a seam that tests set.
namespace Horloge {
QDateTime Maintenant();
// From now on Maintenant() gives this instant, until Avancer, Fixer or Reelle.
void Fixer(const QDateTime &instant);
void Avancer(int secondes);
void Reelle();
} // namespace Horloge
