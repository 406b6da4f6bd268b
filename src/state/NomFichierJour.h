#pragma once

#include <QDate>
#include <QString>

// "Bil-5-3-2004.txt": day, month and full year without leading zeros; copy n
// of an earlier run kept aside adds "-n" before ".txt".
QString NomFichierJour(const QDate &date, int copie = 0);
// The day and the copy number of such a name (the day file itself is copy
// 0); false for any other name.
bool LireNomFichierJour(const QString &nom, QDate &date, int &copie);
