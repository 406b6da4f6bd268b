/*
 * Prices and records the sessions of the posts in the shared day state. DemarrerSession marks a
 * post busy and records its start. FinComptabilisation fixes the end that an accounting bills up
 * to. Comptabiliser closes and prices the session, adds it to the day's count and revenue, and
 * queues it for saving. CloreComptabilisation then clears the post's outage mark. Post numbers
 * index the per-post arrays directly.
 */
#include "Comptabilite.h"

#include "Monnaie.h"

QString TexteProfil(Profil profil)
{
    switch (profil) {
    case Profil::Simple:
        return QStringLiteral("Simple");
    case Profil::Abonne:
        return QStringLiteral("Abonné");
    case Profil::Privilegie:
        return QStringLiteral("Privilégié");
    }
    return QString();
}

std::int32_t PrixHoraire(const EtatJournee &etat, Profil profil)
{
    switch (profil) {
    case Profil::Simple:
        return etat.PrixSimple;
    case Profil::Abonne:
        return etat.PrixAbonne;
    case Profil::Privilegie:
        return etat.PrixPrivilegie;
    }
    return 0;
}

// For example, 100 per hour over 5400 s gives 540000 / 3600 = 150.
double MontantSession(std::int32_t prixHeure, std::int32_t dureeSec)
{
    // 64-bit product: a high price times a long session must not wrap.
    return static_cast<double>(std::int64_t(prixHeure) * dureeSec) / 3600.0;
}

DebutSession DemarrerSession(EtatJournee &etat, int n, const Instant &debut)
{
    SessionPoste &session = etat.Sessions[static_cast<std::size_t>(n)];
    // A refusal on a busy post that holds a kept end drops that end, so the next accounting bills
    // up to its own time. The session itself keeps running.
    if (session.Occupe || etat.DeconnexionEnCours) {
        const bool abandonnee = session.Occupe && session.FinRetenue;
        if (abandonnee)
            session.FinRetenue = false;
        return DebutSession{true, QString(), abandonnee};
    }
    // Outage time counted before this start belongs to no part of this session.
    etat.TempsInter[static_cast<std::size_t>(n)] = 0;
    // OK marks busy posts only: a mark here was left by an accounting whose
    // save failed, and belongs to no outage of this session.
    etat.InterSignalee[static_cast<std::size_t>(n)] = false;
    session.Occupe = true;
    session.TexteDebut = TexteHeure(debut.h, debut.m, debut.s);
    session.SecDebut = SecondesJour(debut.h, debut.m, debut.s);
    session.DebutUtc = Estampille(debut);
    session.FinRetenue = false;
    return DebutSession{false, session.TexteDebut, false};
}

Instant FinComptabilisation(EtatJournee &etat, int n, const Instant &maintenant, Profil profil)
{
    SessionPoste &session = etat.Sessions[static_cast<std::size_t>(n)];
    // A kept end wins over the current time and profile. Only the first attempt's end and profile
    // are stored.
    if (session.FinRetenue)
        return session.FinTentee;
    session.FinRetenue = true;
    session.FinTentee = maintenant;
    session.ProfilTente = profil;
    return maintenant;
}

Comptabilisation Comptabiliser(EtatJournee &etat, int n, const Instant &fin, Profil profil)
{
    const auto i = static_cast<std::size_t>(n);
    SessionPoste &session = etat.Sessions[i];
    if (!session.Occupe)
        return Comptabilisation{};
    session.Occupe = false;
    session.FinRetenue = false;
    session.TexteFin = TexteHeure(fin.h, fin.m, fin.s);
    session.SecFin = SecondesJour(fin.h, fin.m, fin.s);
    session.FinUtc = Estampille(fin);
    session.DureeSec = DureeSecondes(session.DebutUtc, session.FinUtc);
    // Only confirmed outage time is taken off the measured duration: 3600 s with 600 s of
    // confirmed outage bills 3000 s.
    if (etat.InterSignalee[i])
        session.DureeSec -= etat.TempsInter[i];
    session.Somme = MontantSession(PrixHoraire(etat, profil), session.DureeSec);
    session.Profil = TexteProfil(profil);
    etat.NbSessions += 1;
    etat.RecetteJour += session.Somme;
    // A copy of the session, with its profile, waits in NonEnregistrees until a save takes it.
    etat.NonEnregistrees.append(SessionComptee{n, session, profil});
    return Comptabilisation{true, session.TexteFin, TexteMinutes(session.DureeSec),
                            TexteMonnaie(session.Somme) + QStringLiteral(" DA")};
}

void CloreComptabilisation(EtatJournee &etat, int n)
{
    etat.InterSignalee[static_cast<std::size_t>(n)] = false;
}
