/*
 * Creates and destroys the program's global windows, sets the application font and installs French
 * translations for Qt's own dialogs. CreerFenetres makes the main window first and fills Postes
 * from index 1. DetruireFenetres deletes the windows from the last made back to the first, taking
 * all posts together after FenBilanC, and nulls each pointer. InstallerTraductions installs its
 * translators only once per QCoreApplication instance.
 */
#include "Application.h"

#include "TAboutBox.h"
#include "TFenPrincipale.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "bilan/TFenCloture.h"
#include "bilan/TFenPeriode.h"
#include "postes/TFenInter.h"
#include "postes/TFenTableau.h"
#include "postes/TPoste.h"
#include "tarifs/TFenConfig.h"
#include "tarifs/TFenReglages.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstring>

static void InitialiserRessources()
{
    Q_INIT_RESOURCE(tavelis);
}

void CreerFenetres()
{
    InitialiserRessources();
    FenPrincipale = new TFenPrincipale;
    Postes[1] = new TPoste(1);
    FenBilan = new TFenBilan;
    Postes[2] = new TPoste(2);
    AboutBox = new TAboutBox;
    FenConfig = new TFenConfig;
    FenInter = new TFenInter;
    // Posts are numbered from 1 to NbPostes inclusive; 1 and 2 were made earlier, in their fixed
    // places in the order.
    for (int n = 3; n <= NbPostes; ++n)
        Postes[n] = new TPoste(n);
    FenBilanC = new TFenBilanC;
    FenAbonnes = new TFenAbonnes;
    FenCodeAbonne = new TFenCodeAbonne;
    FenPeriode = new TFenPeriode;
    FenTableau = new TFenTableau;
    FenReglages = new TFenReglages;
    FenCloture = new TFenCloture;
}

template <typename T> static void Detruire(T *&fenetre)
{
    // The pointer is nulled, so a second DetruireFenetres finds nullptr and its delete does
    // nothing.
    delete fenetre;
    fenetre = nullptr;
}

void DetruireFenetres()
{
    Detruire(FenCloture);
    Detruire(FenReglages);
    Detruire(FenTableau);
    Detruire(FenPeriode);
    Detruire(FenCodeAbonne);
    Detruire(FenAbonnes);
    Detruire(FenBilanC);
    for (int n = NbPostes; n >= 1; --n)
        Detruire(Postes[n]);
    Detruire(FenInter);
    Detruire(FenConfig);
    Detruire(AboutBox);
    Detruire(FenBilan);
    Detruire(FenPrincipale);
}

void AppliquerPoliceApplication()
{
    // Liberation Sans at 11 pixels stands in for the 8-point dialog font.
    QFont police(QStringLiteral("Liberation Sans"));
    // A pixel size, not a point size, so the font does not change with the screen's DPI setting.
    police.setPixelSize(11);
    QApplication::setFont(police);
}

namespace {

// The few texts of Qt's dialogs that its French translation leaves in English.
class ComplementFrancais : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *contexte, const char *source, const char *, int) const override
    {
        struct Texte
        {
            const char *contexte;
            const char *source;
            const char *francais;
        };
        static const Texte textes[] = {
            {"QAbstractFileIconProvider", "Folder", "Dossier"},
            {"QAbstractFileIconProvider", "Drive", "Lecteur"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Impression recto verso"},
            {"QPrintSettingsOutput", "Off", "Désactivée"},
            {"QPrintSettingsOutput", "Long side binding", "Reliure bord long"},
            {"QPrintSettingsOutput", "Short side binding", "Reliure bord court"},
            {"QPrintPropertiesDialog", "Printer Properties", "Propriétés de l'imprimante"},
            {"QPrintPropertiesWidget", "Advanced", "Avancé"},
            {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
             "Certaines options sont incompatibles entre elles. Veuillez les corriger."},
        };
        for (const Texte &texte : textes)
            if (std::strcmp(contexte, texte.contexte) == 0 && std::strcmp(source, texte.source) == 0)
                return QString::fromUtf8(texte.francais);
        // An empty result lets Qt go on to the other installed translators.
        return {};
    }

    // Having no file loaded, a plain QTranslator would report itself empty; this one always
    // reports content.
    bool isEmpty() const override { return false; }
};

} // namespace

bool InstallerTraductions()
{
    // Once per application, however often the tests build the program.
    static QPointer<QTranslator> qtbase;
    // QPointer becomes null when its parent application is destroyed, so a new QApplication gets
    // the translators again.
    if (qtbase)
        return true;
    auto *traduction = new QTranslator(QCoreApplication::instance());
    if (!traduction->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // When qtbase_fr cannot be loaded, nothing is installed, not even the complement.
        delete traduction;
        return false;
    }
    QCoreApplication::installTranslator(new ComplementFrancais(QCoreApplication::instance()));
    // Qt searches translators in the reverse order of installation, so qtbase_fr is asked first
    // and the complement only for texts it leaves untranslated.
    QCoreApplication::installTranslator(traduction);
    qtbase = traduction;
    return true;
}
