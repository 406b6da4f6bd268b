/*
 * Keeps a journal file that lets a run stopped without « Quitter » resume its day.
 * JournalDepuisEtat gathers the busy posts, the outage record and the sessions not yet saved;
 * LignesJournal writes them as keyed text lines, and EcrireJournal saves those through a reserve
 * file. On reading, LireJournal bounds the number of lines, AnalyserJournal refuses any line out
 * of form, order or range, and JournalVraisemblable checks the instants against the clock.
 * RestaurerJournal then puts the result back into the state, while ActiverJournal, NoterJournal
 * and CloreJournal keep this run's journal in step with the shared state.
 */
#include "Journal.h"

#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "state/Comptabilite.h"
#include "state/NomFichierJour.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// The first line of a journal. A journal headed with EnteteV1 is still read, but without compte
// lines and without the form of an outage waiting for OK.
const QString Entete = QStringLiteral("TAVELIS JOURNAL 2");
const QString EnteteV1 = QStringLiteral("TAVELIS JOURNAL 1");
constexpr std::int32_t SecondesParJour = 24 * 3600;
// Saves that keep failing while the journal is written pile up sessions in
// it: a few days of a busy café.
constexpr int ComptesMax = 20000;
// Six items, eighteen posts with a kept end each, the sessions, the end mark.
constexpr int LignesMax = 6 + 2 * NbPostes + ComptesMax + 1;
// Longer than any line the program writes.
constexpr qsizetype LongueurLigneMax = 200;

// Day/month/year without leading zeros, used only in messages; the journal itself stores dates in
// ISO form.
QString TexteDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// The profile as one letter in the journal's lines. Simple, and any value outside the enumeration,
// write S.
QChar LettreProfil(Profil profil)
{
    switch (profil) {
    case Profil::Abonne:
        return u'A';
    case Profil::Privilegie:
        return u'P';
    case Profil::Simple:
        break;
    }
    return u'S';
}

// The inverse of LettreProfil. Any other text, lower-case letters included, is refused.
std::optional<Profil> ProfilDeLettre(QStringView lettre)
{
    if (lettre == u"S")
        return Profil::Simple;
    if (lettre == u"A")
        return Profil::Abonne;
    if (lettre == u"P")
        return Profil::Privilegie;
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

// Reads the key and n fields separated by single spaces. An empty field (two spaces in a row, or a
// leading or trailing space) refuses the line, and so does a line that ends before its n fields.
// Whatever follows the space after the n-th field becomes the rest, which may hold spaces. For "a
// b c", n = 1 gives key "a", field "b" and rest "c"; n = 2 gives no rest.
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
    // Reached only when the n-th field ended on a space. The rest is then empty if the line ends
    // there: "a b " with n = 1 gives an empty rest.
    ligne.avecReste = true;
    ligne.reste = texte.mid(debut);
    return ligne;
}

