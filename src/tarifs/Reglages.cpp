/*
 * Reads, checks and writes the program's settings in the INI file Tavelis.ini through QSettings,
 * and keeps the current settings in a function-static Reglages. Reading refuses folders,
 * non-regular files and unreadable files before QSettings sees them, then checks each known key. A
 * bad value keeps its default, and reading returns French messages instead of failing. Saving
 * converts the form's texts first and throws ErreurConversion at the first bad field. It then
 * writes the file and only after that replaces the current settings, so a refused form or a failed
 * write leaves them as they were.
 */
#include "Reglages.h"

#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QSettings>
#include <QVariant>

#include <optional>

namespace {

// Limits count QString units (UTF-16).
constexpr qsizetype NomCafeMax = 40;
constexpr qsizetype ImprimanteMax = 200;

const char *const CleNom = "Cafe/Nom";
const char *const CleMode = "Recus/Mode";
const char *const CleLargeur = "Recus/Largeur";
const char *const CleImprimante = "Recus/Imprimante";
const char *const CleDebiter = "Abonnes/Debiter";

// Holds the defaults until ChargerReglages, EnregistrerReglages or ReinitialiserReglages replaces
// them.
Reglages &Courants()
{
    static Reglages reglages;
    return reglages;
}

bool ContientControle(const QString &texte)
{
    // Other_Control includes tab, CR and LF.
    for (const QChar c : texte)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Each check gives the French text of its refusal, or nothing.
std::optional<QString> RefusNom(const QString &nom)
{
    // A blank name is refused; the size check counts surrounding spaces, though the stored name is
    // trimmed.
    if (nom.trimmed().isEmpty())
        return QStringLiteral("Le nom du café ne peut pas être vide.");
    if (nom.size() > NomCafeMax)
        return QStringLiteral("Le nom du café ne peut dépasser %1 caractères.").arg(NomCafeMax);
    if (ContientControle(nom))
        return QStringLiteral("Le nom du café ne peut contenir de caractère de contrôle.");
    return std::nullopt;
}

std::optional<ModeRecus> ModeDepuisTexte(const QString &texte)
{
    // Case and surrounding spaces are ignored: " Toujours " reads as toujours.
    for (const ModeRecus mode : {ModeRecus::Jamais, ModeRecus::Demander, ModeRecus::Toujours})
        if (texte.trimmed().compare(TexteMode(mode), Qt::CaseInsensitive) == 0)
            return mode;
    return std::nullopt;
}

QString RefusMode(const QString &texte)
{
    return QStringLiteral("Le mode des reçus « %1 » n'est pas valable : choisissez jamais, demander ou toujours.")
        .arg(texte);
}

std::optional<int> LargeurDepuisTexte(const QString &texte)
{
    const QString t = texte.trimmed();
    // Only exactly 58 or 80 after trimming; "080" or "58mm" are refused.
    if (t == QLatin1String("58"))
        return 58;
    if (t == QLatin1String("80"))
        return 80;
    return std::nullopt;
}

QString RefusLargeur(const QString &texte)
{
    return QStringLiteral("La largeur du papier « %1 » n'est pas valable : choisissez 58 ou 80 mm.").arg(texte);
}

std::optional<QString> RefusImprimante(const QString &imprimante)
{
    // Unlike the café name, an empty printer name is accepted.
    if (imprimante.size() > ImprimanteMax)
        return QStringLiteral("Le nom de l'imprimante ne peut dépasser %1 caractères.").arg(ImprimanteMax);
    if (ContientControle(imprimante))
        return QStringLiteral("Le nom de l'imprimante ne peut contenir de caractère de contrôle.");
    return std::nullopt;
}

std::optional<bool> BooleenDepuisTexte(const QString &texte)
{
    const QString t = texte.trimmed();
    // Only true or false, in any case; 1 or yes are refused.
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A value of the file as text: an unquoted comma makes QSettings read a list.
QString TexteValeur(const QVariant &valeur)
{
    // A value such as a, b comes back as a list and is joined again with ", ".
    if (valeur.metaType().id() == QMetaType::QStringList)
        return valeur.toStringList().join(QStringLiteral(", "));
    return valeur.toString();
}

QString MessageFichier(const QString &nom, const QString &cause)
{
    return QStringLiteral("Le fichier de réglages %1 %2 : les réglages par défaut sont utilisés.").arg(nom, cause);
}

} // namespace

QString NomReglages()
{
    return QStringLiteral("Tavelis.ini");
}

QString TexteMode(ModeRecus mode)
{
    switch (mode) {
    case ModeRecus::Jamais:
        return QStringLiteral("jamais");
    case ModeRecus::Demander:
        return QStringLiteral("demander");
    case ModeRecus::Toujours:
        return QStringLiteral("toujours");
    }
    return {};
}

QString TexteBooleen(bool valeur)
{
    return valeur ? QStringLiteral("true") : QStringLiteral("false");
}

Reglages ReglagesDepuisSaisie(const SaisieReglages &saisie)
{
    Reglages reglages;
    // Fields are checked in order; the first refusal throws and no settings are returned.
    if (const auto refus = RefusNom(saisie.NomCafe))
        throw ErreurConversion(*refus);
    reglages.NomCafe = saisie.NomCafe.trimmed();
    const auto mode = ModeDepuisTexte(saisie.Mode);
    if (!mode)
        throw ErreurConversion(RefusMode(saisie.Mode));
    reglages.Recus = *mode;
    const auto largeur = LargeurDepuisTexte(saisie.Largeur);
    if (!largeur)
        throw ErreurConversion(RefusLargeur(saisie.Largeur));
    reglages.LargeurRecu = *largeur;
    if (const auto refus = RefusImprimante(saisie.Imprimante))
        throw ErreurConversion(*refus);
    reglages.Imprimante = saisie.Imprimante.trimmed();
    // Taken as given, with no check.
    reglages.DebiterAbonnes = saisie.DebiterAbonnes;
    return reglages;
}

LectureReglages LireReglages(const QString &nom)
{
    LectureReglages lecture;
    // Only a regular file that can be read goes to QSettings, which would
    // wait forever on a FIFO and takes an unreadable file for an empty one.
    try {
        switch (NatureCible(nom)) {
        case NatureNom::Absent:
            // A missing file is not an error: the defaults are returned with no message.
            return lecture;
        case NatureNom::Dossier:
            lecture.messages << MessageFichier(nom, QStringLiteral("est un dossier"));
            return lecture;
        case NatureNom::Autre:
            lecture.messages << MessageFichier(nom, QStringLiteral("n'est pas un fichier ordinaire"));
            return lecture;
        case NatureNom::Fichier:
            break;
        }
        // Opening and closing once proves the file can be read; a failure raises an Erreur whose
        // message is reported.
        LecteurTexte essai(nom);
        essai.Fermer();
    } catch (const Erreur &erreur) {
        lecture.messages << MessageFichier(nom, QStringLiteral("ne peut être lu (%1)").arg(erreur.message()));
        return lecture;
    }

    const QSettings fichier(nom, QSettings::IniFormat);
    // A malformed file gives a status other than NoError; then no key is used at all.
    if (fichier.status() != QSettings::NoError) {
        lecture.messages << MessageFichier(nom, QStringLiteral("n'est pas un fichier de réglages lisible"));
        return lecture;
    }
    Reglages &r = lecture.reglages;
    // The defaults give the replacement value named in each refusal.
    const Reglages defauts;
    // A bad value is named with its key and replaced by its default.
    const auto refuser = [&](const char *cle, const QString &cause, const QString &defaut) {
        lecture.messages << QStringLiteral("Réglages (%1), %2 : %3 La valeur par défaut « %4 » est utilisée.")
                                .arg(nom, QLatin1String(cle), cause, defaut);
    };
    // A missing key keeps its default silently; a present one is checked with the same rules as
    // the form.
    if (fichier.contains(QLatin1String(CleNom))) {
        const QString texte = TexteValeur(fichier.value(QLatin1String(CleNom)));
        if (const auto refus = RefusNom(texte))
            refuser(CleNom, *refus, defauts.NomCafe);
        else
            r.NomCafe = texte.trimmed();
    }
    if (fichier.contains(QLatin1String(CleMode))) {
        const QString texte = TexteValeur(fichier.value(QLatin1String(CleMode)));
        if (const auto mode = ModeDepuisTexte(texte))
            r.Recus = *mode;
        else
            refuser(CleMode, RefusMode(texte), TexteMode(defauts.Recus));
    }
    if (fichier.contains(QLatin1String(CleLargeur))) {
        const QString texte = TexteValeur(fichier.value(QLatin1String(CleLargeur)));
        if (const auto largeur = LargeurDepuisTexte(texte))
            r.LargeurRecu = *largeur;
        else
            refuser(CleLargeur, RefusLargeur(texte), QString::number(defauts.LargeurRecu));
    }
    if (fichier.contains(QLatin1String(CleImprimante))) {
        const QString texte = TexteValeur(fichier.value(QLatin1String(CleImprimante)));
        if (const auto refus = RefusImprimante(texte))
            refuser(CleImprimante, *refus, defauts.Imprimante);
        else
            r.Imprimante = texte.trimmed();
    }
    if (fichier.contains(QLatin1String(CleDebiter))) {
        const QString texte = TexteValeur(fichier.value(QLatin1String(CleDebiter)));
        if (const auto debiter = BooleenDepuisTexte(texte))
            r.DebiterAbonnes = *debiter;
        else
            refuser(CleDebiter,
                    QStringLiteral("la valeur « %1 » n'est pas valable : choisissez true ou false.").arg(texte),
                    TexteBooleen(defauts.DebiterAbonnes));
    }
    return lecture;
}

void EcrireReglages(const QString &nom, const Reglages &reglages)
{
    const auto refus = [&nom](const QString &cause) {
        return Erreur(QStringLiteral("Les réglages n'ont pu être enregistrés dans %1 : %2.").arg(nom, cause));
    };
    switch (NatureCible(nom)) {
    case NatureNom::Dossier:
        throw refus(QStringLiteral("c'est un dossier"));
    case NatureNom::Autre:
        throw refus(QStringLiteral("ce n'est pas un fichier ordinaire"));
    case NatureNom::Absent:
    // A missing file is fine, since QSettings creates it when it syncs.
    case NatureNom::Fichier:
        break;
    }
    QSettings fichier(nom, QSettings::IniFormat);
    fichier.setValue(QLatin1String(CleNom), reglages.NomCafe);
    fichier.setValue(QLatin1String(CleMode), TexteMode(reglages.Recus));
    fichier.setValue(QLatin1String(CleLargeur), QString::number(reglages.LargeurRecu));
    fichier.setValue(QLatin1String(CleImprimante), reglages.Imprimante);
    fichier.setValue(QLatin1String(CleDebiter), TexteBooleen(reglages.DebiterAbonnes));
    // Writes now, so that a failure is seen here in status() rather than at destruction.
    fichier.sync();
    if (fichier.status() != QSettings::NoError)
        throw refus(QStringLiteral("accès au fichier refusé"));
}

const Reglages &ReglagesCourants()
{
    return Courants();
}

QStringList ChargerReglages()
{
    LectureReglages lecture = LireReglages(NomReglages());
    // Replaced even when the file is bad: the current settings then hold the defaults plus any
    // keys that passed.
    Courants() = lecture.reglages;
    return lecture.messages;
}

void EnregistrerReglages(const SaisieReglages &saisie)
{
    const Reglages reglages = ReglagesDepuisSaisie(saisie);
    EcrireReglages(NomReglages(), reglages);
    // Only after the file is written: a throw above leaves the current settings untouched.
    Courants() = reglages;
}

void ReinitialiserReglages()
{
    // Back to the defaults in memory only; the file is left alone.
    Courants() = Reglages();
}
