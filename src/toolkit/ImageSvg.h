#pragma once

#include <QString>
#include <QWidget>

// A vector picture stretched over the whole widget.
class ImageSvg : public QWidget
{
    Q_OBJECT
public:
    ImageSvg(const QString &ressource, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString m_ressource;
};
