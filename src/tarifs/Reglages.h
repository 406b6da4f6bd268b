#pragma once

#include <QString>
#include <QStringList>

// The café's own settings, kept in "Tavelis.ini" in the working folder (INI,
// read and written by QSettings). Without that file every setting has its
// default and the program works as it always did.

enum class ModeRecus { Jamais, Demander, Toujours };

struct Reglages
{
    QString NomCafe = QStringLiteral("Cybercafé");
    ModeRecus Recus = ModeRecus::Jamais;
    int LargeurRecu = 80; // millimetres: 58 or 80
    QString Imprimante;   // empty: the system's default printer
    bool DebiterAbonnes = false;

    bool operator==(const Reglages &) const = default;
};

// "Tavelis.ini".
QString NomReglages();

// The texts of the settings as the file and the window hold them.
QString TexteMode(ModeRecus mode);
QString TexteBooleen(bool valeur);

// The settings as the operator typed them, before any check.
struct SaisieReglages
{
    QString NomCafe;
    QString Mode;
    QString Largeur;
    QString Imprimante;
    bool DebiterAbonnes = false;
};
// The settings of a typed set; raises Erreur with the French message of the
// first value refused.
Reglages ReglagesDepuisSaisie(const SaisieReglages &saisie);

// What a reading of the file gives: the settings, each bad or missing value
// replaced by its default, and what the operator must be told (one French
// text per fault, none when all is well).
struct LectureReglages
{
    Reglages reglages;
    QStringList messages;
};
// Reads the file `nom`. A missing file gives the defaults and nothing to say;
// a folder, a device, a FIFO or a file that cannot be read give the defaults
// and a message; nothing is ever opened but a regular file. Never raises.
LectureReglages LireReglages(const QString &nom);
// Writes the settings to the file `nom`, replacing it whole. Raises Erreur
// with a French message when the file cannot be written.
void EcrireReglages(const QString &nom, const Reglages &reglages);

// The settings in force in this run.
const Reglages &ReglagesCourants();
// Reads "Tavelis.ini" into the settings in force; returns what to tell the
// operator, once.
QStringList ChargerReglages();
// Checks the typed settings, writes them to "Tavelis.ini", and puts them in
// force. Raises Erreur (French) and changes nothing when a value is refused or
// the file cannot be written.
void EnregistrerReglages(const SaisieReglages &saisie);
// Back to the defaults (tests start every case from here).
void ReinitialiserReglages();
