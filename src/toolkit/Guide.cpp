/*
 * Finds and opens the operator's HTML guide. EmplacementsGuide lists the installed path and the
 * copy in the build folder, and PremierGuideExistant picks the first of them that is a file.
 * OuvrirGuide hands that file to the current INavigateur and throws Erreur when no file exists or
 * no browser opens it. AideF1 ties F1 to OuvrirGuide through Relier, so those errors reach the
 * error report.
 */
#include "Guide.h"

#include "Execution.h"
#include "runtime/Erreur.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#if !defined(TAVELIS_GUIDE_INSTALLE) || !defined(TAVELIS_GUIDE_CONSTRUIT)
#error "TAVELIS_GUIDE_INSTALLE and TAVELIS_GUIDE_CONSTRUIT come from cmake/Paquet.cmake"
#endif

namespace {

class NavigateurBureau : public INavigateur
{
public:
    bool Ouvrir(const QUrl &adresse) override { return QDesktopServices::openUrl(adresse); }
};

NavigateurBureau navigateurBureau;
INavigateur *navigateurCourant = &navigateurBureau;

} // namespace

INavigateur &Navigateur()
{
    return *navigateurCourant;
}

void DefinirNavigateur(INavigateur *navigateur)
{
    // A null pointer falls back to the desktop browser, so Navigateur never dereferences null.
    navigateurCourant = navigateur ? navigateur : &navigateurBureau;
}

QStringList EmplacementsGuide(const QString &dossierProgramme)
{
    const QString dossier = dossierProgramme.isEmpty() ? QCoreApplication::applicationDirPath() : dossierProgramme;
    return {QDir::cleanPath(dossier + QStringLiteral("/" TAVELIS_GUIDE_INSTALLE)),
            QStringLiteral(TAVELIS_GUIDE_CONSTRUIT)};
}

QString PremierGuideExistant(const QStringList &emplacements)
{
    for (const QString &emplacement : emplacements)
        if (QFileInfo(emplacement).isFile())
            return emplacement;
    return {};
}

void OuvrirGuide()
{
    const QStringList emplacements = EmplacementsGuide();
    const QString guide = PremierGuideExistant(emplacements);
    if (guide.isEmpty())
        throw Erreur(QStringLiteral("Le guide de l'exploitant %1 est introuvable").arg(emplacements.constFirst()));
    if (!Navigateur().Ouvrir(QUrl::fromLocalFile(guide)))
        throw Erreur(QStringLiteral("Aucun navigateur n'a pu ouvrir le guide de l'exploitant : ouvrez vous-même "
                                    "le fichier %1")
                         .arg(guide));
}

void AideF1(QWidget *fenetre)
{
    // The shortcut is a child of the window, so it lasts as long as the window does.
    auto *raccourci = new QShortcut(QKeySequence(Qt::Key_F1), fenetre);
    Relier(raccourci, &QShortcut::activated, fenetre, [] { OuvrirGuide(); });
}
