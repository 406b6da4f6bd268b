#pragma once

#include <QList>
#include <QString>

// One line of a ticket (a receipt or a closing ticket): a text on the left
// and, when not empty, a text set flush right on the same line.
struct LigneTicket
{
    QString Gauche;
    QString Droite;
    bool Gras = false;
    bool Centre = false;

    bool operator==(const LigneTicket &) const = default;
};
