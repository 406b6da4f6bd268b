#include "Fenetre.h"

#include "Execution.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

Fenetre::Fenetre(const QString &titre, Qt::WindowFlags drapeaux)
    : QWidget(nullptr, Qt::Window | drapeaux)
{
    setWindowTitle(titre);
}

void Fenetre::Montrer()
{
    if (isVisible()) {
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
    setFixedSize(largeur - CadreLargeur, hauteur - CadreHauteur);
}

void Fenetre::Centrer()
{
    const QScreen *ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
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

Qt::WindowFlags DrapeauxDialogue()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags DrapeauxReduireSeulement()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
}
