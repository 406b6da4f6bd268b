#pragma once

#include "LigneTicket.h"

#include <QList>
#include <QString>

// "Reçus": the folder of the working folder where a ticket that no printer
// took is saved as PDF.
QString DossierTickets();

// Prints the ticket on a roll `largeurMm` wide (58 or 80), its lines in a
// fixed-width font fitting the characters of ColonnesTicket(largeurMm), on
// the printer named `imprimante` (empty: the system's default). When there is
// no printer, when that one is missing or when it fails, the ticket is saved
// as PDF in "Reçus" (made when missing) under "<nomFichier>.pdf", or the first
// free "<nomFichier>-<n>.pdf": an earlier file is never replaced.
// `designation` names the ticket in the messages ("le reçu n° 12"). Returns
// what the operator must be told (French), nothing when it was printed.
// Raises ErreurImprimante (French) when it could be neither printed nor saved.
QString ImprimerTicket(const QList<LigneTicket> &lignes, int largeurMm, const QString &imprimante,
                       const QString &nomFichier, const QString &designation);
