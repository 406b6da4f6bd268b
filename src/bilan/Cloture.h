#pragma once

#include "recus/LigneTicket.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

// The cash close: the shifts of the till in the ledger. Every session
// recorded belongs to the shift open when it is written; closing a shift
// writes it once, with its figures and the cash counted, and opens the next.
// Nothing already written is changed. Sessions of a ledger older than the
// shifts (no shift written) belong to the first one.

struct ProfilService
{
    QString Nom;
    qint64 Seances = 0;
    qint64 Centimes = 0;

    bool operator==(const ProfilService &) const = default;
};

// The figures of a shift; amounts in hundredths of a dinar.
struct ServiceCaisse
{
    int Numero = 1;
    // The close of the shift before; for the first shift, the start of its
    // first session (none while it has no session).
    std::optional<qint64> OuvertUtc;
    qint64 Seances = 0;
    // Takings expected: every session's amount, paid or debited.
    qint64 Centimes = 0;
    // "Simple", "Abonné", "Privilégié", then any other profile met.
    QList<ProfilService> Profils;
    // Sessions debited from a subscriber's prepaid balance: not in the till.
    qint64 SeancesAbonnes = 0;
    qint64 CentimesAbonnes = 0;

    qint64 EspecesAttendues() const { return Centimes - CentimesAbonnes; }
    bool operator==(const ServiceCaisse &) const = default;
};

struct ServiceClos
{
    ServiceCaisse Chiffres;
    qint64 ClosUtc = 0;
    QString Operateur;
    qint64 Compte = 0; // cash counted
    qint64 Ecart = 0;  // counted - expected cash
    QString Remarque;

    bool operator==(const ServiceClos &) const = default;
};

// The open shift's figures. Raises ErreurBase (French) when the ledger is not
// in use or cannot be read.
ServiceCaisse LireServiceOuvert();

// Cash counted as the operator types it: digits with a decimal comma or
// point and at most two decimals, groups of thousands split by spaces
// (ordinary, non-breaking or narrow), by the locale's own group separator,
// or by the other mark when both "." and "," are there ("1.234,50"). Raises ErreurConversion (French) for an empty, unreadable,
// negative or too large amount.
qint64 LireEspeces(const QString &texte, const QLocale &locale = QLocale());

// The difference counted - expected as "+12.50 DA" (the system's decimal
// separator), empty while the text is not an amount.
QString TexteEcart(const ServiceCaisse &service, const QString &compte, const QLocale &locale = QLocale());

// Closes the open shift at `maintenantUtc` with the cash counted, the
// operator's name and a remark, in one transaction, and opens the next.
// `affiche`: the figures the operator saw; when sessions were recorded since,
// nothing is written and ErreurBase asks to check again. Raises
// ErreurConversion for a bad amount or an empty name, ErreurBase when the
// ledger fails (nothing then written).
ServiceClos Cloturer(const ServiceCaisse &affiche, const QString &compte, const QString &operateur,
                     const QString &remarque, qint64 maintenantUtc, const QLocale &locale = QLocale());

// The shifts closed on the local dates `debut` to `fin`, in order. Raises
// ErreurBase.
QList<ServiceClos> ServicesClos(const QDate &debut, const QDate &fin);
// The last shift closed, if any. Raises ErreurBase.
std::optional<ServiceClos> DernierServiceClos();

// The closing ticket of a shift, for the receipt printer.
QList<LigneTicket> LignesTicketCloture(const ServiceClos &service, const QString &nomCafe);

// "05/03/2024 18:30", local time.
QString TexteInstant(qint64 utc);
// Hundredths as "1234.50 DA" with the system's decimal separator; with a
// sign when `signe` ("+0.00 DA" for nothing).
QString TexteDinars(qint64 centimes, bool signe = false);
