#pragma once

#include "EtatJournee.h"
#include "Interruption.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The journal: what a crash, a kill or a power cut must not take away, kept in
// a small text file of the working folder that every change of the day state
// replaces atomically. The day files keep their own format; the journal only
// says which day file the run writes and what runs on the posts.
//
// Version 1, one item a line, fields separated by one space:
//   TAVELIS JOURNAL 1
//   lancement <yyyy-MM-dd> <seconds of day> <UTC seconds>
//   fichier[ <day file name>]
//   sessions <sessions accounted>
//   deconnexion <disconnection total, seconds>
//   interruption 0 | interruption 1 <seconds of day> <UTC seconds>
//   then for each busy post, by increasing number:
//   poste <n> <seconds of day> <UTC seconds> <outage seconds> <0|1 marked> <start text>
//   retenue <n> <seconds of day> <UTC seconds> <S|A|P>   (kept end, after its post)
//   fin

// "Tavelis.journal", in the working folder.
QString NomJournal();

// A busy post as the journal keeps it.
struct PosteJournal
{
    int Numero = 0;
    QString TexteDebut;
    std::int32_t SecDebut = 0;
    std::int64_t DebutUtc = 0;
    std::int32_t TempsInter = 0;
    bool InterSignalee = false;
    // The end of an accounting that the tariff file stopped.
    bool FinRetenue = false;
    std::int32_t SecFinTentee = 0;
    std::int64_t FinTenteeUtc = 0;
    QString ProfilTente; // "Simple", "Abonné" or "Privilégié"

    bool operator==(const PosteJournal &) const = default;
};

struct ContenuJournal
{
    QDate JourLancement;
    std::int32_t SecLancement = 0;
    std::int64_t LancementUtc = 0;
    // The day file this run writes; empty before its first save.
    QString FichierJour;
    std::int32_t NbSessions = 0;
    std::int32_t TotalDeconnexion = 0;
    bool InterEnCours = false;
    std::int32_t SecDebutInter = 0;
    std::int64_t DebutInterUtc = 0;
    QList<PosteJournal> Postes;

    bool operator==(const ContenuJournal &) const = default;
};

ContenuJournal JournalDepuisEtat(const EtatJournee &etat, const SuiviInterruption &suivi);
QStringList LignesJournal(const ContenuJournal &contenu);
// nullopt for lines that are not a whole journal of this version: another
// format, a damaged or a truncated one, a value out of its range.
std::optional<ContenuJournal> AnalyserJournal(const QStringList &lignes);

// Whether the journal's run was on `aujourdhui`: the date of the day file it
// wrote, or of its start when it wrote none.
bool MemeJournee(const ContenuJournal &contenu, const QDate &aujourdhui);

// Busy posts of the journal that the day file shows accounted: a row beyond
// the journal's session count with the post's number and start (the
// accounting saved the day file and was stopped before its journal).
// `cellules`: rows 1 onwards, `colonnes` to a row.
QList<int> PostesDejaComptabilises(const ContenuJournal &contenu, const QList<QString> &cellules, int colonnes);

// Puts the run back in the state: every busy post with its start, outage
// time, outage mark and kept end; the outage record. On the same day the
// start of the program and the disconnection total come back too; on a later
// day they stay those of this start.
void RestaurerJournal(const ContenuJournal &contenu, EtatJournee &etat, SuiviInterruption &suivi, bool memeJournee);

// What a resumed run tells the operator.
struct BilanReprise
{
    bool MemeJournee = true;
    QDate Aujourdhui;
    // Balance rows read back from the day file, and its name.
    int Lignes = 0;
    QString Fichier;
    // The day file could not be read back (it is kept by the next save).
    QString FichierIllisible;
};
QString TexteReprise(const ContenuJournal &contenu, const BilanReprise &bilan);

// ------------------------------------------------------------ the file

struct LectureJournal
{
    enum Issue { Absent, Lu, Illisible };
    Issue issue = Absent;
    ContenuJournal contenu;
};
// Reads the journal file; an unreadable file is Illisible, never an error.
LectureJournal LireJournal(const QString &nom);
// Replaces the file atomically. Raises ErreurES.
void EcrireJournal(const QString &nom, const ContenuJournal &contenu);
// Moves an unreadable journal to the first free "<base>-<n><ext>" name, never
// replacing a file; returns that name. Raises ErreurES.
QString MettreJournalDeCote(const QString &nom);

// ------------------------------------------------------------ this run

// From now on every NoterJournal writes the file `nom`.
void ActiverJournal(const QString &nom);
void DesactiverJournal();
bool JournalActif();
// The outage window's record, which the journal keeps with the day state
// (null when the window goes).
void EnregistrerSuiviInterruption(const SuiviInterruption *suivi);
// Rewrites the journal from the day state when it is active. Raises ErreurES.
void NoterJournal();
// The end of the run: with no busy post the journal goes, so that the next
// start is fresh; otherwise it stays for the next start to resume.
void CloreJournal();
