#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

struct BilanPeriode;
class IImprimante;

// The lines of the period's totals, as the window and the paper show them.
QStringList TotauxPeriode(const BilanPeriode &bilan);

// `copies` copies of the period summary in the given font: heading,
// totals, the two charts, then the tables per profile, per post and per day,
// and the files that could not be read. On paper each copy is a document of
// its own; into a file they follow each other in one, each from a new page.
void ImprimerBilanPeriode(IImprimante &imprimante, const BilanPeriode &bilan, const QImage &recette,
                          const QImage &heures, const QString &police, int points, unsigned style, int copies = 1);
