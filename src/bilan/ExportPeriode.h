#pragma once

#include <QByteArray>
#include <QString>

struct BilanPeriode;

// The period summary for a spreadsheet: UTF-8 with its byte order mark, ";"
// between fields, a decimal comma, lines ending in CR LF. First one row per
// session with its date, then, after an empty line, one row per day and the
// period's total; then, only when shifts of the till were closed in the
// range, an empty line and one row per shift with its difference.
QByteArray CsvBilanPeriode(const BilanPeriode &bilan);

// Writes that text to `nom`, replacing it atomically; raises ErreurES.
void ExporterBilanPeriode(const QString &nom, const BilanPeriode &bilan);
