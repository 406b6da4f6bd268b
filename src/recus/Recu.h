#pragma once

#include "LigneTicket.h"
#include "bilan/Registre.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// What a customer's receipt shows of one session accounted.
struct DonneesRecu
{
    // None while the session waits for the ledger: the receipt is then a
    // provisional one, without a number.
    std::optional<std::int64_t> Numero;
    // A receipt printed again.
    bool Duplicata = false;
    SeanceRegistre Seance;
    // Shown only when the session was debited to a subscriber.
    std::optional<QString> CodeAbonne;
    std::optional<double> SoldeAbonne;

    bool operator==(const DonneesRecu &) const = default;
};

// Characters on a line of a roll of that width in millimetres: 32 on 58 mm,
// 48 on 80 mm (and in proportion for another width, at least 16).
int ColonnesTicket(int largeurMm);

// The receipt, line after line, for a roll of `colonnes` characters: the
// café's name, the number, date, post, start, end, minutes, outage
// deducted, profile, amount (with the system's decimal separator) and the
// subscriber's code and balance when given. No line is longer than
// `colonnes` characters, left and right texts together with a space at
// least between them.
QList<LigneTicket> LignesRecu(const DonneesRecu &recu, const QString &nomCafe, int colonnes);

// How the operator is told about it: "le reçu n° 12", "le duplicata du
// reçu n° 12", "le reçu provisoire".
QString DesignationRecu(const DonneesRecu &recu);
// The name of its PDF file, without folder or extension: "Reçu-12",
// "Reçu-12-duplicata", "Reçu-provisoire".
QString NomFichierRecu(const DonneesRecu &recu);

// The receipt of a session just accounted: its number read back from the
// ledger (none while it waits). Never raises.
DonneesRecu RecuDeSeance(const SeanceRegistre &seance);
// The duplicata of receipt `numero`, from the ledger; none when no session
// has that number. Raises ErreurBase (French).
std::optional<DonneesRecu> DuplicataRecu(std::int64_t numero);
