/*
 * Sets up the test bench around the whole program and gives tests the helpers to drive it. The
 * constructor moves into a working folder, resets the locale, the day state, the settings and the
 * clock, installs the test doubles, then creates the windows. Remettre first destroys the windows,
 * then removes the doubles and restores the clock, locale and folder. The destructor runs it
 * before ControlerFin, so boxes shown while the windows are destroyed are checked too. Static
 * helpers set the clock, read and write files, find and click named controls, and build the byte
 * and cell forms that tests compare against.
 */
#include "Banc.h"

#include "app/Application.h"
#include "app/TFenPrincipale.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/Cp1252.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "state/EtatJournee.h"
#include "state/Temps.h"
#include "tarifs/Reglages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QStringList>

namespace {

// In a test function the test fails (once: a box left by an earlier failed
// check is most likely its consequence and only noted); elsewhere the program
// stops.
void Echouer(const QString &message)
{
    // Outside a test function no test can fail, so the program stops instead.
    if (!QTest::currentTestFunction())
        qFatal("%s", qPrintable(message));
    if (QTest::currentTestFailed())
        qWarning("%s", qPrintable(message));
    else
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

QLatin1String NomGenre(GenreBoite genre)
{
    switch (genre) {
    case GenreBoite::Avertissement:
        return QLatin1String("Avertissement");
    case GenreBoite::Simple:
        return QLatin1String("Simple");
    case GenreBoite::Erreur:
        return QLatin1String("Erreur");
    case GenreBoite::Confirmation:
        return QLatin1String("Confirmation");
    case GenreBoite::DerniereChance:
        return QLatin1String("DerniereChance");
    case GenreBoite::Information:
        return QLatin1String("Information");
    case GenreBoite::Appariement:
        return QLatin1String("Appariement");
    case GenreBoite::OuiNon:
        return QLatin1String("OuiNon");
    }
    // Reached only for a value outside the listed enumerators.
    return QLatin1String("?");
}

// Some tests show a box of megabytes.
QString Decrire(const BoitesTest::Boite &boite)
{
    const QString texte = boite.texte.size() > 160 ? boite.texte.left(160) + QStringLiteral("...") : boite.texte;
    return QStringLiteral("%1 \"%2\": \"%3\"").arg(NomGenre(boite.genre), boite.titre, texte);
}

} // namespace

void ControlerFin(BoitesTest &boites)
{
    QStringList restes;
    for (const BoitesTest::Boite &boite : std::as_const(boites.montrees))
        restes << QStringLiteral("Boîte que le test n'a pas vérifiée: ") + Decrire(boite);
    boites.Acquitter();
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    for (QWidget *fenetre : fenetres) {
        if (!fenetre->isVisible())
            continue;
        restes << QStringLiteral("Fenêtre restée ouverte: %1 \"%2\" (%3)")
                      .arg(QLatin1String(fenetre->metaObject()->className()), fenetre->objectName(),
                           fenetre->windowTitle());
        fenetre->hide();
    }
    if (!restes.isEmpty())
        Echouer(restes.join(u'\n'));
}

Banc::Banc(const QDateTime &debut, bool montrerPrincipale, const QString &dossier)
{
    m_ancienDossier = QDir::currentPath();
    // m_dossier is created and checked in every case, even when an earlier run's folder is used.
    m_travail = dossier.isEmpty() ? m_dossier.path() : dossier;
    if (!m_dossier.isValid() || !QDir::setCurrent(m_travail))
        qFatal("Dossier de travail temporaire impossible");
    // The C locale makes number and time texts independent of the machine's settings.
    QLocale::setDefault(QLocale::c());
    Pannes::Retirer();
    ReinitialiserEtat();
    ReinitialiserReglages();
    // The clock is fixed before the windows exist, so anything they read while being created sees
    // `debut`.
    Horloge::Fixer(debut);
    DefinirBoites(&boites);
    DefinirDialogues(&dialogues);
    DefinirImprimante(&imprimante);
    DefinirNavigateur(&navigateur);
    AppliquerPoliceApplication();
    InstallerTraductions();
    try {
        CreerFenetres();
    } catch (...) {
        Remettre();
        throw;
    }
    if (montrerPrincipale)
        FenPrincipale->Montrer();
}

Banc::~Banc()
{
    Remettre();
    // Runs after Remettre so that boxes raised while the windows close count too.
    ControlerFin(boites);
}

void Banc::Remettre()
{
    DetruireFenetres();
    DefinirBoites(nullptr);
    DefinirDialogues(nullptr);
    DefinirImprimante(nullptr);
    DefinirNavigateur(nullptr);
    Pannes::Retirer();
    Horloge::Reelle();
    QLocale::setDefault(QLocale::c());
    // Restored last; the QTemporaryDir member is destroyed after this body, so its folder goes
    // once it is no longer current.
    QDir::setCurrent(m_ancienDossier);
}

void Banc::Heure(int h, int m, int s)
{
    const QDateTime maintenant = Horloge::Maintenant();
    // Keeps the date of the fixed clock and replaces only the time of day.
    Horloge::Fixer(QDateTime(maintenant.date(), QTime(h, m, s)));
}

void Banc::Instant(const QDateTime &instant)
{
    Horloge::Fixer(instant);
}

QByteArray Banc::LireFichier(const QString &nom)
{
    QFile fichier(nom);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

ContenuJournal Banc::JournalEnCours(const QDateTime &lancement, const QList<int> &occupes)
{
    ContenuJournal contenu;
    const ::Instant debut = InstantDe(lancement);
    contenu.JourLancement = debut.jour;
    contenu.SecLancement = SecondesJour(debut.h, debut.m, debut.s);
    contenu.LancementUtc = debut.utc;
    for (int n : occupes) {
        // Post n starts n minutes after launch: a launch at 08:00:00 with occupes {3} gives a
        // start at 08:03:00.
        const ::Instant depuis = InstantDe(lancement.addSecs(60 * n));
        PosteJournal poste;
        poste.Numero = n;
        poste.SecDebut = SecondesJour(depuis.h, depuis.m, depuis.s);
        poste.TexteDebut = TexteSecondesJour(poste.SecDebut);
        poste.DebutUtc = depuis.utc;
        contenu.Postes << poste;
    }
    return contenu;
}

void Banc::EcrireFichier(const QString &nom, const QByteArray &octets)
{
    QFile fichier(nom);
    // A short write counts as a failure and stops the program.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size())
        qFatal("Ecriture impossible: %s", qPrintable(nom));
}

void Banc::Cliquer(QWidget *fenetre, const QString &nom)
{
    auto *bouton = Controle<QAbstractButton>(fenetre, nom);
    // The click needs a visible button, so the caller shows its window first.
    if (!bouton->isVisible())
        qFatal("Bouton %s invisible: montrer sa fenêtre d'abord", qPrintable(nom));
    QTest::mouseClick(bouton, Qt::LeftButton);
}

QString Banc::Texte(QWidget *fenetre, const QString &nom)
{
    return Controle<QLabel>(fenetre, nom)->text();
}

void Banc::Poste(int n, const QString &bouton)
{
    // Button n of the main window opens post window n when it is hidden.
    if (!Postes[n]->isVisible())
        Cliquer(FenPrincipale, QStringLiteral("Button%1").arg(n));
    Cliquer(Postes[n], bouton);
}

void Banc::Interruption(const QString &bouton)
{
    if (!FenInter->isVisible())
        Cliquer(FenPrincipale, QStringLiteral("Button19"));
    Cliquer(FenInter, bouton);
}

QWidget *Banc::SuivantAuClavier(QWidget *controle)
{
    QWidget *suivant = controle->nextInFocusChain();
    // Walks the focus chain to the next widget that takes Tab; if none does, the loop comes back
    // and returns `controle` itself.
    while (suivant != controle && !(suivant->focusPolicy() & Qt::TabFocus))
        suivant = suivant->nextInFocusChain();
    return suivant;
}

QByteArray Banc::Lignes(const QStringList &lignes)
{
    QByteArray octets;
    for (const QString &ligne : lignes)
        octets += VersAnsi(ligne) + "\r\n";
    return octets;
}

QStringList Banc::CellulesDonnees(const GrilleTexte &grille)
{
    QStringList cellules;
    // Row 0 is skipped, and Cellule takes the column first. A 3-row, 2-column grid gives (0,1),
    // (1,1), (0,2), (1,2).
    for (int r = 1; r < grille.NbLignes(); ++r)
        for (int c = 0; c < grille.NbColonnes(); ++c)
            cellules << grille.Cellule(c, r);
    return cellules;
}
