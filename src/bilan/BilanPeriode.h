#pragma once

#include "Cloture.h"
#include "state/EtatJournee.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <functional>

// The sessions of every day file of a range of dates, summed for the owner.
//
// Each row once: a day file is a snapshot of one run's balance, which only
// grows and is never reset, at midnight or when the date is set back.
// Files whose rows begin one another are snapshots of one run, the shorter
// the earlier whatever their dates (of identical files of two dates, the
// earlier date's); a row belongs to the date of the first snapshot that
// holds it. So
// - a file whose rows all begin another file of the same date (an earlier
//   snapshot of the same run, a hard link or copy of the same bytes) adds
//   nothing: its rows count in the longest file of that date they begin (of
//   identical files, the last in run order);
// - the rows that a file of another date holds at the head of a longer file
//   are counted on that date only: a run that went on past midnight writes
//   its whole table into the next day's file, one whose date was set back
//   into an earlier day's file. The latest date before the range and the
//   earliest after it that have day files are read for this alone;
// - otherwise the copies kept for earlier runs ("Bil-5-3-2004-1.txt"...)
//   and the day file hold different runs, and each counts whole.

// One session row of the period.
struct SessionPeriode
{
    QDate Date;        // date of the day file that counts it
    int Poste = 0;     // 1 to 18; 0 when the cell is not a post number
    int SecDebut = -1; // seconds since midnight; -1 when the text is not a time
    int SecFin = -1;
    int Minutes = 0;
    int Profil = 0;      // index into BilanPeriode::Profils
    qint64 Centimes = 0; // the amount in hundredths of a dinar
    int Fichier = 0;     // index into BilanPeriode::Fichiers
    // When a time cell is not a time: its text, leading spaces dropped, as an
    // index into BilanPeriode::Textes; -1 otherwise.
    int TexteDebut = -1;
    int TexteFin = -1;
    bool Douteuse = false; // a post, time, minutes or amount cell that does not read
};
Q_DECLARE_TYPEINFO(SessionPeriode, Q_RELOCATABLE_TYPE);

struct SommePeriode
{
    qint64 Sessions = 0;
    qint64 Minutes = 0;
    qint64 Centimes = 0;

    void Ajouter(const SessionPeriode &session)
    {
        ++Sessions;
        Minutes += session.Minutes;
        Centimes += session.Centimes;
    }
};

struct JourPeriode
{
    QDate Date;
    SommePeriode Somme;
    // The readable files of that date, earlier runs first, the day file last.
    QStringList Fichiers;
};

struct ProfilPeriode
{
    QString Nom;
    SommePeriode Somme;
};

struct FichierIllisible
{
    QString Fichier;
    QString Message;
};

struct BilanPeriode
{
    QDate Debut;
    QDate Fin;
    QString Dossier;
    QList<SessionPeriode> Sessions;                  // by date, then run order, then row order
    QStringList Fichiers;                            // names of the files read, relative to Dossier
    QStringList Textes;                              // time cells that are not times
    QList<JourPeriode> Jours;                        // every date of the range with a readable day file
    std::array<SommePeriode, NbPostes + 1> Postes{}; // [0]: rows without a post number
    // "Simple", "Abonné", "Privilégié", then any other text met, as found.
    QList<ProfilPeriode> Profils;
    SommePeriode Total;
    // Seconds of sessions within each hour of the day, start to end, a
    // session whose end is before its start running past midnight.
    std::array<qint64, 24> SecondesParHeure{};
    QList<FichierIllisible> Illisibles;
    int LignesDouteuses = 0;
    // The shifts of the till closed in the range, from the ledger (filled
    // by LireServicesPeriode, not by the reading of the day files).
    QList<ServiceClos> Services;
    // Why they could not be read, when the ledger fails.
    QString AvisServices;
    bool Annule = false;

    // Days with at least one session counted.
    int JoursOuverts() const;
    // Mean number of busy posts in hour h over the days with sessions.
    double PostesOccupes(int heure) const;
    // The start or end of a session as "09:05:03", or the cell's text when
    // it is not a time.
    QString TexteDebut(const SessionPeriode &session) const;
    QString TexteFin(const SessionPeriode &session) const;
};

// Called after each file with the files done and the files to read; false
// stops the reading (the summary then holds the files read so far).
using ProgressionPeriode = std::function<bool(int fait, int total)>;

// Reads the day files of `dossier` (empty: the working folder) dated from
// `debut` to `fin` inclusive. A file that cannot be read is listed with the
// message of its error; nothing here raises.
BilanPeriode CalculerBilanPeriode(const QString &dossier, const QDate &debut, const QDate &fin,
                                  const ProgressionPeriode &progression = {});

// The shifts closed in the summary's range, into `bilan`; a ledger that is
// not in use leaves none, one that fails leaves its message. Never raises.
void LireServicesPeriode(BilanPeriode &bilan);

// An amount cell: digits with "." or "," before the decimals, an optional
// sign, spaces around; false for anything else.
bool LireCentimes(QByteArrayView texte, qint64 &centimes);
// A time cell "9  h 5  mn 3  s" as seconds since midnight; -1 when the cell
// does not hold three numbers making a time of day.
int LireSecondesHeure(QByteArrayView texte);

// The revenue of the range in bars of a chart: one a day up to 31 days,
// one a week (Monday to Sunday, cut by the range) up to 140 days, one a
// month beyond. The names are short French labels ("3", "03/06", "juin 24").
struct TrancheRecette
{
    QDate Debut;
    QDate Fin;
    QString Nom;
    qint64 Centimes = 0;
};
enum class Tranche { Jour, Semaine, Mois };
Tranche TrancheDe(const QDate &debut, const QDate &fin);
QList<TrancheRecette> TranchesRecette(const BilanPeriode &bilan);

// Hundredths as units, the separator, two decimals: 12617 gives "126.17".
QString TexteCentimes(qint64 centimes, QChar separateur);

// The quick choices of a range, from the day given as today.
enum class ChoixPeriode { Aujourdhui, CetteSemaine, CeMois, MoisDernier, CetteAnnee };
struct Periode
{
    QDate Debut;
    QDate Fin;
};
Periode PeriodeRapide(ChoixPeriode choix, const QDate &aujourdhui);
