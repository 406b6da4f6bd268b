#pragma once

#include <QSqlError>
#include <QString>

// The SQLite engine's primary result code of a failure (SQLITE_BUSY is 5,
// SQLITE_FULL 13...), or -1 when the driver gave none.
int CodeSqlite(const QSqlError &erreur);

// A failure the program has no words of its own for: the engine's own text,
// without the driver's.
QString MotsDuMoteur(const QSqlError &erreur);
