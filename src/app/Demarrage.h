#pragma once

#include <QtGlobal>

// What main does around the windows so that nothing is lost in real life.

// The program in the QApplication that main has made, in the working folder:
// Qt's texts in French, the folder's lock, every window made, the main
// window shown, the settings read, the resumed day, the event loop; at the
// end the end of the day's journal. Returns the exit code. The start-up benchmark runs the same.
int ExecuterProgramme();
// The port where the workstation agents find the counter; 0 (the default,
// as in the tests) listens nowhere. Set by main from the command line.
void DefinirPortPostes(quint16 port);

// Takes the working folder's lock before any file is touched. When another
// copy runs in this folder, or something else than a file bears the lock's
// name: the error box, and false (the program ends without touching any
// file). A lock written on another computer is taken over only when the
// operator answers OK to the question naming that computer; Annuler gives
// false.
bool PrendreDossier();

// Once the windows exist and the main window is shown: resumes the run that a
// journal left in the working folder (busy posts, outage, the day's balance
// from its day file), sets aside a journal that cannot be read, keeps the
// journal from now on, opens the ledger (checked, a damaged one set aside)
// and gives it the sessions of the day files it lacks, and ends the program
// on SIGTERM, SIGHUP and SIGINT through the event loop. Its boxes show once
// the event loop runs.
void ReprendreJournee();

// After the event loop: with no busy post the journal goes (the next start
// is fresh); otherwise it stays for the next start to resume. The ledger is
// closed, marked whole when it holds every session of the run.
void TerminerJournee();
