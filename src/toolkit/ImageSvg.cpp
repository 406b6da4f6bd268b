#include "ImageSvg.h"

#include <QPainter>

ImageSvg::ImageSvg(const QString &ressource, QWidget *parent)
    : QWidget(parent)
    , m_rendu(ressource)
{
    m_rendu.setAspectRatioMode(Qt::IgnoreAspectRatio);
}

void ImageSvg::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    m_rendu.render(&peintre, QRectF(rect()));
}
