#pragma once

// For the start-up children of tavelis_bench: the instant the first frame of
// a window has been painted, told to the parent on its standard output.

#include <QApplication>
#include <QEvent>
#include <QMessageLogContext>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

// CLOCK_MONOTONIC in nanoseconds: one clock for the parent and its children.
inline qint64 MonotoneNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A QApplication that watches the first paint of a window. The window's
// first paint event comes while Qt handles the event that exposed it (or
// asked for its update); once that event has been handled, the window and
// its controls are painted and the frame is flushed. Then it prints
// "PEINT <CLOCK_MONOTONIC ns> <CPU ms of the process> <paint events of the
// window and its controls so far>". Once the program is also ready (pret,
// checked after each event Qt has handled), it prints "PRET <ns> <CPU ms>"
// and leaves the event loop.
class ApplicationChronometree : public QApplication
{
public:
    ApplicationChronometree(
        int &argc, char **argv, std::function<QWidget *()> fenetre, std::function<bool()> pret = [] { return true; })
        : QApplication(AvantQt(argc), argv)
        , m_fenetre(std::move(fenetre))
        , m_pret(std::move(pret))
    {
        // A window that is never painted fails the measure.
        QTimer::singleShot(60000, this, [] {
            std::fputs("no first paint after 60 s\n", stderr);
            std::fflush(stderr);
            std::_Exit(3);
        });
    }

    bool notify(QObject *objet, QEvent *evenement) override
    {
        ++m_profondeur;
        if (!m_fait && evenement->type() == QEvent::Paint) {
            const QWidget *fenetre = m_fenetre();
            const QWidget *peint = objet->isWidgetType() ? static_cast<QWidget *>(objet) : nullptr;
            if (fenetre && peint && peint->window() == fenetre) {
                ++m_peintures;
                m_fenetrePeinte = m_fenetrePeinte || peint == fenetre;
            }
        }
        const bool traite = QApplication::notify(objet, evenement);
        if (--m_profondeur == 0 && m_fenetrePeinte && !m_pretDit) {
            if (!m_fait) {
                m_fait = true;
                std::printf("PEINT %lld %.3f %d\n", static_cast<long long>(MonotoneNs()), CpuProcessusMs(),
                            m_peintures);
            }
            if (m_pret()) {
                m_pretDit = true;
                std::printf("PRET %lld %.3f\n", static_cast<long long>(MonotoneNs()), CpuProcessusMs());
                QCoreApplication::exit(0);
            }
            std::fflush(stdout);
        }
        return traite;
    }

private:
    static double CpuProcessusMs()
    {
        timespec cpu{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
    }

    // Before QApplication starts, which says the first of them.
    static int &AvantQt(int &argc)
    {
        qInstallMessageHandler(Messages);
        return argc;
    }

    // The offscreen platform's chatter, said at each window shown.
    static void Messages(QtMsgType genre, const QMessageLogContext &contexte, const QString &message)
    {
        if (message.contains(QLatin1String("does not support raise()")) ||
            message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(genre, contexte, message)));
    }

    std::function<QWidget *()> m_fenetre;
    std::function<bool()> m_pret;
    int m_profondeur = 0;
    int m_peintures = 0;
    bool m_fenetrePeinte = false;
    bool m_fait = false;
    bool m_pretDit = false;
};
