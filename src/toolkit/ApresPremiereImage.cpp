#include "ApresPremiereImage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace {
constexpr int DelaiSansImage = 1000; // ms
}

ApresPremiereImage::ApresPremiereImage(QWidget *fenetre, std::function<void()> travail)
    : m_fenetre(fenetre)
    , m_travail(std::move(travail))
{
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(DelaiSansImage, this, [this] { Terminer(); });
}

ApresPremiereImage::~ApresPremiereImage()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void ApresPremiereImage::Terminer()
{
    if (m_fait)
        return;
    // Done before the work: the work may show a box, whose events come here.
    m_fait = true;
    QCoreApplication::instance()->removeEventFilter(this);
    m_travail();
}

bool ApresPremiereImage::eventFilter(QObject *objet, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::Paint:
        // The window is painted first, then its controls: queued, the work
        // waits for the whole frame to be painted and shown.
        if (objet == m_fenetre)
            QMetaObject::invokeMethod(
                this, [this] { Terminer(); }, Qt::QueuedConnection);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::Close:
        Terminer();
        break;
    default:
        break;
    }
    return false;
}
