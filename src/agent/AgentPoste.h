#pragma once

#include "reseau/LiaisonPoste.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class TFenSessionPoste;
class TFenVerrou;

// The agent: the link to the counter and the two windows that show its
// state, the lock or the session bar, refreshed every second. Each change of
// the lock or of the link is also one line on standard error.
class AgentPoste : public QObject
{
    Q_OBJECT

public:
    using Horloge = std::function<qint64()>; // milliseconds since the epoch
    AgentPoste(const QString &hote, quint16 port, int poste, const QString &dossier, ReglagesPoste reglages = {},
               Horloge horloge = {}, QObject *parent = nullptr);
    ~AgentPoste() override;

    void Demarrer();
    LiaisonPoste &Liaison() { return *m_liaison; }
    TFenVerrou *FenVerrou() const { return m_verrou.get(); }
    TFenSessionPoste *FenSession() const { return m_session.get(); }

private:
    void Montrer();

    std::unique_ptr<LiaisonPoste> m_liaison;
    std::unique_ptr<TFenVerrou> m_verrou;
    std::unique_ptr<TFenSessionPoste> m_session;
    Horloge m_horloge;
    QTimer m_seconde;
    int m_poste;
    QString m_ligne; // the last state line written
};
