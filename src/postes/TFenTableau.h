#pragma once

#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <QStringList>
#include <array>

class QLabel;
class QTimer;

// What the counter knows of the workstation agent of a post.
enum class EtatLiaison {
    NonRelie,   // no agent has been paired with this post
    Relie,      // its agent answers
    Injoignable // its agent was paired and does not answer
};

// One post on the board: drawn large enough to be read from across the room.
class TuilePoste : public QWidget
{
    Q_OBJECT
public:
    TuilePoste(int n, QWidget *parent);

    // The lines drawn, from the top: number, state, time, amount, profile,
    // start, link; and the state that colours the tile.
    void Definir(const QStringList &lignes, int etat);
    const QStringList &Lignes() const { return m_lignes; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QStringList m_lignes;
    int m_etat = 0;
};

// "Tableau des postes": the room at a glance, refreshed every second while
// it is shown. It reads the day state only.
class TFenTableau : public Fenetre
{
    Q_OBJECT
public:
    TFenTableau();
    ~TFenTableau() override;

    // Reads every post again (the timer's tick).
    void Actualiser();
    void DefinirLiaison(int n, EtatLiaison etat);
    EtatLiaison Liaison(int n) const { return m_liaisons[static_cast<std::size_t>(n)]; }
    // Where the counter listens for the agents, or why it does not.
    void DefinirSituation(const QString &texte);

    TuilePoste *Tuile(int n) const { return m_tuiles[static_cast<std::size_t>(n)]; }

protected:
    void QuandFenAffichee() override;
    void hideEvent(QHideEvent *evenement) override;

private:
    std::array<TuilePoste *, NbPostes + 1> m_tuiles{};
    std::array<EtatLiaison, NbPostes + 1> m_liaisons{};
    QTimer *m_minuterie = nullptr;
    QLabel *m_situation = nullptr;
};

extern TFenTableau *FenTableau;
