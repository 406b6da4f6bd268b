#pragma once

// Creates the twenty-six windows in their fixed order, the first the main
// window, then the period summary and the settings. Raises the error of a window that cannot
// be created (the subscriber table that does not open).
void CreerFenetres();
// Destroys them all (tests start every case from a fresh program).
void DetruireFenetres();
// The dialog font of every window.
void AppliquerPoliceApplication();
// Qt's own texts (file, font and print dialogs, the buttons of the boxes)
// in French, whatever the system's language. False when Qt's French
// translation is not installed: the dialogs then stay in English.
bool InstallerTraductions();
