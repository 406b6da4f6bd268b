/*
 * Draws a 5-pixel round marker that ignores the mouse and is repainted only when its colour
 * actually changes.
 */
#include "Indicateur.h"

#include <QPainter>

Indicateur::Indicateur(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(5, 5);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Indicateur::DefinirCouleur(const QColor &couleur)
{
    if (couleur == m_couleur)
        return;
    m_couleur = couleur;
    update();
}

void Indicateur::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(Qt::black, 0.8));
    peintre.setBrush(m_couleur);
    // Inset by half a pixel so that the antialiased outline stays inside the widget.
    peintre.drawEllipse(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
}
