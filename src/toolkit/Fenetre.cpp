/*
 * Base behaviour of the program's windows: the constructor makes a top-level widget with F1 help,
 * Montrer shows it or raises it, and the size and position helpers set a fixed size and a screen
 * position. The keys that the focused control leaves over go to the buttons registered with the
 * two setters. showEvent calls the subclass's QuandFenAffichee through Executer, so an exception
 * there reaches the error report instead of escaping the event handler.
 */
#include "Fenetre.h"

#include "Execution.h"
#include "Guide.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

Fenetre::Fenetre(const QString &titre, Qt::WindowFlags drapeaux)
    : QWidget(nullptr, Qt::Window | drapeaux)
{
    setWindowTitle(titre);
    AideF1(this);
}

void Fenetre::Montrer()
{
    if (isVisible()) {
        // A minimised window still counts as visible, so it is restored before it is raised.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

void Fenetre::DefinirTailleClient(int largeur, int hauteur)
{
    setFixedSize(largeur, hauteur);
}

void Fenetre::DefinirTailleExterieure(int largeur, int hauteur)
{
    // Example: an outer size of 400x300 gives a fixed client area of 392x266, with frames of 8 and
    // 34.
    setFixedSize(largeur - CadreLargeur, hauteur - CadreHauteur);
}

void Fenetre::Centrer()
{
    const QScreen *ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    // Integer division centres the window in the available area. A window larger than that area
    // gets a top-left corner before the area's origin.
    move(zone.x() + (zone.width() - width()) / 2, zone.y() + (zone.height() - height()) / 2);
}

void Fenetre::Placer(int x, int y)
{
    move(x, y);
}

void Fenetre::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // A spontaneous show (un-minimising) is not a new opening.
    if (!evenement->spontaneous())
        Executer([this] { QuandFenAffichee(); });
}

void Fenetre::DefinirBoutonParDefaut(QPushButton *bouton)
{
    m_parDefaut = bouton;
    bouton->setDefault(true);
}

void Fenetre::DefinirBoutonAnnuler(QPushButton *bouton)
{
    m_annuler = bouton;
}

void Fenetre::keyPressEvent(QKeyEvent *evenement)
{
    // A plain window has no default button of its own: the keys left over by
    // the focused control go to the OK and Cancel buttons.
    const bool seul = (evenement->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int touche = evenement->key();
    if (seul && m_parDefaut && m_parDefaut->isEnabled() && (touche == Qt::Key_Return || touche == Qt::Key_Enter)) {
        m_parDefaut->click();
        return;
    }
    if (seul && m_annuler && m_annuler->isEnabled() && touche == Qt::Key_Escape) {
        m_annuler->click();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

Qt::WindowFlags DrapeauxDialogue()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags DrapeauxReduireSeulement()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
}
