#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT reach the program through its event loop: the
// handler only writes the signal's number into a pipe that a notifier
// watches, and `action` runs in the loop with that number. A second call
// replaces the action. Needs the application object.
void InstallerSignauxArret(std::function<void(int signal)> action);
// Before the application object: the signals are caught from now on and kept
// until InstallerSignauxArret gives them an action.
void RetenirSignauxArret();
