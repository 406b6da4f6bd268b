#include "ImageSvg.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {

// A picture is parsed and drawn once per size; every widget that shows it
// (the eighteen workstations of the main window) and every later repaint
// (an indicator changing colour over the background) copies the pixmap.
QPixmap Rendu(const QString &ressource, const QSize &taille, qreal ratio)
{
    const QString cle =
        QStringLiteral("ImageSvg|%1|%2x%3|%4").arg(ressource).arg(taille.width()).arg(taille.height()).arg(ratio);
    QPixmap image;
    if (QPixmapCache::find(cle, &image))
        return image;
    image = QPixmap(taille * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QSvgRenderer rendu(ressource);
        rendu.setAspectRatioMode(Qt::IgnoreAspectRatio);
        QPainter peintre(&image);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        rendu.render(&peintre, QRectF(QPointF(0, 0), QSizeF(taille)));
    }
    QPixmapCache::insert(cle, image);
    return image;
}

} // namespace

ImageSvg::ImageSvg(const QString &ressource, QWidget *parent)
    : QWidget(parent)
    , m_ressource(ressource)
{}

void ImageSvg::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter peintre(this);
    peintre.drawPixmap(0, 0, Rendu(m_ressource, size(), devicePixelRatioF()));
}
