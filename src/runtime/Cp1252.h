#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Files are single-byte Windows-1252 text. The five bytes that the code page
// leaves undefined map to the matching C1 control so that reading and writing
// back keeps every byte.
QString DepuisAnsi(QByteArrayView octets);
// A character the code page cannot hold is written as '?'.
QByteArray VersAnsi(QStringView texte);
// The same, written to `sortie`, which has room for texte.size() bytes (one
// byte per UTF-16 unit at most); returns the number of bytes written.
qsizetype EcrireAnsi(QStringView texte, char *sortie);
