#pragma once

#include "TableAbonnes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

struct SeanceRegistre;

// Subscribers who pay in advance ("Abonnes/Debiter" on): the code typed in
// the code dialog is kept for the post that asked for it, and the accounting
// of its "Abonné" session debits that subscriber's record.
//
// The ledger (Tavelis.sqlite) and the subscriber table (DBDEMOS.sqlite) are
// two files that no single transaction covers. So the debit is written into
// the ledger in the very transaction that records the session, with the
// subscriber's values before and after; it is applied to the subscriber table
// afterwards, and a debit left unapplied by a kill is settled at the next
// start (or before the next debit) by comparing the record with those values:
// as after, it was applied; as before, it is applied now; otherwise the
// operator is told and nothing is written. The code kept for a post lives in
// the ledger too, so that a restart keeps it and a session read back from a
// day file after a kill is still debited.

// --- The code typed in the dialog -------------------------------------------

enum class IssueRecherche { Trouve, Inconnu, EnDouble, PasUnCode };

struct RechercheAbonne
{
    IssueRecherche Issue = IssueRecherche::PasUnCode;
    int Code = 0;
    // The record found (Trouve).
    qint64 Rowid = 0;
    // What to tell the operator when nothing is found (French).
    QString Message;
};

// The subscriber whose code is `texte` (an integer of the field's range,
// spaces around allowed) among `abonnes`.
RechercheAbonne ChercherAbonne(const QList<EnregistrementAbonne> &abonnes, const QString &texte);

// The code dialog's OK: the subscriber of `texte` looked up in the open
// table; when found, and `poste` is a post, the code is kept for that post's
// session (the one running, or else the next one). Raises ErreurBase when the
// table cannot be read or the ledger cannot keep the code.
RechercheAbonne ChoisirAbonne(int poste, const QString &texte, std::int64_t maintenantUtc);

// The code kept for post n, if any (setting on only).
std::optional<int> CodeRetenu(int poste);
// Reads the kept codes from the ledger again (an empty list when it is not
// open). Never raises.
void RelireCodesRetenus();

// --- The debit's arithmetic --------------------------------------------------

// The four fields a debit changes, as typed values: a QTime, a double, or null
// for an empty field (a stored value of another kind is left as it is).
struct SoldeAbonne
{
    QVariant TempsConsomme;
    QVariant SommeConsommee;
    QVariant TempsRestant;
    QVariant SommeRestante;
};
bool MemeSolde(const SoldeAbonne &a, const SoldeAbonne &b);

struct CalculDebit
{
    SoldeAbonne Apres;
    // A time held at its field's bound (23:59:59 consumed, 00:00:00 left).
    bool ConsommeBorne = false;
    bool RestantBorne = false;
};
// `montant` DA and `secondes` added to what was consumed, taken from what
// remains when those fields hold a value; an empty consumed field counts from
// zero. A remaining amount may go below zero.
CalculDebit CalculerDebit(const SoldeAbonne &avant, double montant, std::int32_t secondes);

// --- Around the ledger ------------------------------------------------------

// Makes the ledger record a subscriber's debit with each session it records
// (only while the setting is on).
void InstallerDebitAbonnes();

// What the ledger recorded with a session: called inside its transaction.
// Raises ErreurBase when the ledger fails (the transaction is then dropped).
void NoterDebitSeance(const SeanceRegistre &seance);

struct DebitSeance
{
    // The session just recorded was debited: the subscriber's code and the
    // amount left afterwards (none when that field is empty).
    std::optional<int> CodeAbonne;
    std::optional<double> SommeRestante;
    // What the operator must read: a subscriber who owes money, a time held
    // at its bound, a debit that could not be made or applied.
    QStringList Messages;
};

// Before the ledger records a session: the debits still waiting are applied.
// Does nothing while the setting is off; never raises.
void PreparerDebitSeance();
// After: the debit the ledger recorded with the session `idSeance` applied
// to the subscriber table, and what to show. Never raises.
DebitSeance AppliquerDebitSeance(const QString &idSeance);
// At start-up, after the ledger has caught up with the day files: every debit
// not yet applied settled, the kept codes read again; what to tell the
// operator. Never raises.
QStringList ReglerDebitsDemarrage();