// A decimal integer as the journal writes it: no sign but "-", no leading
// zero, no space, within [min, max].
std::optional<std::int64_t> Entier(const QString &texte, std::int64_t min, std::int64_t max)
{
    // The pattern alone refuses "+5", "007", " 5" and "-0". It allows up to 19 digits, which can
    // still pass the int64 range; the ok flag of toLongLong catches those.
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

// A time of day in seconds, from 0 to 86399.
std::optional<std::int32_t> SecondesDuJour(const QString &texte)
{
    const auto valeur = Entier(texte, 0, SecondesParJour - 1);
    return valeur ? std::optional<std::int32_t>(std::int32_t(*valeur)) : std::nullopt;
}

// Only "0" and "1"; any other text counts as damage.
std::optional<bool> Drapeau(const QString &texte)
{
    if (texte == u"0")
        return false;
    if (texte == u"1")
        return true;
    return std::nullopt;
}

// A day file of the program's own: no copy set aside, no other file.
bool NomJourValide(const QString &nom)
{
    QDate date;
    int copie = 0;
    return LireNomFichierJour(nom, date, copie) && copie == 0;
}

// An amount as the journal writes it: the shortest text that reads back
// to the same double, whatever the locale.
QString TexteSomme(double somme)
{
    return QString::number(somme, 'g', 17);
}

std::optional<double> Somme(const QString &texte)
{
    static const QRegularExpression forme(QStringLiteral("^-?[0-9][0-9.e+-]{0,30}$"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double valeur = texte.toDouble(&ok);
    // No session of the program comes near: beyond is damage.
    if (!ok || !std::isfinite(valeur) || std::fabs(valeur) > 1e12)
        return std::nullopt;
    return valeur;
}

Instant InstantDeJournal(std::int32_t secJour, std::int64_t utc)
{
    // Rebuilds the instant of a kept end from its seconds of the day and its UTC seconds. The date
    // is the local date of that UTC instant.
    return Instant{secJour / 3600, secJour / 60 % 60, secJour % 60, utc, QDateTime::fromSecsSinceEpoch(utc).date()};
}

} // namespace

QString NomJournal()
{
    return QStringLiteral("Tavelis.journal");
}

// Turns an accounted session from the journal back into a session record, rebuilding its texts
// from the seconds of the day. Occupe stays false.
SessionPoste SessionDeCompte(const CompteJournal &compte)
{
    SessionPoste session;
    session.TexteDebut = TexteSecondesJour(compte.SecDebut);
    session.TexteFin = TexteSecondesJour(compte.SecFin);
    session.SecDebut = compte.SecDebut;
    session.SecFin = compte.SecFin;
    session.DebutUtc = compte.DebutUtc;
    session.FinUtc = compte.FinUtc;
    session.DureeSec = compte.DureeSec;
    session.Somme = compte.Somme;
    session.Profil = TexteProfil(compte.Profil);
    return session;
}

// Only what a restart cannot rebuild is kept, and free posts are skipped. The outage times are
// copied only for the state that uses them, so an idle record writes zeros.
ContenuJournal JournalDepuisEtat(const EtatJournee &etat, const SuiviInterruption &suivi)
{
    ContenuJournal contenu;
    contenu.JourLancement = etat.JourLancement;
    contenu.SecLancement = etat.SecLancement;
    contenu.LancementUtc = etat.LancementUtc;
    // This is the file of the last successful save, not FichierJour: the journal's sessions are
    // the ones that file lacks.
    contenu.FichierJour = etat.FichierEnregistre;
    contenu.NbSessions = etat.NbSessions;
    contenu.TotalDeconnexion = etat.TotalDeconnexion;
    contenu.InterEnCours = suivi.InterEnCours;
    // A running outage and one waiting for OK are written as a single state, and a running outage
    // wins.
    contenu.AttenteOk = !suivi.InterEnCours && suivi.AttenteOk;
    if (suivi.InterEnCours || contenu.AttenteOk) {
        contenu.SecDebutInter = suivi.SecDebutInter;
        contenu.DebutInterUtc = suivi.DebutInterUtc;
    }
    if (contenu.AttenteOk) {
        contenu.SecFinInter = suivi.SecFinInter;
        contenu.FinInterUtc = suivi.FinInterUtc;
    }
    for (const SessionComptee &comptee : etat.NonEnregistrees) {
        const SessionPoste &session = comptee.Session;
        contenu.Comptes << CompteJournal{comptee.Poste,  session.SecDebut, session.DebutUtc, session.SecFin,
                                         session.FinUtc, session.DureeSec, comptee.Profil,   session.Somme};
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
        // The kept end is stored as seconds of the day plus UTC seconds, from which
        // InstantDeJournal rebuilds it.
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

// Writes the order that AnalyserJournal requires: the header, the five fixed lines, each busy post
// followed by its retenue line if any, the accounted sessions, then fin.
QStringList LignesJournal(const ContenuJournal &contenu)
{
    QStringList lignes;
    lignes << Entete;
    lignes << QStringLiteral("lancement %1 %2 %3")
                  .arg(contenu.JourLancement.toString(Qt::ISODate))
                  .arg(contenu.SecLancement)
                  .arg(contenu.LancementUtc);
    // A bare key means that no save has succeeded yet.
    lignes << (contenu.FichierJour.isEmpty() ? QStringLiteral("fichier")
                                             : QStringLiteral("fichier ") + contenu.FichierJour);
    lignes << QStringLiteral("sessions %1").arg(contenu.NbSessions);
    lignes << QStringLiteral("deconnexion %1").arg(contenu.TotalDeconnexion);
    if (contenu.InterEnCours)
        lignes << QStringLiteral("interruption 1 %1 %2").arg(contenu.SecDebutInter).arg(contenu.DebutInterUtc);
    else if (contenu.AttenteOk)
        lignes << QStringLiteral("interruption 2 %1 %2 %3 %4")
                      .arg(contenu.SecDebutInter)
                      .arg(contenu.DebutInterUtc)
                      .arg(contenu.SecFinInter)
                      .arg(contenu.FinInterUtc);
    else
        lignes << QStringLiteral("interruption 0");
    for (const PosteJournal &poste : contenu.Postes) {
        // The start text goes last: it is read back as everything after the fifth field, spaces
        // included.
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
    for (const CompteJournal &compte : contenu.Comptes)
        lignes << QStringLiteral("compte %1 %2 %3 %4 %5 %6 %7 %8")
                      .arg(compte.Numero)
                      .arg(compte.SecDebut)
                      .arg(compte.DebutUtc)
                      .arg(compte.SecFin)
                      .arg(compte.FinUtc)
                      .arg(compte.DureeSec)
                      .arg(LettreProfil(compte.Profil))
                      .arg(TexteSomme(compte.Somme));
    lignes << QStringLiteral("fin");
    return lignes;
}

std::optional<ContenuJournal> AnalyserJournal(const QStringList &lignes)
{
    // At least the header, the five fixed lines and fin are needed. The last line must be fin, so
    // a journal whose end is cut off is refused.
    if (lignes.size() < 7 || lignes.size() > LignesMax || lignes.last() != u"fin")
        return std::nullopt;
    // A version 1 journal is read with the same rules, less the compte lines and the "interruption
    // 2" form.
    const bool v1 = lignes.first() == EnteteV1;
    if (!v1 && lignes.first() != Entete)
        return std::nullopt;
    ContenuJournal contenu;

    const auto lancement = Decouper(lignes[1], 3);
    if (!lancement || lancement->avecReste || lancement->cle != u"lancement")
        return std::nullopt;
    // The date must read back to the same text, which refuses any other text that QDate would
    // still parse.
    contenu.JourLancement = QDate::fromString(lancement->champs[0], Qt::ISODate);
    const auto secLancement = SecondesDuJour(lancement->champs[1]);
    const auto lancementUtc = Entier(lancement->champs[2], Int64Min, Int64Max);
    if (!contenu.JourLancement.isValid() || contenu.JourLancement.toString(Qt::ISODate) != lancement->champs[0] ||
        !secLancement || !lancementUtc)
        return std::nullopt;
    contenu.SecLancement = *secLancement;
    contenu.LancementUtc = *lancementUtc;

    // The bare key leaves FichierJour empty.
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

    // Version 1 knows only the running form, "interruption 1" with a start. Version 2 adds
    // "interruption 2", which carries the outage's start and end.
    if (lignes[5] != u"interruption 0") {
        const bool attente = !v1 && lignes[5].startsWith(QStringLiteral("interruption 2 "));
        const auto inter = Decouper(lignes[5], attente ? 5 : 3);
        // In a version 1 journal, "interruption 2" is read with three fields and fails on its
        // flag.
        if (!inter || inter->avecReste || inter->cle != u"interruption" || inter->champs[0] != (attente ? u"2" : u"1"))
            return std::nullopt;
        const auto sec = SecondesDuJour(inter->champs[1]);
        const auto utc = Entier(inter->champs[2], Int64Min, Int64Max);
        if (!sec || !utc)
            return std::nullopt;
        contenu.InterEnCours = !attente;
        contenu.SecDebutInter = *sec;
        contenu.DebutInterUtc = *utc;
        if (attente) {
            const auto secFin = SecondesDuJour(inter->champs[3]);
            const auto utcFin = Entier(inter->champs[4], Int64Min, Int64Max);
            if (!secFin || !utcFin)
                return std::nullopt;
            contenu.AttenteOk = true;
            contenu.SecFinInter = *secFin;
            contenu.FinInterUtc = *utcFin;
        }
    }

    // The lines between the fixed ones and fin: posts in rising order of number, each optionally
    // followed by its retenue line, then the compte lines only.
    for (qsizetype i = 6; i + 1 < lignes.size(); ++i) {
        const QString &texte = lignes[i];
        // In a version 1 journal a compte line falls through to the final else and is refused.
        if (texte.startsWith(QStringLiteral("compte ")) && !v1) {
            const auto ligne = Decouper(texte, 8);
            if (!ligne || ligne->avecReste)
                return std::nullopt;
            const auto numero = Entier(ligne->champs[0], 1, NbPostes);
            const auto secDebut = SecondesDuJour(ligne->champs[1]);
            const auto debutUtc = Entier(ligne->champs[2], Int64Min, Int64Max);
            const auto secFin = SecondesDuJour(ligne->champs[3]);
            const auto finUtc = Entier(ligne->champs[4], Int64Min, Int64Max);
            // The duration and the amount may be negative; only their form and range are checked
            // here.
            const auto duree = Entier(ligne->champs[5], -Int32Max, Int32Max);
            const auto profil = ProfilDeLettre(ligne->champs[6]);
            const auto somme = Somme(ligne->champs[7]);
            if (!numero || !secDebut || !debutUtc || !secFin || !finUtc || !duree || !profil || !somme)
                return std::nullopt;
            contenu.Comptes << CompteJournal{int(*numero),         *secDebut, *debutUtc, *secFin, *finUtc,
                                             std::int32_t(*duree), *profil,   *somme};
            continue;
        }
        // The sessions accounted come after the busy posts.
        if (!contenu.Comptes.isEmpty())
            return std::nullopt;
        if (texte.startsWith(QStringLiteral("poste "))) {
            const auto ligne = Decouper(texte, 5);
            // A poste line must have a rest, which is its start text.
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
            // A retenue line belongs to the poste line just before it: it must carry the same
            // number, and a post takes at most one.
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
    // There cannot be more unsaved sessions than sessions counted for the day: "sessions 3"
    // followed by four compte lines is refused.
    if (contenu.Comptes.size() > contenu.NbSessions)
        return std::nullopt;
    return contenu;
}

namespace {

// A time of day and its instant, as one reading of the clock gives them.
bool Coherent(std::int32_t secJour, std::int64_t utc)
{
    // Years 1970 to 9999: QDateTime's range and every clock's.
    if (utc < 0 || utc > 253402300799)
        return false;
    // The local time of the instant, which must give back the seconds of the day recorded with it.
    const QTime t = QDateTime::fromSecsSinceEpoch(utc).time();
    return SecondesJour(t.hour(), t.minute(), t.second()) == secJour;
}

} // namespace

bool JournalVraisemblable(const ContenuJournal &contenu, const QDateTime &maintenant)
{
    // Instants up to one day later than now are still accepted.
    constexpr std::int64_t Tolerance = 24 * 3600;
    const std::int64_t plusTard = maintenant.toSecsSinceEpoch() + Tolerance;
    // Nothing may lie more than AncienneteMax before the launch.
    const std::int64_t plusTot = contenu.LancementUtc - AncienneteMax;
    // An instant of the run: its time of day, after the oldest a session of
    // the run may have, not after the clock.
    const auto instant = [&](std::int32_t sec, std::int64_t utc) {
        return Coherent(sec, utc) && utc >= plusTot && utc <= plusTard;
    };
    // The launch must be coherent, not later than the upper bound, and fall on its recorded date.
    // It has no lower bound.
    if (!Coherent(contenu.SecLancement, contenu.LancementUtc) || contenu.LancementUtc > plusTard ||
        QDateTime::fromSecsSinceEpoch(contenu.LancementUtc).date() != contenu.JourLancement)
        return false;
    if ((contenu.InterEnCours || contenu.AttenteOk) && !instant(contenu.SecDebutInter, contenu.DebutInterUtc))
        return false;
    // An outage waiting for OK must not end before it began.
    if (contenu.AttenteOk &&
        (!instant(contenu.SecFinInter, contenu.FinInterUtc) || contenu.FinInterUtc < contenu.DebutInterUtc))
        return false;
    for (const PosteJournal &poste : contenu.Postes) {
        if (!instant(poste.SecDebut, poste.DebutUtc))
            return false;
        // A kept end may not come before its session's start.
        if (poste.FinRetenue &&
            (!instant(poste.SecFinTentee, poste.FinTenteeUtc) || poste.FinTenteeUtc < poste.DebutUtc))
            return false;
    }
    // An accounted session's end may come before its start when the clock
    // was set back meanwhile: it then billed nothing.
    for (const CompteJournal &compte : contenu.Comptes)
        if (!instant(compte.SecDebut, compte.DebutUtc) || !instant(compte.SecFin, compte.FinUtc) ||
            compte.DureeSec > DureeSecondes(compte.DebutUtc, compte.FinUtc))
            return false;
    return true;
}

// Busy posts, their kept ends and the outage record are always restored. The launch and the
// disconnection total are restored only for a journal of the same day, so a journal from a
// previous day leaves them at their start values. NbSessions and the accounted sessions are not
// restored here.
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
    // DeconnexionEnCours follows the running outage, and while it is set DemarrerSession refuses
    // to start any post.
    etat.DeconnexionEnCours = contenu.InterEnCours;
    suivi.AttenteOk = contenu.AttenteOk;
    if (contenu.InterEnCours || contenu.AttenteOk) {
        suivi.SecDebutInter = contenu.SecDebutInter;
        suivi.DebutInterUtc = contenu.DebutInterUtc;
    }
    if (contenu.AttenteOk) {
        suivi.SecFinInter = contenu.SecFinInter;
        suivi.FinInterUtc = contenu.FinInterUtc;
        // The length of the outage waiting for OK is recomputed from its two instants.
        etat.DerniereInter = DureeSecondes(contenu.DebutInterUtc, contenu.FinInterUtc);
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
    // 3725 s gives 1 h 2 mn 5 s.
    return QStringLiteral("%1\u00A0h\u00A0%2\u00A0mn\u00A0%3\u00A0s").arg(sec / 3600).arg(sec / 60 % 60).arg(sec % 60);
}

} // namespace

// Builds the message shown when a journal is resumed, one sentence per line. It tells of the
// launch, each resumed post with any kept end, the outage state, what became of the day's record,
// and how many unsaved sessions were added to which file. Times on a day other than
// bilan.Aujourdhui carry their date.
QString TexteReprise(const ContenuJournal &contenu, const BilanReprise &bilan)
{
    // A time on another day than today carries its date.
    const auto quand = [&bilan](std::int32_t sec, std::int64_t utc, const QString &prefixe,
                                const QString &prefixeDate = QStringLiteral("le ")) {
        const QDate jour = QDateTime::fromSecsSinceEpoch(utc).date();
        const QString heure = HeureMessage(sec);
        return jour == bilan.Aujourdhui ? prefixe + heure
                                        : QStringLiteral("%1%2 à %3").arg(prefixeDate, TexteDate(jour), heure);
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
    for (const PosteJournal &poste : contenu.Postes) {
        QString ligne =
            QStringLiteral("    poste %1 depuis %2").arg(poste.Numero).arg(quand(poste.SecDebut, poste.DebutUtc, {}));
        // The retry bills up to that end, which the operator must know of.
        if (poste.FinRetenue)
            ligne +=
                QStringLiteral(", comptabilisation arrêtée par le fichier des prix : elle facturera jusqu'%1")
                    .arg(quand(poste.SecFinTentee, poste.FinTenteeUtc, QStringLiteral("à "), QStringLiteral("au ")));
        lignes << ligne;
    }
    if (contenu.InterEnCours)
        lignes << QStringLiteral("L'interruption de la connexion commencée %1 est toujours en cours.")
                      .arg(quand(contenu.SecDebutInter, contenu.DebutInterUtc, QStringLiteral("à ")));
    else if (contenu.AttenteOk)
        lignes << QStringLiteral("L'interruption de la connexion terminée %1 attend encore « OK » : sa fenêtre est "
                                 "rouverte.")
                      .arg(quand(contenu.SecFinInter, contenu.FinInterUtc, QStringLiteral("à ")));
    // Only one of these sentences is given: a previous day first, then an unreadable file, then
    // the file that was resumed.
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
    if (bilan.Completees == 1)
        lignes << QStringLiteral("1 session comptabilisée que la dernière sauvegarde n'avait pas enregistrée est "
                                 "ajoutée au fichier %1.")
                      .arg(bilan.Complete);
    else if (bilan.Completees > 1)
        lignes << QStringLiteral("%1 sessions comptabilisées que la dernière sauvegarde n'avait pas enregistrées "
                                 "sont ajoutées au fichier %2.")
                      .arg(bilan.Completees)
                      .arg(bilan.Complete);
    return lignes.join(u'\n');
}

// ------------------------------------------------------------ the file

LectureJournal LireJournal(const QString &nom)
{
    LectureJournal lecture;
    // With no file, the reading keeps its default issue.
    if (!FichierExiste(nom))
        return lecture;
    // From here on, every way out that does not reach Lu reports the journal as unreadable.
    lecture.issue = LectureJournal::Illisible;
    try {
        LecteurTexte lecteur(nom);
        QStringList lignes;
        // At most LignesMax + 1 lines are read, each with LongueurLigneMax as its limit. A file
        // that has not ended by then is refused.
        while (!lecteur.Fin() && lignes.size() <= LignesMax)
            lignes << lecteur.LireLigne(LongueurLigneMax);
        const bool entier = lecteur.Fin();
        lecteur.Fermer();
        if (!entier)
            return lecture;
        const auto contenu = AnalyserJournal(lignes);
        if (contenu && JournalVraisemblable(*contenu, Horloge::Maintenant())) {
            lecture.issue = LectureJournal::Lu;
            lecture.contenu = *contenu;
        }
    } catch (const ErreurES &) {
        // A file that cannot be read is set aside like a damaged one.
    }
    return lecture;
}

namespace {

// ".Tavelis.journal.reserve", beside the journal.
QString ReserveDe(const QString &nom)
{
    // Without a slash, lastIndexOf gives -1, so the prefix is empty and the dot goes before the
    // whole name. "data/Tavelis.journal" gives "data/.Tavelis.journal.reserve".
    const qsizetype barre = nom.lastIndexOf(u'/');
    return nom.left(barre + 1) + u'.' + nom.mid(barre + 1) + QStringLiteral(".reserve");
}

} // namespace

void EcrireJournal(const QString &nom, const ContenuJournal &contenu)
{
    QByteArray octets;
    for (const QString &ligne : LignesJournal(contenu))
        AjouterLigneAnsi(octets, ligne);
    // A full disk must not stop the journal: it is what keeps the sessions
    // that a day file could not take.
    RemplacerParReserve(nom, ReserveDe(nom), octets);
}

QString MettreJournalDeCote(const QString &nom)
{
    // Moves the journal aside, trying each name PremierNomLibre offers through
    // DeplacerSansRemplacer, so that no existing file is replaced.
    return PremierNomLibre(nom, [&nom](const QString &nouveau) { return DeplacerSansRemplacer(nom, nouveau); });
}

QString GarderJournal(const QString &nom)
{
    // Works like MettreJournalDeCote, but through GarderSousAutreNom.
    return PremierNomLibre(nom, [&nom](const QString &nouveau) { return GarderSousAutreNom(nom, nouveau); });
}

// ------------------------------------------------------------ this run

namespace {

// The journal of this run: its name, empty while inactive, and the outage record that NoterJournal
// reads. That record must outlive its registration, since only a pointer to it is kept.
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

// Once this is active, each NoterJournal call rewrites the journal under nom.
void ActiverJournal(const QString &nom)
{
    Journal().nom = nom;
    // Made while the disk has room, for the day it has none.
    PreparerReserve(ReserveDe(nom));
}

void DesactiverJournal()
{
    // Later NoterJournal and CloreJournal calls do nothing, and no file is removed.
    Journal().nom.clear();
}

bool JournalActif()
{
    return !Journal().nom.isEmpty();
}

// With no record registered, NoterJournal writes an idle one, with no outage running or waiting.
void EnregistrerSuiviInterruption(const SuiviInterruption *suivi)
{
    Journal().suivi = suivi;
}

// Rewrites the whole journal from the shared state at each call. A call while inactive does
// nothing.
void NoterJournal()
{
    if (!JournalActif())
        return;
    static const SuiviInterruption aucun;
    EcrireJournal(Journal().nom, JournalDepuisEtat(Etat(), Journal().suivi ? *Journal().suivi : aucun));
}

// Ends journaling for this run. The journal and its reserve are removed only when nothing needs
// resuming; otherwise they stay for the next start to read.
void CloreJournal()
{
    if (!JournalActif())
        return;
    // A session whose save failed still needs the journal.
    if (!UnPosteOccupe(Etat()) && Etat().NonEnregistrees.isEmpty()) {
        // The reserve goes with the journal; ActiverJournal prepares a new one.
        SupprimerFichier(Journal().nom);
        SupprimerFichier(ReserveDe(Journal().nom));
    }
    DesactiverJournal();
}
