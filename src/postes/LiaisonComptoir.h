#pragma once

#include "TFenTableau.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

class RegistreJetons;
class ServeurPostes;

// The counter's side of the workstation agents: it listens, pairs an agent
// only when the operator says so, and tells each linked agent what its post
// is doing. Nothing of it stops the counter: a failure is shown on the board.
class LiaisonComptoir : public QObject
{
    Q_OBJECT
public:
    // Port 0: the counter does not listen. Every interface by default, as
    // the agents are on the café's network.
    explicit LiaisonComptoir(quint16 port, const QHostAddress &adresse = QHostAddress::Any, QObject *parent = nullptr);
    ~LiaisonComptoir() override;

    // Reads or makes the identity and the tokens in the working folder and
    // listens. Never raises.
    void Demarrer();
    // Sends every post's command as the day state says now.
    void Actualiser();

    EtatLiaison Etat(int n) const;
    // One line for the board: where the counter listens, or why it does not.
    QString Situation() const { return m_situation; }
    ServeurPostes *Serveur() const { return m_serveur.get(); }

private:
    void Demande(int poste, const QString &code);
    void Montrer();

    quint16 m_port;
    QHostAddress m_adresse;
    QString m_situation;
    std::unique_ptr<RegistreJetons> m_registre;
    std::unique_ptr<ServeurPostes> m_serveur;
    qint64 m_debutCoupure = 0;
    bool m_enQuestion = false;
};

// The link of this run, if any; the post and outage windows call
// SignalerChangementPostes after each change of a post.
void DefinirLiaisonComptoir(LiaisonComptoir *liaison);
LiaisonComptoir *LiaisonActive();
void SignalerChangementPostes();
