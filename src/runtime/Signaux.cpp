/*
 * Turns SIGTERM, SIGHUP and SIGINT into calls made from the Qt event loop, through a pipe to the
 * program itself. The handler writes each signal's number as one byte into the pipe. A read
 * notifier on the pipe's other end empties it and passes each byte to the stored action.
 * RetenirSignauxArret creates the pipe and installs the handlers once. InstallerSignauxArret
 * stores the action and adds the notifier, which needs the application object.
 */
#include "Signaux.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int tube[2] = {-1, -1};

std::function<void(int)> &Action()
{
    static std::function<void(int)> action;
    return action;
}

// Only async-signal-safe calls here.
void Gestionnaire(int signal)
{
    // The write may change errno, which the interrupted code may be about to read, so errno is put
    // back before returning.
    const int sauve = errno;
    const unsigned char octet = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(tube[1], &octet, 1);
    errno = sauve;
}

void Lire()
{
    unsigned char octets[16];
    ssize_t n;
    while ((n = ::read(tube[0], octets, sizeof octets)) > 0 || (n < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < n; ++i)
            if (Action())
                Action()(octets[i]);
    }
}

} // namespace

void RetenirSignauxArret()
{
    if (tube[0] >= 0)
        return;
    if (::pipe2(tube, O_CLOEXEC | O_NONBLOCK) != 0) {
        tube[0] = tube[1] = -1;
        return;
    }
    struct sigaction gestion = {};
    gestion.sa_handler = Gestionnaire;
    sigemptyset(&gestion.sa_mask);
    gestion.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &gestion, nullptr);
}

void InstallerSignauxArret(std::function<void(int signal)> action)
{
    Action() = std::move(action);
    static QSocketNotifier *notificateur = nullptr;
    if (notificateur)
        return;
    RetenirSignauxArret();
    if (tube[0] < 0)
        return;
    notificateur = new QSocketNotifier(tube[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notificateur, &QSocketNotifier::activated, notificateur, [] { Lire(); });
}
