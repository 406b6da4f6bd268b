#pragma once

#include "postes/IndicateursPostes.h"
#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <array>

class Indicateur;
class QPushButton;

// The main window: the plan of the eighteen posts with their free/busy
// indicators, and the command buttons. The post and outage windows reach
// the indicators through IndicateursPostes, which it registers at creation.
class TFenPrincipale : public Fenetre, public IndicateursPostes
{
    Q_OBJECT
public:
    TFenPrincipale();
    ~TFenPrincipale() override;

    // Indicator of post n (1 to 18): lime when free, red when busy.
    Indicateur *Shape(int n) const { return m_shapes[n]; }
    void MarquerPoste(int n, bool occupe) override;
    // True when indicator n shows red.
    bool PosteOccupe(int n) const override;

    // What the picture of post n tells in its tooltip now.
    QString BullePoste(int n) const;

    void ButtonPosteClick(int n);
    void Button19Click();
    void BoutBilanClick();
    void BoutConfigClick();
    void BtnAbonnesClick();
    void AProposClick();
    // The board of the posts (also F2).
    void BoutTableauClick();
    void BoutQuitClick();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void QuandFenAffichee() override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    // The first post found busy, or 0.
    int PremierPosteNonLibre() const;
    bool RefuserSiOccupe();

    std::array<Indicateur *, NbPostes + 1> m_shapes{};
    std::array<QWidget *, NbPostes + 1> m_images{};
    bool m_lancementNote = false;
    bool m_fermetureAutorisee = false;
};

extern TFenPrincipale *FenPrincipale;
