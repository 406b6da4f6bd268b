/*
 * Links a LiaisonPoste to two windows, the lock and the session bar. Any change of lock or link
 * state, and a one-second timer, calls Montrer. Montrer writes a status line to standard error
 * when that line changes, then shows exactly one of the two windows. Demarrer must be called once
 * after construction: it paints the state and starts the timer before the link itself starts.
 */
#include "AgentPoste.h"

#include "TFenSessionPoste.h"
#include "TFenVerrou.h"
#include "reseau/AffichagePoste.h"

#include <QDateTime>

#include <cstdio>

AgentPoste::AgentPoste(const QString &hote, quint16 port, int poste, const QString &dossier, ReglagesPoste reglages,
                       Horloge horloge, QObject *parent)
    : QObject(parent)
    , m_liaison(std::make_unique<LiaisonPoste>(hote, port, poste, dossier, reglages))
    , m_verrou(std::make_unique<TFenVerrou>(poste))
    , m_session(std::make_unique<TFenSessionPoste>(poste))
    , m_horloge(horloge ? std::move(horloge) : Horloge([] { return QDateTime::currentMSecsSinceEpoch(); }))
    , m_poste(poste)
{
    connect(m_liaison.get(), &LiaisonPoste::etatChange, this, &AgentPoste::Montrer);
    connect(m_liaison.get(), &LiaisonPoste::lienChange, this, &AgentPoste::Montrer);
    // The one-second tick keeps the session's running time and amount current between link events.
    m_seconde.setInterval(1000);
    connect(&m_seconde, &QTimer::timeout, this, &AgentPoste::Montrer);
}

AgentPoste::~AgentPoste() = default;

void AgentPoste::Demarrer()
{
    Montrer();
    m_seconde.start();
    m_liaison->Demarrer();
}

void AgentPoste::Montrer()
{
    const QString ligne = LigneEtatPoste(m_poste, m_liaison->Etat().verrouille, m_liaison->EtatLien());
    // A tick that leaves the lock and link unchanged writes nothing, so standard error gets one
    // line per change.
    if (ligne != m_ligne) {
        m_ligne = ligne;
        const QByteArray octets = (QStringLiteral("tavelis-poste : ") + ligne + u'\n').toLocal8Bit();
        std::fwrite(octets.constData(), 1, std::size_t(octets.size()), stderr);
        std::fflush(stderr);
    }
    const QString lien = TexteLienPoste(m_liaison->EtatLien(), m_liaison->Code());
    // One window is hidden before the other is shown, so the session bar never stays up over a
    // locked post.
    if (m_liaison->Etat().verrouille) {
        m_session->hide();
        m_verrou->AfficherLien(lien);
        if (!m_verrou->isVisible())
            m_verrou->show();
    } else {
        m_verrou->hide();
        m_session->Afficher(TextesSessionPoste(m_liaison->Etat(), m_horloge()), lien);
        if (!m_session->isVisible())
            m_session->show();
    }
}
