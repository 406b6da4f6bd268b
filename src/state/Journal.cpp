#include "Journal.h"

#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QDateTime>
#include <QRegularExpression>

#include <limits>

namespace {

const QString Entete = QStringLiteral("TAVELIS JOURNAL 1");
constexpr std::int32_t SecondesParJour = 24 * 3600;
// Six items, eighteen posts with a kept end each, the end mark.
constexpr int LignesMax = 6 + 2 * NbPostes + 1;
// Longer than any line the program writes.
constexpr qsizetype LongueurLigneMax = 200;

QString TexteDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QChar LettreProfil(const QString &profil)
{
    if (profil == QStringLiteral("Abonné"))
        return u'A';
    if (profil == QStringLiteral("Privilégié"))
        return u'P';
    return u'S';
}

std::optional<QString> ProfilDeLettre(QStringView lettre)
{
    if (lettre == u"S")
        return QStringLiteral("Simple");
    if (lettre == u"A")
        return QStringLiteral("Abonné");
    if (lettre == u"P")
        return QStringLiteral("Privilégié");
    return std::nullopt;
}

// One line cut into its key, `n` fields and what remains (empty when the
// line has exactly n fields after its key).
struct Ligne
{
    QString cle;
    QStringList champs;
    QString reste;
    bool avecReste = false;
};

std::optional<Ligne> Decouper(const QString &texte, int n)
{
    Ligne ligne;
    qsizetype debut = 0;
    for (int i = 0; i <= n; ++i) {
        const qsizetype espace = texte.indexOf(u' ', debut);
        const qsizetype fin = espace < 0 ? texte.size() : espace;
        const QString champ = texte.mid(debut, fin - debut);
        if (champ.isEmpty())
            return std::nullopt;
        if (i == 0)
            ligne.cle = champ;
        else
            ligne.champs << champ;
        if (espace < 0) {
            if (i < n)
                return std::nullopt;
            return ligne;
        }
        debut = espace + 1;
    }
    ligne.avecReste = true;
    ligne.reste = texte.mid(debut);
    return ligne;
}

// A decimal integer as the journal writes it: no sign but "-", no leading
// zero, no space, within [min, max].
std::optional<std::int64_t> Entier(const QString &texte, std::int64_t min, std::int64_t max)
{
    static const QRegularExpression forme(QStringLiteral("^(0|-?[1-9][0-9]{0,18})$"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 valeur = texte.toLongLong(&ok);
    if (!ok || valeur < min || valeur > max)
        return std::nullopt;
    return valeur;
}

constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

std::optional<std::int32_t> SecondesDuJour(const QString &texte)
{
    const auto valeur = Entier(texte, 0, SecondesParJour - 1);
    return valeur ? std::optional<std::int32_t>(std::int32_t(*valeur)) : std::nullopt;
}

std::optional<bool> Drapeau(const QString &texte)
{
    if (texte == u"0")
        return false;
    if (texte == u"1")
        return true;
    return std::nullopt;
}

bool NomJourValide(const QString &nom)
{
    static const QRegularExpression forme(
        QStringLiteral("^Bil-([1-9]|[12][0-9]|3[01])-([1-9]|1[0-2])-[1-9][0-9]{0,5}\\.txt$"));
    return forme.match(nom).hasMatch();
}

Instant InstantDeJournal(std::int32_t secJour, std::int64_t utc)
{
    return Instant{secJour / 3600, secJour / 60 % 60, secJour % 60, utc, QDateTime::fromSecsSinceEpoch(utc).date()};
}

} // namespace

QString NomJournal()
{
    return QStringLiteral("Tavelis.journal");
}

ContenuJournal JournalDepuisEtat(const EtatJournee &etat, const SuiviInterruption &suivi)
{
    ContenuJournal contenu;
    contenu.JourLancement = etat.JourLancement;
    contenu.SecLancement = etat.SecLancement;
    contenu.LancementUtc = etat.LancementUtc;
    contenu.FichierJour = etat.FichierJour;
    contenu.NbSessions = etat.NbSessions;
    contenu.TotalDeconnexion = etat.TotalDeconnexion;
    contenu.InterEnCours = suivi.InterEnCours;
    if (suivi.InterEnCours) {
        contenu.SecDebutInter = suivi.SecDebutInter;
        contenu.DebutInterUtc = suivi.DebutInterUtc;
    }
    for (int n = 1; n <= NbPostes; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const SessionPoste &session = etat.Sessions[i];
        if (!session.Occupe)
            continue;
        PosteJournal poste;
        poste.Numero = n;
        poste.TexteDebut = session.TexteDebut;
        poste.SecDebut = session.SecDebut;
        poste.DebutUtc = session.DebutUtc;
        poste.TempsInter = etat.TempsInter[i];
        poste.InterSignalee = etat.InterSignalee[i];
        if (session.FinRetenue) {
            poste.FinRetenue = true;
            poste.SecFinTentee = SecondesJour(session.FinTentee.h, session.FinTentee.m, session.FinTentee.s);
            poste.FinTenteeUtc = session.FinTentee.utc;
            poste.ProfilTente = session.ProfilTente;
        }
        contenu.Postes << poste;
    }
    return contenu;
}

QStringList LignesJournal(const ContenuJournal &contenu)
{
    QStringList lignes;
    lignes << Entete;
    lignes << QStringLiteral("lancement %1 %2 %3")
                  .arg(contenu.JourLancement.toString(Qt::ISODate))
                  .arg(contenu.SecLancement)
                  .arg(contenu.LancementUtc);
    lignes << (contenu.FichierJour.isEmpty() ? QStringLiteral("fichier")
                                             : QStringLiteral("fichier ") + contenu.FichierJour);
    lignes << QStringLiteral("sessions %1").arg(contenu.NbSessions);
    lignes << QStringLiteral("deconnexion %1").arg(contenu.TotalDeconnexion);
    lignes << (contenu.InterEnCours
                   ? QStringLiteral("interruption 1 %1 %2").arg(contenu.SecDebutInter).arg(contenu.DebutInterUtc)
                   : QStringLiteral("interruption 0"));
    for (const PosteJournal &poste : contenu.Postes) {
        lignes << QStringLiteral("poste %1 %2 %3 %4 %5 %6")
                      .arg(poste.Numero)
                      .arg(poste.SecDebut)
                      .arg(poste.DebutUtc)
                      .arg(poste.TempsInter)
                      .arg(poste.InterSignalee ? 1 : 0)
                      .arg(poste.TexteDebut);
        if (poste.FinRetenue)
            lignes << QStringLiteral("retenue %1 %2 %3 %4")
                          .arg(poste.Numero)
                          .arg(poste.SecFinTentee)
                          .arg(poste.FinTenteeUtc)
                          .arg(LettreProfil(poste.ProfilTente));
    }
    lignes << QStringLiteral("fin");
    return lignes;
}

std::optional<ContenuJournal> AnalyserJournal(const QStringList &lignes)
{
    if (lignes.size() < 7 || lignes.size() > LignesMax || lignes.first() != Entete || lignes.last() != u"fin")
        return std::nullopt;
    ContenuJournal contenu;

    const auto lancement = Decouper(lignes[1], 3);
    if (!lancement || lancement->avecReste || lancement->cle != u"lancement")
        return std::nullopt;
    contenu.JourLancement = QDate::fromString(lancement->champs[0], Qt::ISODate);
    const auto secLancement = SecondesDuJour(lancement->champs[1]);
    const auto lancementUtc = Entier(lancement->champs[2], Int64Min, Int64Max);
    if (!contenu.JourLancement.isValid() || contenu.JourLancement.toString(Qt::ISODate) != lancement->champs[0] ||
        !secLancement || !lancementUtc)
        return std::nullopt;
    contenu.SecLancement = *secLancement;
    contenu.LancementUtc = *lancementUtc;

    if (lignes[2] != u"fichier") {
        const auto fichier = Decouper(lignes[2], 1);
        if (!fichier || fichier->avecReste || fichier->cle != u"fichier" || !NomJourValide(fichier->champs[0]))
            return std::nullopt;
        contenu.FichierJour = fichier->champs[0];
    }

    const auto sessions = Decouper(lignes[3], 1);
    const auto deconnexion = Decouper(lignes[4], 1);
    if (!sessions || sessions->avecReste || sessions->cle != u"sessions" || !deconnexion || deconnexion->avecReste ||
        deconnexion->cle != u"deconnexion")
        return std::nullopt;
    const auto nbSessions = Entier(sessions->champs[0], 0, Int32Max);
    const auto totalDeconnexion = Entier(deconnexion->champs[0], 0, Int32Max);
    if (!nbSessions || !totalDeconnexion)
        return std::nullopt;
    contenu.NbSessions = std::int32_t(*nbSessions);
    contenu.TotalDeconnexion = std::int32_t(*totalDeconnexion);

    if (lignes[5] != u"interruption 0") {
        const auto inter = Decouper(lignes[5], 3);
        if (!inter || inter->avecReste || inter->cle != u"interruption" || inter->champs[0] != u"1")
            return std::nullopt;
        const auto sec = SecondesDuJour(inter->champs[1]);
        const auto utc = Entier(inter->champs[2], Int64Min, Int64Max);
        if (!sec || !utc)
            return std::nullopt;
        contenu.InterEnCours = true;
        contenu.SecDebutInter = *sec;
        contenu.DebutInterUtc = *utc;
    }

    for (qsizetype i = 6; i + 1 < lignes.size(); ++i) {
        const QString &texte = lignes[i];
        if (texte.startsWith(QStringLiteral("poste "))) {
            const auto ligne = Decouper(texte, 5);
            if (!ligne || !ligne->avecReste)
                return std::nullopt;
            PosteJournal poste;
            const auto numero = Entier(ligne->champs[0], 1, NbPostes);
            const auto sec = SecondesDuJour(ligne->champs[1]);
            const auto utc = Entier(ligne->champs[2], Int64Min, Int64Max);
            const auto temps = Entier(ligne->champs[3], 0, Int32Max);
            const auto signalee = Drapeau(ligne->champs[4]);
            if (!numero || !sec || !utc || !temps || !signalee)
                return std::nullopt;
            // Numbers rise, so no post comes twice.
            if (!contenu.Postes.isEmpty() && contenu.Postes.last().Numero >= *numero)
                return std::nullopt;
            poste.Numero = int(*numero);
            poste.SecDebut = *sec;
            poste.DebutUtc = *utc;
            poste.TempsInter = std::int32_t(*temps);
            poste.InterSignalee = *signalee;
            poste.TexteDebut = ligne->reste;
            // The start text is the time of day the seconds say.
            if (poste.TexteDebut != TexteSecondesJour(poste.SecDebut))
                return std::nullopt;
            contenu.Postes << poste;
        } else if (texte.startsWith(QStringLiteral("retenue "))) {
            const auto ligne = Decouper(texte, 4);
            if (!ligne || ligne->avecReste || contenu.Postes.isEmpty())
                return std::nullopt;
            PosteJournal &poste = contenu.Postes.last();
            const auto numero = Entier(ligne->champs[0], 1, NbPostes);
            const auto sec = SecondesDuJour(ligne->champs[1]);
            const auto utc = Entier(ligne->champs[2], Int64Min, Int64Max);
            const auto profil = ProfilDeLettre(ligne->champs[3]);
            if (!numero || *numero != poste.Numero || poste.FinRetenue || !sec || !utc || !profil)
                return std::nullopt;
            poste.FinRetenue = true;
            poste.SecFinTentee = *sec;
            poste.FinTenteeUtc = *utc;
            poste.ProfilTente = *profil;
        } else {
            return std::nullopt;
        }
    }
    return contenu;
}

bool MemeJournee(const ContenuJournal &contenu, const QDate &aujourdhui)
{
    if (!contenu.FichierJour.isEmpty())
        return contenu.FichierJour ==
            QStringLiteral("Bil-%1-%2-%3.txt").arg(aujourdhui.day()).arg(aujourdhui.month()).arg(aujourdhui.year());
    return contenu.JourLancement == aujourdhui;
}

QList<int> PostesDejaComptabilises(const ContenuJournal &contenu, const QList<QString> &cellules, int colonnes)
{
    QList<int> postes;
    if (colonnes < 3)
        return postes;
    const qsizetype lignes = cellules.size() / colonnes;
    for (qsizetype r = contenu.NbSessions; r < lignes; ++r) {
        bool ok = false;
        const int numero = cellules[r * colonnes].trimmed().toInt(&ok);
        if (!ok)
            continue;
        for (const PosteJournal &poste : contenu.Postes)
            if (poste.Numero == numero && cellules[r * colonnes + 1] == QStringLiteral("  ") + poste.TexteDebut &&
                !postes.contains(numero))
                postes << numero;
    }
    return postes;
}

void RestaurerJournal(const ContenuJournal &contenu, EtatJournee &etat, SuiviInterruption &suivi, bool memeJournee)
{
    for (const PosteJournal &poste : contenu.Postes) {
        const auto i = static_cast<std::size_t>(poste.Numero);
        SessionPoste &session = etat.Sessions[i];
        session.Occupe = true;
        session.TexteDebut = poste.TexteDebut;
        session.SecDebut = poste.SecDebut;
        session.DebutUtc = poste.DebutUtc;
        session.FinRetenue = poste.FinRetenue;
        if (poste.FinRetenue) {
            session.FinTentee = InstantDeJournal(poste.SecFinTentee, poste.FinTenteeUtc);
            session.ProfilTente = poste.ProfilTente;
        }
        etat.TempsInter[i] = poste.TempsInter;
        etat.InterSignalee[i] = poste.InterSignalee;
    }
    suivi.InterEnCours = contenu.InterEnCours;
    etat.DeconnexionEnCours = contenu.InterEnCours;
    if (contenu.InterEnCours) {
        suivi.SecDebutInter = contenu.SecDebutInter;
        suivi.DebutInterUtc = contenu.DebutInterUtc;
    }
    if (memeJournee) {
        etat.JourLancement = contenu.JourLancement;
        etat.SecLancement = contenu.SecLancement;
        etat.LancementUtc = contenu.LancementUtc;
        etat.TotalDeconnexion = contenu.TotalDeconnexion;
    }
}

namespace {

// A time of the message: spaces that never break, so that a line ends
// between two times rather than inside one.
QString HeureMessage(std::int32_t sec)
{
    return QStringLiteral("%1\u00A0h\u00A0%2\u00A0mn\u00A0%3\u00A0s").arg(sec / 3600).arg(sec / 60 % 60).arg(sec % 60);
}

} // namespace

QString TexteReprise(const ContenuJournal &contenu, const BilanReprise &bilan)
{
    // A time on another day than today carries its date.
    const auto quand = [&bilan](std::int32_t sec, std::int64_t utc, const QString &prefixe) {
        const QDate jour = QDateTime::fromSecsSinceEpoch(utc).date();
        const QString heure = HeureMessage(sec);
        return jour == bilan.Aujourdhui ? prefixe + heure : QStringLiteral("le %1 à %2").arg(TexteDate(jour), heure);
    };

    QStringList lignes;
    lignes << QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le %1 à %2 "
                             "reprend.")
                  .arg(TexteDate(contenu.JourLancement), HeureMessage(contenu.SecLancement));
    const qsizetype n = contenu.Postes.size();
    if (n == 0)
        lignes << QStringLiteral("Aucune session n'était en cours.");
    else if (n == 1)
        lignes << QStringLiteral("1 session en cours est reprise :");
    else
        lignes << QStringLiteral("%1 sessions en cours sont reprises :").arg(n);
    for (const PosteJournal &poste : contenu.Postes)
        lignes << QStringLiteral("    poste %1 depuis %2")
                      .arg(poste.Numero)
                      .arg(quand(poste.SecDebut, poste.DebutUtc, {}));
    if (contenu.InterEnCours)
        lignes << QStringLiteral("L'interruption de la connexion commencée %1 est toujours en cours.")
                      .arg(quand(contenu.SecDebutInter, contenu.DebutInterUtc, QStringLiteral("à ")));
    if (!bilan.MemeJournee)
        lignes << QStringLiteral("C'était une journée précédente : le bilan du %1 commence vide.")
                      .arg(TexteDate(bilan.Aujourdhui));
    else if (!bilan.FichierIllisible.isEmpty())
        lignes << QStringLiteral("Le fichier %1 n'a pas pu être relu : il sera gardé sous un autre nom à la "
                                 "prochaine sauvegarde, et le bilan commence vide.")
                      .arg(bilan.FichierIllisible);
    else if (!bilan.Fichier.isEmpty())
        lignes << (bilan.Lignes == 1 ? QStringLiteral("Le bilan du jour reprend sa session comptabilisée, du "
                                                      "fichier %1.")
                                           .arg(bilan.Fichier)
                                     : QStringLiteral("Le bilan du jour reprend ses %1 sessions comptabilisées, du "
                                                      "fichier %2.")
                                           .arg(bilan.Lignes)
                                           .arg(bilan.Fichier));
    return lignes.join(u'\n');
}

// ------------------------------------------------------------ the file

LectureJournal LireJournal(const QString &nom)
{
    LectureJournal lecture;
    if (!FichierExiste(nom))
        return lecture;
    lecture.issue = LectureJournal::Illisible;
    try {
        LecteurTexte lecteur(nom);
        QStringList lignes;
        while (!lecteur.Fin() && lignes.size() <= LignesMax)
            lignes << lecteur.LireLigne(LongueurLigneMax);
        const bool entier = lecteur.Fin();
        lecteur.Fermer();
        if (!entier)
            return lecture;
        if (const auto contenu = AnalyserJournal(lignes)) {
            lecture.issue = LectureJournal::Lu;
            lecture.contenu = *contenu;
        }
    } catch (const ErreurES &) {
        // A file that cannot be read is set aside like a damaged one.
    }
    return lecture;
}

void EcrireJournal(const QString &nom, const ContenuJournal &contenu)
{
    EcrivainTexte fichier(nom);
    for (const QString &ligne : LignesJournal(contenu))
        fichier.EcrireLigne(ligne);
    fichier.Valider();
}

QString MettreJournalDeCote(const QString &nom)
{
    return PremierNomLibre(nom, [&nom](const QString &nouveau) { return DeplacerSansRemplacer(nom, nouveau); });
}

// ------------------------------------------------------------ this run

namespace {

struct Courant
{
    QString nom;
    const SuiviInterruption *suivi = nullptr;
};

Courant &Journal()
{
    static Courant courant;
    return courant;
}

} // namespace

void ActiverJournal(const QString &nom)
{
    Journal().nom = nom;
}

void DesactiverJournal()
{
    Journal().nom.clear();
}

bool JournalActif()
{
    return !Journal().nom.isEmpty();
}

void EnregistrerSuiviInterruption(const SuiviInterruption *suivi)
{
    Journal().suivi = suivi;
}

void NoterJournal()
{
    if (!JournalActif())
        return;
    static const SuiviInterruption aucun;
    EcrireJournal(Journal().nom, JournalDepuisEtat(Etat(), Journal().suivi ? *Journal().suivi : aucun));
}

void CloreJournal()
{
    if (!JournalActif())
        return;
    const EtatJournee &etat = Etat();
    bool occupe = false;
    for (int n = 1; n <= NbPostes; ++n)
        occupe = occupe || etat.Sessions[static_cast<std::size_t>(n)].Occupe;
    if (!occupe)
        SupprimerFichier(Journal().nom);
    DesactiverJournal();
}
