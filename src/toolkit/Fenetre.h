#pragma once

#include <QWidget>

class QKeyEvent;
class QPushButton;
class QShowEvent;

// A window of the program: created once, hidden, shown modelessly and hidden
// again, never destroyed during a run. F1 in it opens the operator's guide.
class Fenetre : public QWidget
{
    Q_OBJECT
public:
    explicit Fenetre(const QString &titre, Qt::WindowFlags drapeaux = {});

    // Shows the window without blocking, or brings it to the front when it is
    // already visible.
    void Montrer();

protected:
    // Runs (through Executer) each time the window goes from hidden to shown,
    // before it is drawn.
    virtual void QuandFenAffichee() {}

    // Client area of a fixed size.
    void DefinirTailleClient(int largeur, int hauteur);
    // Outer size including a frame: the client area is what remains inside.
    void DefinirTailleExterieure(int largeur, int hauteur);
    // Centre on the screen / place at a screen position.
    void Centrer();
    void Placer(int x, int y);

    // The window's default button (Enter, when the focused control does not
    // take it) and cancel button (Escape).
    void DefinirBoutonParDefaut(QPushButton *bouton);
    void DefinirBoutonAnnuler(QPushButton *bouton);

    void showEvent(QShowEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

    // Window frame around the client area of a window given by its outer size.
    static constexpr int CadreLargeur = 8;
    static constexpr int CadreHauteur = 34;

private:
    QPushButton *m_parDefaut = nullptr;
    QPushButton *m_annuler = nullptr;
};

// Window flags.
Qt::WindowFlags DrapeauxDialogue();         // title bar with a close box only
Qt::WindowFlags DrapeauxReduireSeulement(); // title bar with a minimise box only
