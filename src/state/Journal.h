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
// Version 2, one item a line, fields separated by one space:
//   TAVELIS JOURNAL 2
//   lancement <yyyy-MM-dd> <seconds of day> <UTC seconds>
//   fichier[ <the day file of the last save that succeeded>]
//   sessions <sessions accounted>
//   deconnexion <disconnection total, seconds>
//   interruption 0 | interruption 1 <seconds of day> <UTC seconds>
//     | interruption 2 <start: seconds of day> <UTC> <end: seconds of day> <UTC>   (ended, awaiting OK)
//   then for each busy post, by increasing number:
//   poste <n> <seconds of day> <UTC seconds> <outage seconds> <0|1 marked> <start text>
//   retenue <n> <seconds of day> <UTC seconds> <S|A|P>   (kept end, after its post)
//   then for each session accounted since that save, oldest first:
//   compte <n> <start: seconds of day> <UTC> <end: seconds of day> <UTC> <seconds billed> <S|A|P> <amount>
//   fin
// Version 1 is the same without "interruption 2" and "compte"; it is read.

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
    ::Profil ProfilTente = ::Profil::Simple;

    bool operator==(const PosteJournal &) const = default;
};

// A session accounted that no day file holds yet.
struct CompteJournal
{
    int Numero = 0;
    std::int32_t SecDebut = 0;
    std::int64_t DebutUtc = 0;
    std::int32_t SecFin = 0;
    std::int64_t FinUtc = 0;
    std::int32_t DureeSec = 0;
    ::Profil Profil = ::Profil::Simple;
    double Somme = 0.0;

    bool operator==(const CompteJournal &) const = default;
};

// The session record and the balance row of such a session.
SessionPoste SessionDeCompte(const CompteJournal &compte);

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
    // An ended outage awaiting OK: its start above, its end here.
    bool AttenteOk = false;
    std::int32_t SecFinInter = 0;
    std::int64_t FinInterUtc = 0;
    QList<PosteJournal> Postes;
    QList<CompteJournal> Comptes;

    bool operator==(const ContenuJournal &) const = default;
};

ContenuJournal JournalDepuisEtat(const EtatJournee &etat, const SuiviInterruption &suivi);
QStringList LignesJournal(const ContenuJournal &contenu);
// nullopt for lines that are not a whole journal of this version: another
// format, a damaged or a truncated one, a value out of its range.
std::optional<ContenuJournal> AnalyserJournal(const QStringList &lignes);
// Whether the instants of a journal read at `maintenant` can be those of a
// run: each time of day is its instant's in the local zone, the launch's
// date too; no end before its start; nothing after the clock (a day of
// tolerance for a clock set back) nor more than AncienneteMax before the launch
// (a session resumed again and again can have begun before it).
bool JournalVraisemblable(const ContenuJournal &contenu, const QDateTime &maintenant);
constexpr std::int64_t AncienneteMax = 366 * 24 * 3600;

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
    // Sessions accounted by the stopped run that its last save missed, now
    // written into the day file `Complete`.
    int Completees = 0;
    QString Complete;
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
// Replaces the file atomically, even on a full disk once its spare exists
// (the spare is made by ActiverJournal). Raises ErreurES.
void EcrireJournal(const QString &nom, const ContenuJournal &contenu);
// Moves an unreadable journal to the first free "<base>-<n><ext>" name, never
// replacing a file; returns that name. Raises ErreurES.
QString MettreJournalDeCote(const QString &nom);

// ------------------------------------------------------------ this run

// Keeps the journal also under the first free "<base>-<n><ext>" name;
// returns that name. Raises ErreurES.
QString GarderJournal(const QString &nom);

// From now on every NoterJournal writes the file `nom`; its spare for a full
// disk is made now, while there is room.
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
