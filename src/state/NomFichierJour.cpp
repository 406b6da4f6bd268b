/*
 * Builds and reads day file names of the form Bil-day-month-year, optionally followed by -copy,
 * then .txt; the reader takes exactly the digit forms the builder writes.
 */
#include "NomFichierJour.h"

#include <QList>
#include <QStringView>

QString NomFichierJour(const QDate &date, int copie)
{
    // arg of an int writes no leading zeros.
    QString nom = QStringLiteral("Bil-%1-%2-%3").arg(date.day()).arg(date.month()).arg(date.year());
    if (copie > 0)
        nom += u'-' + QString::number(copie);
    return nom + QStringLiteral(".txt");
}

bool LireNomFichierJour(const QString &nom, QDate &date, int &copie)
{
    if (!nom.startsWith(QLatin1String("Bil-")) || !nom.endsWith(QLatin1String(".txt")))
        return false;
    // Strips "Bil-" and ".txt", 4 characters each, and splits the rest on dashes.
    const QList<QStringView> parties = QStringView(nom).sliced(4, nom.size() - 8).split(u'-');
    if (parties.size() != 3 && parties.size() != 4)
        return false;
    int nombres[4] = {0, 0, 0, 0};
    // Six digits at most keep toInt within int; a leading zero also refuses "0" itself, so copy 0
    // is only the three-part form.
    for (qsizetype i = 0; i < parties.size(); ++i) {
        const QStringView p = parties[i];
        // Written without leading zeros: "05" names no day file.
        if (p.isEmpty() || p.size() > 6 || p.front() == u'0')
            return false;
        for (const QChar c : p) {
            if (c < u'0' || c > u'9')
                return false;
        }
        nombres[i] = p.toInt();
    }
    // QDate checks the ranges, so Bil-31-2-2004.txt is refused.
    const QDate lue(nombres[2], nombres[1], nombres[0]);
    if (!lue.isValid())
        return false;
    date = lue;
    // Three parts means copy 0.
    copie = parties.size() == 4 ? nombres[3] : 0;
    return true;
}
