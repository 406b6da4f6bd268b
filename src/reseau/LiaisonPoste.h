#pragma once

#include "Appariement.h"
#include "Protocole.h"

#include <QObject>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>

// What the agent shows: the last command the counter gave. It is kept while
// the counter cannot be reached, so a customer is never put out because the
// counter stopped, and a locked post stays locked.
struct EtatAgent
{
    bool verrouille = true;
    qint64 debut = 0; // the session's start, milliseconds since the epoch
    std::array<std::int32_t, 3> prix = {};
    int profil = 0;
    qint64 coupure = 0; // the start of the outage that runs, 0 for none

    bool operator==(const EtatAgent &) const = default;
};

struct ReglagesPoste
{
    int intervalle = 1000;   // ms between two state messages
    int delaiSilence = 4000; // ms without a frame before the link is dropped
    int attenteMin = 250;    // ms before the first new attempt
    int attenteMax = 2000;   // the longest wait between two attempts
};

// The agent's end of the link: connects to the counter over TLS 1.3, pairs
// once, then talks to the paired certificate only, sending its state and
// applying the counter's commands; tries again with a bounded back-off.
class LiaisonPoste : public QObject
{
    Q_OBJECT

public:
    enum class Lien {
        Deconnecte,       // the counter cannot be reached
        Appariement,      // a pairing code is shown, the counter's answer awaited
        Connecte,         // paired and talking to the counter
        CertificatRefuse, // something answered with another certificate
    };

    // `dossier` holds the pairing; a malformed pairing file raises Erreur.
    LiaisonPoste(QString hote, quint16 port, int poste, QString dossier, ReglagesPoste reglages = {},
                 QObject *parent = nullptr);
    ~LiaisonPoste() override;

    void Demarrer();

    const EtatAgent &Etat() const { return m_etat; }
    Lien EtatLien() const { return m_lien; }
    bool Apparie() const { return m_appariement.has_value(); }
    // The six digits while a pairing waits, empty otherwise.
    QString Code() const { return m_code; }

Q_SIGNALS:
    void etatChange();
    void lienChange();

private:
    void Connecter();
    void Chiffre();
    void Lire();
    void Traiter(const protocole::Message &message);
    void Envoyer(const protocole::Message &message);
    void EnvoyerEtat();
    void Interrompre(Lien lien);
    void Perdu();
    void DefinirLien(Lien lien);
    void Appliquer(const EtatAgent &etat);

    QString m_hote;
    quint16 m_port;
    int m_poste;
    QString m_dossier;
    ReglagesPoste m_reglages;
    std::optional<Appariement> m_appariement;

    QSslSocket *m_socket = nullptr;
    protocole::Decoupeur m_decoupeur;
    QTimer m_battement;
    QTimer m_silence;
    QTimer m_reprise;
    int m_attente;
    // The pairing under way: this side's nonce and the digest it saw.
    QByteArray m_nonce;
    QByteArray m_empreinteVue;
    QString m_code;

    Lien m_lien = Lien::Deconnecte;
    EtatAgent m_etat;
};
