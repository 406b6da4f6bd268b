#pragma once

#include "Doubles.h"
#include "state/Journal.h"
#include "toolkit/GrilleTexte.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Fails the current test when `boites` holds a box the test did not
// acknowledge or when a top-level window is still shown; outside a test (the
// benchmark) the program stops. The windows are hidden and the boxes dropped,
// so that the next test starts clean.
void ControlerFin(BoitesTest &boites);

// The whole program on a fresh day state, in a temporary working folder, with
// the test clock set and the test doubles for boxes, dialogs, printer and
// browser. The windows are created as at start-up; the main window is shown
// (which notes the start time) unless asked otherwise. At the end the
// program's windows are destroyed, then ControlerFin runs on the boxes.
class Banc
{
public:
    // `dossier`, when given, is the working folder instead of a fresh one:
    // the program starts again on the files of an earlier run. When the
    // windows cannot be created, everything is put back and the error goes
    // on to the caller.
    explicit Banc(const QDateTime &debut = QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), bool montrerPrincipale = true,
                  const QString &dossier = QString());
    ~Banc();
    Banc(const Banc &) = delete;
    Banc &operator=(const Banc &) = delete;

    QString Dossier() const { return m_travail; }

    // Sets the clock to this time of day (same date), or to a full instant.
    static void Heure(int h, int m, int s);
    static void Instant(const QDateTime &instant);

    static QByteArray LireFichier(const QString &nom);
    static void EcrireFichier(const QString &nom, const QByteArray &octets);
    // The journal of a run started at `lancement` that has saved no day file
    // yet, each post n of `occupes` busy since n minutes after that start.
    static ContenuJournal JournalEnCours(const QDateTime &lancement, const QList<int> &occupes);

    // The control named `nom` inside `fenetre` (fails the test when missing).
    template <typename T = QWidget> static T *Controle(QWidget *fenetre, const QString &nom)
    {
        T *controle = fenetre->findChild<T *>(nom);
        if (!controle)
            qFatal("Controle introuvable: %s dans %s", qPrintable(nom), qPrintable(fenetre->objectName()));
        return controle;
    }
    // Clicks the button named `nom` of `fenetre` with the mouse.
    static void Cliquer(QWidget *fenetre, const QString &nom);
    // Text of the label named `nom`.
    static QString Texte(QWidget *fenetre, const QString &nom);
    // Clicks a button of post window n, opened first from the main window.
    static void Poste(int n, const QString &bouton);
    // Clicks a button of the outage window, opened first from the main window.
    static void Interruption(const QString &bouton);
    // The control the Tab key reaches after `controle`.
    static QWidget *SuivantAuClavier(QWidget *controle);
    // The cells of rows 1 onwards of a string grid, row after row.
    static QStringList CellulesDonnees(const GrilleTexte &grille);
    // Lines as the program writes them: Windows-1252, each ending in CR LF.
    static QByteArray Lignes(const QStringList &lignes);

    BoitesTest boites;
    DialoguesTest dialogues;
    ImprimanteTest imprimante;
    NavigateurTest navigateur;

private:
    void Remettre();

    QTemporaryDir m_dossier;
    QString m_travail;
    QString m_ancienDossier;
};
