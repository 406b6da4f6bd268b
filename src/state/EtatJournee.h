#pragma once

#include "Temps.h"
#include "runtime/StylePolice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

constexpr int NbPostes = 18;

// The profile checked in a post window.
enum class Profil {
    Simple,
    Abonne,
    Privilegie,
};

// One running or last accounted session of a post.
struct SessionPoste
{
    bool Occupe = false;
    QString TexteDebut;
    QString TexteFin;
    std::int32_t SecDebut = 0;
    std::int32_t SecFin = 0;
    std::int32_t DureeSec = 0;
    double Somme = 0.0;
    QString Profil;

    // SecDebut and SecFin as full instants (UTC seconds): the durations are
    // measured on these.
    std::int64_t DebutUtc = 0;
    std::int64_t FinUtc = 0;
    // An accounting that the tariff file stopped: its end, and the profile
    // then checked. The customer left then: a retry bills up to this end,
    // at the price of the profile checked at the retry.
    bool FinRetenue = false;
    Instant FinTentee;
    ::Profil ProfilTente = ::Profil::Simple;
};

// A session accounted that no day file holds yet: its save failed. The
// journal keeps it until a save succeeds, so that a kill meanwhile loses it
// from no day file.
struct SessionComptee
{
    int Poste = 0;
    SessionPoste Session;
    ::Profil Profil = ::Profil::Simple;
};

// The day state shared by every window. Per-post arrays are indexed by the
// post number 1 to 18; index 0 is never used.
struct EtatJournee
{
    std::array<SessionPoste, NbPostes + 1> Sessions{};

    std::array<std::int32_t, NbPostes + 1> TempsInter{};
    std::array<bool, NbPostes + 1> InterSignalee{};
    bool DeconnexionEnCours = false;
    std::int32_t DerniereInter = 0;
    std::int32_t TotalDeconnexion = 0;

    std::int32_t NbSessions = 0;
    double RecetteJour = 0.0;
    std::int32_t SecLancement = 0;
    // The start of the program as a full instant, and its local date.
    std::int64_t LancementUtc = 0;
    QDate JourLancement;
    std::int32_t SecActuelle = 0;
    std::int32_t TotalConnexion = 0;

    std::int32_t PrixSimple = 0;
    std::int32_t PrixAbonne = 0;
    std::int32_t PrixPrivilegie = 0;
    QString TextePrixSimple;
    QString TextePrixAbonne;
    QString TextePrixPrivilegie;

    QString PoliceNom = QStringLiteral("Times New Roman");
    std::int32_t PoliceTaille = 10;
    unsigned PoliceStyle = 0; // StylePolice bits

    QString FichierJour;
    QString FichierConsulte;
    // The day file of the last save that succeeded, and the sessions
    // accounted since then, in their order.
    QString FichierEnregistre;
    QList<SessionComptee> NonEnregistrees;
};

// Whether a session runs on any post.
bool UnPosteOccupe(const EtatJournee &etat);

// The one process-wide instance.
EtatJournee &Etat();
// Back to the values at start (tests start every case from here).
void ReinitialiserEtat();
