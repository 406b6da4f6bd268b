#pragma once

#include <QString>

class QWidget;

enum class GenreBoite {
    Avertissement,  // warning icon, caption "Avertissement", one "OK"
    Simple,         // no icon, one "OK"
    Erreur,         // error icon, caption = application title, one "OK"
    Confirmation,   // question, "OK" and "Annuler"
    DerniereChance, // start-up failure, caption "Erreur d'application"
    Information,    // information icon, one "OK"
    Appariement,    // question, "Relier" (the default) and "Refuser"
    OuiNon,         // question, "Oui" (the default) and "Non"
};

// Every modal message box goes through this, so that tests read what would
// have been shown and answer it instead of blocking.
class IBoites
{
public:
    virtual ~IBoites() = default;
    // Returns true when the operator answered "OK".
    virtual bool Montrer(GenreBoite genre, QWidget *parent, const QString &titre, const QString &texte) = 0;
};

IBoites &Boites();
// nullptr puts back the real message boxes.
void DefinirBoites(IBoites *boites);

void Avertissement(QWidget *parent, const QString &texte);
void BoiteSimple(QWidget *parent, const QString &titre, const QString &texte);
bool Confirmer(QWidget *parent, const QString &titre, const QString &texte);
void Information(QWidget *parent, const QString &titre, const QString &texte);
// A question answered "Oui" (true) or "Non".
bool DemanderOuiNon(QWidget *parent, const QString &titre, const QString &texte);
// The pairing question of a workstation, captioned with the application's
// title; true for "Relier".
bool DemanderAppariement(const QString &texte);

// The application's default error report.
void RapportErreur(const QString &message);
// The last-resort report of a failure while the windows are created.
void RapportDerniereChance(const QString &message);

// The program file's name up to its first ".", first letter capital, the
// others lower case ("tavelis" gives "Tavelis").
QString TitreDepuisNomFichier(const QString &nomFichier);
QString TitreApplication();
// A full stop is added when the last character sorts after ".".
QString AvecPointFinal(const QString &message);
