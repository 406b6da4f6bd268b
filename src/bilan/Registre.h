#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QSqlDatabase;
class QSqlError;

// The ledger: every session accounted, one row each, in the SQLite database
// "Tavelis.sqlite" of the working folder (its own connection, apart from the
// subscriber table). The day files stay the record the program resumes
// from; the ledger follows them. A session is the same in both by its post
// and its end instant: a session read back from a day file that the ledger
// already holds is not added again, so a start after a kill at any step of an
// accounting leaves each session in the ledger once.

// "Tavelis.sqlite".
QString NomRegistre();
// The name of the ledger's Qt Sql connection, for what is recorded with the
// sessions in the same file.
QString NomConnexionRegistre();

struct SeanceRegistre
{
    int Poste = 0;
    std::int64_t DebutUtc = 0;
    std::int64_t FinUtc = 0;
    std::int32_t Minutes = 0;
    // Seconds of outage deducted, and the hourly price: unknown for a session
    // read back from a day file.
    std::optional<std::int32_t> CoupureDeduite;
    QString Profil;
    std::optional<std::int32_t> PrixHeure;
    double Somme = 0.0;

    bool operator==(const SeanceRegistre &) const = default;
};

// The row's id: "<post>-<start, UTC seconds>".
QString IdentiteSeance(int poste, std::int64_t debutUtc);

// Opens the ledger `nom` for this run, making it when it is missing, and
// checks it (PRAGMA quick_check). A damaged ledger is set aside under the
// first free "<base>-<n>.sqlite" and a new one begun. Returns what the
// operator must be told (French), nothing when all is well. A ledger that
// cannot be opened (read-only folder, held by another program) is tried
// again at each accounting; something that is not a file under that name is
// never opened. Never raises.
QStringList OuvrirRegistre(const QString &nom);
// Closes the ledger at the end of a run; when it holds every session of the
// run, it is marked so, and the next start need not read the day files.
void CloreRegistre();
// Closes it as a kill would leave it (tests).
void FermerRegistre();
// Whether this run records sessions (opened, even if failing for now).
bool RegistreActif();
// Whether it fails since its opening or its last session recorded.
bool RegistreEnPanne();
// Whether the run before this one closed the ledger with every session in
// it (false for a new ledger).
bool RegistreCompletAvant();
// The local date of the latest end the ledger holds.
std::optional<QDate> DernierJourRegistre();

// Records the session after those still waiting, in one transaction. When the
// ledger fails, they all wait for the next accounting, the end of the run or
// the next start, and the French text to show is returned (only for the
// first failure after a success: the operator is told once). Never raises.
QString NoterSeance(const SeanceRegistre &seance);
// Sessions waiting for the ledger.
int SeancesEnAttente();

// What is recorded with each session new to the ledger, inside the
// transaction that records it (nullptr: nothing). An Erreur it raises drops
// the whole transaction, as a failure of the ledger does.
using SuiteSeance = void (*)(const SeanceRegistre &seance);
void DefinirSuiteSeance(SuiteSeance suite);

// The sessions of the day files of `debut` to `fin` (working folder) that the
// ledger lacks, added. Returns how many; raises ErreurBase (French) when the
// ledger cannot be written.
int RattraperRegistre(const QDate &debut, const QDate &fin);

// Every session of the ledger, by end instant then post. Raises ErreurBase.
QList<SeanceRegistre> LireSeances();

// The ledger's connection, for the tables beside the sessions (the shifts of
// the cash close): opened again when it failed, the sessions waiting written
// first. Raises ErreurBase (French) when the ledger is not in use or fails.
QSqlDatabase BaseRegistre();
// The engine's failure in the operator's words.
QString CauseRegistre(const QSqlError &erreur);

// The receipt number the ledger gave the session of post `poste` begun at
// `debutUtc` when it recorded it; none while the session waits for the
// ledger. Numbers follow each other and are never given twice. Never raises.
std::optional<std::int64_t> NumeroRecu(int poste, std::int64_t debutUtc);
// The session that was given receipt `numero`, none when no session has it.
// Raises ErreurBase (French) when the ledger cannot be read.
std::optional<SeanceRegistre> SeanceDuRecu(std::int64_t numero);
