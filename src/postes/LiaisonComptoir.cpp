/*
 * Runs the counter's pairing server for the workstation agents. Demarrer builds the identity,
 * token registry and server, then wires pairing requests to Demande and link changes to Montrer.
 * Actualiser turns the day state into one command per post, and Montrer copies the situation line
 * and each post's link state onto the board. Until Demarrer succeeds, m_serveur is null, so
 * Actualiser and Demande do nothing. The file-scope pointer lets the other windows reach the
 * active link through SignalerChangementPostes.
 */
#include "LiaisonComptoir.h"

#include "TPoste.h"
#include "reseau/AffichagePoste.h"
#include "reseau/Appariement.h"
#include "reseau/Identite.h"
#include "reseau/ServeurPostes.h"
#include "runtime/Erreur.h"
#include "state/EtatJournee.h"
#include "state/Temps.h"
#include "tarifs/Prix.h"
#include "toolkit/Boites.h"
#include "toolkit/Execution.h"

#include <QDateTime>
#include <QHostAddress>
#include <QScopeGuard>

namespace {
// The link set by DefinirLiaisonComptoir; while null, SignalerChangementPostes drops each change
// of a post.
LiaisonComptoir *active = nullptr;
} // namespace

void DefinirLiaisonComptoir(LiaisonComptoir *liaison)
{
    active = liaison;
}

LiaisonComptoir *LiaisonActive()
{
    return active;
}

void SignalerChangementPostes()
{
    if (active)
        active->Actualiser();
}

LiaisonComptoir::LiaisonComptoir(quint16 port, const QHostAddress &adresse, QObject *parent)
    : QObject(parent)
    , m_port(port)
    , m_adresse(adresse)
{}

LiaisonComptoir::~LiaisonComptoir() = default;

void LiaisonComptoir::Demarrer()
{
    // With port 0 neither the server nor the registry exists, so Etat reports every post as
    // NonRelie.
    if (m_port == 0) {
        m_situation = QStringLiteral("Liaison des postes désactivée (port 0).");
        Montrer();
        return;
    }
    try {
        const Identite identite = ChargerOuCreerIdentite(QString());
        m_registre = std::make_unique<RegistreJetons>();
        ReglagesServeur reglages;
        // A silent agent is seen within five seconds: it beats every second.
        reglages.delaiSilence = 4000;
        m_serveur = std::make_unique<ServeurPostes>(identite, *m_registre, reglages);
        // When listening fails only the server goes; the registry stays, so Etat still reports
        // previously paired posts as Injoignable rather than NonRelie.
        if (!m_serveur->Ecouter(m_adresse, m_port)) {
            m_situation = QStringLiteral("Les postes ne peuvent pas se relier : le port %1 est refusé (%2).")
                              .arg(m_port)
                              .arg(m_serveur->ErreurEcoute());
            m_serveur.reset();
            Montrer();
            return;
        }
    } catch (const Erreur &erreur) {
        // The identity load or server construction raised; whatever was built before it stays or
        // is dropped as shown, and the error text ends the situation line.
        m_serveur.reset();
        m_situation = QStringLiteral("Les postes ne peuvent pas se relier : %1").arg(AvecPointFinal(erreur.message()));
        Montrer();
        return;
    }
    m_situation = QStringLiteral("Les postes se relient au port %1 de ce comptoir.").arg(m_serveur->Port());
    // Handlers with arguments: run through Executer as every action is.
    // Queued: the question waits in its own event loop, which must not run
    // inside the server's reading of the socket that asked (the socket may
    // go meanwhile).
    connect(
        m_serveur.get(), &ServeurPostes::demandeAppariement, this,
        [this](int poste, const QString &code) { Executer([&] { Demande(poste, code); }); }, Qt::QueuedConnection);
    connect(m_serveur.get(), &ServeurPostes::liaisonChangee, this, [this] { Executer([this] { Montrer(); }); });
    // Sends the current commands right away, so agents that link do not wait for the next change
    // of a post.
    Actualiser();
    Montrer();
}

void LiaisonComptoir::Demande(int poste, const QString &code)
{
    // One question on the screen: a post that asks while the operator
    // answers another is sent away, and asks again later.
    if (m_enQuestion) {
        if (m_serveur)
            m_serveur->Refuser();
        return;
    }
    m_enQuestion = true;
    // Clears the one-question flag on every exit, including an exception from the dialog.
    const auto fin = qScopeGuard([this] { m_enQuestion = false; });
    const bool relier =
        DemanderAppariement(QStringLiteral("Le poste %1 demande à être relié à ce comptoir.\n\n"
                                           "Code affiché sur le poste : %2\n\n"
                                           "Reliez-le seulement si le poste affiche exactement ce code.")
                                .arg(poste)
                                .arg(CodeLisible(code)));
    // Checked again because the dialog's own event loop runs other handlers before it returns.
    if (!m_serveur)
        return;
    if (relier)
        m_serveur->Relier();
    else
        m_serveur->Refuser();
}

void LiaisonComptoir::Actualiser()
{
    if (!m_serveur)
        return;
    const EtatJournee &etat = ::Etat();
    // m_debutCoupure is fixed at the first call that sees the outage and kept until it ends, in
    // milliseconds: an Estampille of 1000 gives 1000000.
    if (!etat.DeconnexionEnCours)
        m_debutCoupure = 0;
    else if (m_debutCoupure == 0)
        m_debutCoupure = Estampille(LireHeure()) * 1000;
    std::optional<std::array<std::int32_t, 3>> prix;
    // Prices are fetched only when some post is busy; otherwise no command carries them.
    if (UnPosteOccupe(etat))
        prix = PrixAffiches();
    for (int n = 1; n <= NbPostes; ++n) {
        const SessionPoste &session = etat.Sessions[static_cast<std::size_t>(n)];
        CommandePoste commande;
        commande.ouvert = session.Occupe;
        if (session.Occupe) {
            // Session start in seconds, sent in milliseconds like the outage start.
            commande.debut = session.DebutUtc * 1000;
            if (prix)
                commande.prix = *prix;
            commande.profil = static_cast<int>(Postes[static_cast<std::size_t>(n)]->ProfilCoche());
            commande.coupure = m_debutCoupure;
        }
        // Every post gets a command; a free post's command has ouvert false and its other fields
        // left at their defaults.
        m_serveur->DefinirCommande(n, commande);
    }
}

// Linked now beats known by token; a post with neither was never paired.
EtatLiaison LiaisonComptoir::Etat(int n) const
{
    if (m_serveur && m_serveur->Lie(n))
        return EtatLiaison::Relie;
    if (m_registre && m_registre->Connu(n))
        return EtatLiaison::Injoignable;
    return EtatLiaison::NonRelie;
}

void LiaisonComptoir::Montrer()
{
    // Without a board nothing is drawn, but m_situation still holds the line for Situation().
    if (!FenTableau)
        return;
    FenTableau->DefinirSituation(m_situation);
    for (int n = 1; n <= NbPostes; ++n)
        FenTableau->DefinirLiaison(n, Etat(n));
}
