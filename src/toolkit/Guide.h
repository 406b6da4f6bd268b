#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// The desktop's browser, behind an interface so that a test records the
// address instead of opening a browser.
class INavigateur
{
public:
    virtual ~INavigateur() = default;
    // False when no browser could be started.
    virtual bool Ouvrir(const QUrl &adresse) = 0;
};

INavigateur &Navigateur();
// nullptr puts back the desktop's browser.
void DefinirNavigateur(INavigateur *navigateur);

// The places of the operator's guide in HTML, in the order they are tried:
// beside the installed program (<bindir>/../share/doc/tavelis/guide.html,
// whatever the prefix), then the copy the build folder makes. The program's
// folder is the application's unless given.
QStringList EmplacementsGuide(const QString &dossierProgramme = QString());
// The first of `emplacements` that is a file, or nothing.
QString PremierGuideExistant(const QStringList &emplacements);
// Opens the guide in the browser; an error names where it should be when it
// is missing or when no browser opens it.
void OuvrirGuide();
// F1 in `fenetre` (any of its controls) opens the guide.
void AideF1(QWidget *fenetre);
