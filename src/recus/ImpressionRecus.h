#pragma once

#include "LigneTicket.h"
#include "Recu.h"

class QWidget;

// After an accounting, as "Recus/Mode" says: nothing ("jamais"), the
// question "Imprimer le reçu ?" ("demander"), or the receipt printed at once
// ("toujours"). A receipt saved as PDF is told in a box; one that could be
// neither printed nor saved in a warning box: the session stays accounted
// either way. Never raises.
void ProposerRecu(QWidget *parent, const DonneesRecu &recu);

// Prints a ticket on the receipt printer of the settings, at their width;
// the operator is told, in boxes titled `titre`, where a PDF went or why it
// failed. Never raises.
void ImprimerTicketCafe(QWidget *parent, const QString &titre, const QList<LigneTicket> &lignes,
                        const QString &nomFichier, const QString &designation);

// Prints the receipt on the receipt printer of the settings, at their width;
// the operator is told where a PDF went, or why it failed. Never raises.
void ImprimerRecu(QWidget *parent, const DonneesRecu &recu);

// Asks for a receipt's number in a small dialog and prints that receipt
// again, marked "DUPLICATA". An unknown number gets a warning box. Raises
// Erreur (French) when the number is not an integer or the ledger cannot be
// read.
void DemanderReimpressionRecu(QWidget *parent);
