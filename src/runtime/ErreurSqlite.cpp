/*
 * Turns a Qt SQL failure into the engine's result code and its own wording.
 */
#include "ErreurSqlite.h"

int CodeSqlite(const QSqlError &erreur)
{
    bool ok = false;
    // The mask keeps only the primary code of an extended one.
    const int code = erreur.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok ? code : -1;
}

QString MotsDuMoteur(const QSqlError &erreur)
{
    const QString detail = erreur.databaseText().trimmed();
    return QStringLiteral("erreur du moteur de base de données (%1)")
        .arg(detail.isEmpty() ? erreur.text().trimmed() : detail);
}
