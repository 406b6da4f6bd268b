#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window that the code under test opens for real (a
// Qt dialog run with exec()): once it shows, `action` gets it and must close
// it. Windows other than `sauf` only, so that a question asked over an open
// dialog can be answered. Gives up after five seconds; stops with the test.
class SurModale
{
public:
    explicit SurModale(std::function<void(QWidget *)> action, QWidget *sauf = nullptr)
        : m_action(std::move(action))
        , m_sauf(sauf)
    {
        m_chrono.start();
        m_minuterie.setInterval(10);
        QObject::connect(&m_minuterie, &QTimer::timeout, [this] { Guetter(); });
        m_minuterie.start();
    }
    SurModale(const SurModale &) = delete;
    SurModale &operator=(const SurModale &) = delete;

    // The modal window showed and `action` ran on it.
    bool Vue() const { return m_vue; }

private:
    void Guetter()
    {
        QWidget *modale = QApplication::activeModalWidget();
        if (modale && modale != m_sauf && modale->isVisible()) {
            m_minuterie.stop();
            m_vue = true;
            m_action(modale);
        } else if (m_chrono.elapsed() > 5000) {
            m_minuterie.stop();
        }
    }

    std::function<void(QWidget *)> m_action;
    QWidget *m_sauf;
    QTimer m_minuterie;
    QElapsedTimer m_chrono;
    bool m_vue = false;
};
