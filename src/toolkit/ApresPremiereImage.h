#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Runs a piece of work once, as soon as a window has shown its first frame,
// so that the operator sees the window without waiting for that work; in any
// case before the first action of the operator (a click, a key, a tooltip,
// a close) reaches any window, and after a second when the window is never
// painted (started minimised).
class ApresPremiereImage : public QObject
{
public:
    ApresPremiereImage(QWidget *fenetre, std::function<void()> travail);
    ~ApresPremiereImage() override;

    bool Fait() const { return m_fait; }
    // Runs the work now if it has not run yet.
    void Terminer();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    QPointer<QWidget> m_fenetre;
    std::function<void()> m_travail;
    bool m_fait = false;
};
