/*
 * Debits subscribers' sessions through a SQLite ledger, then carries those debits to the
 * subscriber table. ChoisirAbonne keeps a code per post, both in codes_abonnes and in a static
 * cache. When the ledger notes a session through the hook set by InstallerDebitAbonnes,
 * NoterDebitSeance takes that post's code, deletes it, and records a debit with state 0, holding
 * the balance before and after. Regler applies pending debits oldest first, and only to a record
 * whose balance still equals the recorded before. Messages noted on the way wait in a static list
 * until AppliquerDebitSeance or ReglerDebitsDemarrage hands them over and clears them.
 */
#include "DebitAbonne.h"

#include "ChampsAbonnes.h"
#include "bilan/Registre.h"
#include "runtime/Erreur.h"
#include "state/Comptabilite.h"
#include "state/EtatJournee.h"
#include "state/Monnaie.h"
#include "tarifs/Reglages.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <array>

namespace {

// The fields of the subscriber table a debit reads or writes.
constexpr int ChampCode = 0;
constexpr int ChampNom = 1;
constexpr int ChampPrenom = 2;
constexpr int ChampTempsConsomme = 5;
constexpr int ChampSommeConsommee = 6;
constexpr int ChampTempsRestant = 7;
constexpr int ChampSommeRestante = 8;
// Same order as Champs() and as the avant_/apres_ columns, so index i in each of them names the
// same field.
constexpr std::array<int, 4> ChampsSolde{ChampTempsConsomme, ChampSommeConsommee, ChampTempsRestant,
                                         ChampSommeRestante};

// 23:59:59, the last second of a day a QTime can hold; time fields are capped here.
constexpr int DerniereSeconde = 86399;

// A debit's state in the ledger.
constexpr int AAppliquer = 0;
// The queries write some of these values as the literals 0 and 2 (etat = 0, etat <> 2), so a
// change here must also be made in them.
constexpr int Applique = 1;
constexpr int LaisseALOperateur = 2;

// Code kept for each post, indexed by post number 1 to NbPostes; slot 0 is never used. It mirrors
// codes_abonnes and is reloaded by RelireCodesRetenus.
std::array<std::optional<int>, NbPostes + 1> &Codes()
{
    static std::array<std::optional<int>, NbPostes + 1> codes;
    return codes;
}

// Messages of the debits the ledger recorded in its last transaction.
QStringList &MessagesNotes()
{
    // Filled by PreparerDebitSeance and NoterDebitSeance, emptied by AppliquerDebitSeance and
    // ReglerDebitsDemarrage.
    static QStringList messages;
    return messages;
}

// The setting is read on every call, so turning it off takes effect at the next call.
bool Actif()
{
    return ReglagesCourants().DebiterAbonnes;
}

// Passing false returns the ledger connection without opening it; callers test isOpen themselves.
QSqlDatabase Base()
{
    return QSqlDatabase::database(NomConnexionRegistre(), false);
}

[[noreturn]] void EchecRegistre(const QSqlError &erreur)
{
    throw ErreurBase(
        QStringLiteral("le registre %1 ne peut être lu ni écrit (%2)").arg(NomRegistre(), erreur.text().trimmed()));
}

// Binds the values positionally in list order and returns the executed query placed before its
// first row. Any prepare or exec failure throws ErreurBase and never returns.
QSqlQuery Executer(const QString &sql, const QVariantList &valeurs = {})
{
    QSqlQuery requete(Base());
    if (!requete.prepare(sql))
        EchecRegistre(requete.lastError());
    for (const QVariant &valeur : valeurs)
        requete.addBindValue(valeur);
    if (!requete.exec())
        EchecRegistre(requete.lastError());
    return requete;
}

// Every entry point that touches the ledger calls this first. It throws if the ledger is closed,
// and creates the two tables when they are missing.
void PreparerTables()
{
    if (!Base().isOpen())
        throw ErreurBase(QStringLiteral("le registre %1 n'est pas ouvert").arg(NomRegistre()));
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS codes_abonnes (poste INTEGER PRIMARY KEY, "
                            "code INTEGER NOT NULL, depuis_utc INTEGER NOT NULL)"));
    // The subscriber's four fields before and after, as the table stores
    // them; etat 0 to apply, 1 applied, 2 left to the operator.
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS debits_abonnes (id TEXT PRIMARY KEY, "
                            "code INTEGER NOT NULL, poste INTEGER NOT NULL, montant REAL NOT NULL, "
                            "secondes INTEGER NOT NULL, "
                            "avant_temps_consomme, avant_somme_consommee, avant_temps_restant, avant_somme_restante, "
                            "apres_temps_consomme, apres_somme_consommee, apres_temps_restant, apres_somme_restante, "
                            "borne_consomme INTEGER NOT NULL, borne_restant INTEGER NOT NULL, "
                            "etat INTEGER NOT NULL)"));
}

// Two nulls match and a null never matches a value. Otherwise the types must match too, so an int
// 5 differs from a double 5.0, and a field whose type changed counts as changed.
bool MemeValeur(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.metaType() == b.metaType() && a == b;
}

// Picks the four balance fields out of a record's nine values.
SoldeAbonne SoldeDe(const ValeursAbonne &valeurs)
{
    return {valeurs[ChampTempsConsomme], valeurs[ChampSommeConsommee], valeurs[ChampTempsRestant],
            valeurs[ChampSommeRestante]};
}

std::array<QVariant, 4> Champs(const SoldeAbonne &solde)
{
    return {solde.TempsConsomme, solde.SommeConsommee, solde.TempsRestant, solde.SommeRestante};
}

// Converts the four fields to their stored form, in column order, for the INSERT binds.
QVariantList Stockage(const SoldeAbonne &solde)
{
    QVariantList stocke;
    const std::array<QVariant, 4> champs = Champs(solde);
    for (std::size_t i = 0; i < champs.size(); ++i)
        stocke << VersStockage(ChampsSolde[i], champs[i]);
    return stocke;
}

// Reads four consecutive columns from `premiere` onward: 5 and 9 for the before and after in
// DebitsAAppliquer, 0 for the previous debit's after.
SoldeAbonne SoldeStocke(const QSqlQuery &requete, int premiere)
{
    return {DepuisStockage(ChampTempsConsomme, requete.value(premiere)),
            DepuisStockage(ChampSommeConsommee, requete.value(premiere + 1)),
            DepuisStockage(ChampTempsRestant, requete.value(premiere + 2)),
            DepuisStockage(ChampSommeRestante, requete.value(premiere + 3))};
}

// Only a code stored as an int counts; a record whose code is null or of another type never
// matches.
QList<EnregistrementAbonne> AbonnesDuCode(const QList<EnregistrementAbonne> &abonnes, int code)
{
    QList<EnregistrementAbonne> trouves;
    for (const EnregistrementAbonne &abonne : abonnes) {
        const QVariant &valeur = abonne.valeurs[ChampCode];
        if (valeur.metaType() == QMetaType::fromType<int>() && valeur.toInt() == code)
            trouves << abonne;
    }
    return trouves;
}

const QList<EnregistrementAbonne> LireTable()
{
    TableAbonnes *table = TableAbonnes::Ouverte();
    if (!table)
        throw ErreurBase(QStringLiteral("la table des abonnés n'est pas ouverte"));
    return table->Lire();
}

// Name and first name joined by a space; when both are empty, only the number is shown, e.g.
// "L'abonné n° 12".
QString Designation(int code, const ValeursAbonne &valeurs)
{
    const QString nom = QStringList{valeurs[ChampNom].toString(), valeurs[ChampPrenom].toString()}.join(u' ').trimmed();
    return nom.isEmpty() ? QStringLiteral("L'abonné n° %1").arg(code)
                         : QStringLiteral("L'abonné n° %1 (%2)").arg(QString::number(code), nom);
}

// Clamped to one day, so 90000 s shows as 23:59:59 and a negative value as 0:00:00. 3725 s gives
// "1:02:05".
QString Duree(std::int32_t secondes)
{
    return QTime(0, 0).addSecs(std::clamp(secondes, 0, DerniereSeconde)).toString(QStringLiteral("H:mm:ss"));
}

// One debits_abonnes row with state 0, as DebitsAAppliquer reads it.
struct DebitLu
{
    QString Id;
    int Code = 0;
    int Poste = 0;
    double Montant = 0.0;
    std::int32_t Secondes = 0;
    SoldeAbonne Avant;
    SoldeAbonne Apres;
    bool ConsommeBorne = false;
    bool RestantBorne = false;
};

// Ordered by rowid, so debits come in the order they were noted; chained debits of one subscriber
// depend on that order.
QList<DebitLu> DebitsAAppliquer()
{
    QList<DebitLu> debits;
    QSqlQuery requete = Executer(QStringLiteral(
        "SELECT id, code, poste, montant, secondes, avant_temps_consomme, avant_somme_consommee, avant_temps_restant, "
        "avant_somme_restante, apres_temps_consomme, apres_somme_consommee, apres_temps_restant, "
        "apres_somme_restante, borne_consomme, borne_restant FROM debits_abonnes WHERE etat = 0 ORDER BY rowid"));
    while (requete.next()) {
        DebitLu debit;
        debit.Id = requete.value(0).toString();
        debit.Code = requete.value(1).toInt();
        debit.Poste = requete.value(2).toInt();
        debit.Montant = requete.value(3).toDouble();
        debit.Secondes = requete.value(4).toInt();
        debit.Avant = SoldeStocke(requete, 5);
        debit.Apres = SoldeStocke(requete, 9);
        debit.ConsommeBorne = requete.value(13).toInt() != 0;
        debit.RestantBorne = requete.value(14).toInt() != 0;
        debits << debit;
    }
    return debits;
}

void Marquer(const QString &id, int etat)
{
    Executer(QStringLiteral("UPDATE debits_abonnes SET etat = ? WHERE id = ?"), {etat, id});
}

// What the operator reads of a debit made.
QStringList MessagesDebit(const DebitLu &debit, const ValeursAbonne &valeurs)
{
    QStringList messages;
    const QString qui = Designation(debit.Code, valeurs);
    const QVariant &restante = debit.Apres.SommeRestante;
    // Only a remaining sum of type double below zero is reported; e.g. -50 reads "doit 50 DA"
    // alongside the field's own -50.
    if (restante.metaType() == QMetaType::fromType<double>() && restante.toDouble() < 0.0)
        messages << QStringLiteral("%1 a dépassé son avance : après la séance du poste %2, il doit %3 DA au café "
                                   "(« Somme restante (DA) » : %4).")
                        .arg(qui, QString::number(debit.Poste), TexteMonnaie(-restante.toDouble()),
                             TexteMonnaie(restante.toDouble()));
    // These flags were set by CalculerDebit when the time fields were clamped to their bounds.
    if (debit.ConsommeBorne)
        messages << QStringLiteral("%1 : le champ « Temps consommé » ne peut dépasser 23:59:59 ; il reste à cette "
                                   "borne et ne compte pas toute la séance du poste %2 (%3).")
                        .arg(qui, QString::number(debit.Poste), Duree(debit.Secondes));
    if (debit.RestantBorne)
        messages << QStringLiteral("%1 : la séance du poste %2 (%3) dépasse son temps restant ; le champ « Temps "
                                   "restant » ne peut descendre sous 0:00:00 et reste à cette borne.")
                        .arg(qui, QString::number(debit.Poste), Duree(debit.Secondes));
    return messages;
}

struct Reglement
{
    QStringList Messages;
};

// Settles every debit not yet applied, oldest first.
Reglement Regler()
{
    // PreparerTables and DebitsAAppliquer are outside the try, so a failure there propagates to
    // the caller and no debit is attempted.
    Reglement reglement;
    PreparerTables();
    const QList<DebitLu> debits = DebitsAAppliquer();
    if (debits.isEmpty())
        return reglement;
    TableAbonnes *table = TableAbonnes::Ouverte();
    // Each debit's before was the previous one's after, so after the previous replace, the current
    // balance matches the next debit's before.
    for (const DebitLu &debit : debits) {
        try {
            if (!table)
                throw ErreurBase(QStringLiteral("la table des abonnés n'est pas ouverte"));
            const QList<EnregistrementAbonne> trouves = AbonnesDuCode(table->Lire(), debit.Code);
            // None or several records with the code: the debit is set aside for the operator
            // instead of being guessed.
            if (trouves.size() != 1) {
                Marquer(debit.Id, LaisseALOperateur);
                reglement.Messages << QStringLiteral("Le débit de la séance du poste %1 (%2 DA, %3) n'a pu être "
                                                     "porté à l'abonné n° %4 : %5. Portez-le à la main sur sa fiche.")
                                          .arg(QString::number(debit.Poste), TexteMonnaie(debit.Montant),
                                               Duree(debit.Secondes), QString::number(debit.Code),
                                               trouves.isEmpty() ? QStringLiteral("aucun abonné n'a plus ce code")
                                                                 : QStringLiteral("plusieurs abonnés ont ce code"));
                continue;
            }
            const EnregistrementAbonne &lu = trouves.front();
            const SoldeAbonne actuel = SoldeDe(lu.valeurs);
            // Replace then mark are two steps. If the run stops between them, the next run finds
            // the after already in place and only marks the debit.
            if (MemeSolde(actuel, debit.Apres)) {
                // Applied before a stop that came before its mark.
            } else if (MemeSolde(actuel, debit.Avant)) {
                ValeursAbonne valeurs = lu.valeurs;
                const std::array<QVariant, 4> apres = Champs(debit.Apres);
                for (std::size_t i = 0; i < ChampsSolde.size(); ++i)
                    valeurs[static_cast<std::size_t>(ChampsSolde[i])] = apres[i];
                // Only the four balance fields change; the other five keep the values just read.
                table->Remplacer(lu, valeurs);
            } else {
                Marquer(debit.Id, LaisseALOperateur);
                reglement.Messages << QStringLiteral("%1 : sa fiche a été changée depuis le débit de la séance du "
                                                     "poste %2 (%3 DA, %4), qui ne lui est donc pas appliqué. "
                                                     "Vérifiez sa fiche et portez-y ce débit à la main.")
                                          .arg(Designation(debit.Code, lu.valeurs), QString::number(debit.Poste),
                                               TexteMonnaie(debit.Montant), Duree(debit.Secondes));
                continue;
            }
            Marquer(debit.Id, Applique);
            reglement.Messages << MessagesDebit(debit, lu.valeurs);
        } catch (const Erreur &erreur) {
            // Left to apply: the next debit or the next start tries again.
            reglement.Messages << QStringLiteral("Le débit de l'abonné n° %1 pour la séance du poste %2 n'a pu être "
                                                 "porté sur sa fiche : %3. Il le sera au prochain débit ou au "
                                                 "prochain démarrage de Tavelis.")
                                      .arg(QString::number(debit.Code), QString::number(debit.Poste), erreur.message());
            // The failed debit and all later ones keep state 0. Stopping keeps the order, since a
            // later debit of the same subscriber starts from this one's after.
            break;
        }
    }
    return reglement;
}

QString DebitsIllisibles(const Erreur &erreur)
{
    return QStringLiteral("Les débits des abonnés n'ont pu être repris : %1. Ils le seront au prochain débit ou au "
                          "prochain démarrage de Tavelis.")
        .arg(erreur.message());
}

void NoterDebitRegistre(const SeanceRegistre &seance)
{
    NoterDebitSeance(seance);
}

} // namespace

// Issue is PasUnCode, Inconnu, EnDouble or Trouve. Rowid is set only for Trouve, and Message for
// the other three.
RechercheAbonne ChercherAbonne(const QList<EnregistrementAbonne> &abonnes, const QString &texte)
{
    RechercheAbonne recherche;
    bool ok = false;
    const int code = texte.trimmed().toInt(&ok, 10);
    // Empty or non-numeric text fails toInt, as do values outside the 16-bit range of the Code
    // field; e.g. "40000" is refused here.
    if (!ok || code < -32768 || code > 32767) {
        recherche.Issue = IssueRecherche::PasUnCode;
        recherche.Message = QStringLiteral("« %1 » n'est pas un code d'abonné : tapez un nombre entier de -32768 à "
                                           "32767. Aucun code n'est retenu pour le poste.")
                                .arg(texte);
        return recherche;
    }
    // Set before the lookup, so the caller has the code even when the subscriber is unknown or
    // duplicated.
    recherche.Code = code;
    const QList<EnregistrementAbonne> trouves = AbonnesDuCode(abonnes, code);
    if (trouves.isEmpty()) {
        recherche.Issue = IssueRecherche::Inconnu;
        recherche.Message = QStringLiteral("Aucun abonné n'a le code %1. Vérifiez le code tapé ; aucun code n'est "
                                           "retenu pour le poste.")
                                .arg(code);
    } else if (trouves.size() > 1) {
        recherche.Issue = IssueRecherche::EnDouble;
        recherche.Message = QStringLiteral("%1 abonnés ont le code %2 : donnez à chacun un code différent dans la "
                                           "liste des abonnés, puis tapez-le de nouveau. Aucun code n'est retenu pour "
                                           "le poste.")
                                .arg(trouves.size())
                                .arg(code);
    } else {
        recherche.Issue = IssueRecherche::Trouve;
        recherche.Rowid = trouves.front().rowid;
    }
    return recherche;
}

RechercheAbonne ChoisirAbonne(int poste, const QString &texte, std::int64_t maintenantUtc)
{
    const RechercheAbonne recherche = ChercherAbonne(LireTable(), texte);
    // A post out of range still returns Trouve, but nothing is stored for it. LireTable above may
    // throw before this test.
    if (recherche.Issue != IssueRecherche::Trouve || poste < 1 || poste > NbPostes)
        return recherche;
    try {
        PreparerTables();
        Executer(QStringLiteral("INSERT INTO codes_abonnes (poste, code, depuis_utc) VALUES (?, ?, ?) "
                                "ON CONFLICT (poste) DO UPDATE SET code = excluded.code, "
                                "depuis_utc = excluded.depuis_utc"),
                 {poste, recherche.Code, qint64(maintenantUtc)});
    } catch (const Erreur &erreur) {
        throw ErreurBase(QStringLiteral("Le code %1 ne peut être retenu pour le poste %2 : %3. La séance sera "
                                        "comptée comme une séance payée au comptoir.")
                             .arg(QString::number(recherche.Code), QString::number(poste), erreur.message()));
    }
    // Reached only after the ledger write succeeded, so the cache never holds a code the ledger
    // lacks.
    Codes()[static_cast<std::size_t>(poste)] = recherche.Code;
    return recherche;
}

std::optional<int> CodeRetenu(int poste)
{
    // Nothing is reported while debiting is off, even if codes were kept.
    if (!Actif() || poste < 1 || poste > NbPostes)
        return std::nullopt;
    return Codes()[static_cast<std::size_t>(poste)];
}

// The cache is emptied first, so when debiting is off, the ledger is closed or the read fails, no
// code or only part of them is shown.
void RelireCodesRetenus()
{
    Codes().fill(std::nullopt);
    // Off, the ledger is not even asked: it stays as it always was.
    if (!Actif() || !Base().isOpen())
        return;
    try {
        PreparerTables();
        QSqlQuery requete = Executer(QStringLiteral("SELECT poste, code FROM codes_abonnes"));
        while (requete.next()) {
            const int poste = requete.value(0).toInt();
            // Rows for a post outside 1 to NbPostes are skipped.
            if (poste >= 1 && poste <= NbPostes)
                Codes()[static_cast<std::size_t>(poste)] = requete.value(1).toInt();
        }
    } catch (const Erreur &) {
        // None shown: the accounting finds them in the ledger all the same.
    }
}

// All four fields must match under MemeValeur.
bool MemeSolde(const SoldeAbonne &a, const SoldeAbonne &b)
{
    return MemeValeur(a.TempsConsomme, b.TempsConsomme) && MemeValeur(a.SommeConsommee, b.SommeConsommee) &&
        MemeValeur(a.TempsRestant, b.TempsRestant) && MemeValeur(a.SommeRestante, b.SommeRestante);
}

// Only fields of the expected type are updated; any other field is copied from avant unchanged.
// Example: consumed 23:00:00 plus 5400 s gives 88200, which is capped at 23:59:59 with
// ConsommeBorne set.
CalculDebit CalculerDebit(const SoldeAbonne &avant, double montant, std::int32_t secondes)
{
    CalculDebit calcul;
    calcul.Apres = avant;
    // A negative duration counts as zero, so time is never added back.
    const std::int32_t duree = std::max(secondes, 0);
    const auto estHeure = [](const QVariant &v) { return v.metaType() == QMetaType::fromType<QTime>(); };
    const auto estReel = [](const QVariant &v) { return v.metaType() == QMetaType::fromType<double>(); };
    const auto secondesDe = [](const QVariant &v) { return QTime(0, 0).secsTo(v.toTime()); };

    // A null consumed time starts from 0:00:00; a value of another type is left as it is.
    if (avant.TempsConsomme.isNull() || estHeure(avant.TempsConsomme)) {
        const std::int64_t total =
            (avant.TempsConsomme.isNull() ? 0 : std::int64_t(secondesDe(avant.TempsConsomme))) + duree;
        calcul.ConsommeBorne = total > DerniereSeconde;
        calcul.Apres.TempsConsomme =
            QTime(0, 0).addSecs(static_cast<int>(std::min<std::int64_t>(total, DerniereSeconde)));
    }
    // A null consumed sum becomes the amount itself; e.g. null plus 150 gives 150.
    if (avant.SommeConsommee.isNull())
        calcul.Apres.SommeConsommee = montant;
    else if (estReel(avant.SommeConsommee))
        calcul.Apres.SommeConsommee = avant.SommeConsommee.toDouble() + montant;
    // A null remaining time stays null. 1:00:00 less 5400 s gives -1800, so it stays at 0:00:00
    // with RestantBorne set.
    if (estHeure(avant.TempsRestant)) {
        const std::int32_t reste = secondesDe(avant.TempsRestant) - duree;
        calcul.RestantBorne = reste < 0;
        calcul.Apres.TempsRestant = QTime(0, 0).addSecs(std::max(reste, 0));
    }
    // No bound here: 100 less 150 stores -50, which MessagesDebit reports as a debt.
    if (estReel(avant.SommeRestante))
        calcul.Apres.SommeRestante = avant.SommeRestante.toDouble() - montant;
    return calcul;
}

// Once set, every session the ledger notes passes through NoterDebitSeance.
void InstallerDebitAbonnes()
{
    DefinirSuiteSeance(&NoterDebitRegistre);
}

// Ledger failures throw out of this function to whatever called the hook; only a failure to read
// the subscriber table is turned into a message.
void NoterDebitSeance(const SeanceRegistre &seance)
{
    if (!Actif() || seance.Poste < 1 || seance.Poste > NbPostes)
        return;
    PreparerTables();
    QSqlQuery garde =
        Executer(QStringLiteral("SELECT code, depuis_utc FROM codes_abonnes WHERE poste = ?"), {seance.Poste});
    // A code kept after the session's end belongs to a later session, so it is left in place. E.g.
    // a code kept at time 5000 for a session ending at 4600.
    if (!garde.next() || garde.value(1).toLongLong() > seance.FinUtc)
        return;
    const int code = garde.value(0).toInt();
    // Ends the SELECT before the same table is written.
    garde.finish();
    // The code was kept for this session: it goes with it, debited or not.
    Executer(QStringLiteral("DELETE FROM codes_abonnes WHERE poste = ?"), {seance.Poste});
    // A session of another profile loses the code without any debit.
    if (seance.Profil != TexteProfil(Profil::Abonne))
        return;

    // With a cut, the duration is end less start less the cut, e.g. 4600 - 1000 - 600 = 3000 s;
    // otherwise it is the session's minutes × 60.
    const std::int32_t secondes = seance.CoupureDeduite
        ? static_cast<std::int32_t>(seance.FinUtc - seance.DebutUtc - *seance.CoupureDeduite)
        : seance.Minutes * 60;
    QList<EnregistrementAbonne> trouves;
    QString cause;
    try {
        trouves = AbonnesDuCode(LireTable(), code);
        if (trouves.isEmpty())
            cause = QStringLiteral("aucun abonné n'a plus ce code");
        else if (trouves.size() > 1)
            cause = QStringLiteral("plusieurs abonnés ont ce code");
    } catch (const Erreur &erreur) {
        cause = erreur.message();
    }
    // The code is already deleted, so the session stays without a subscriber.
    if (!cause.isEmpty()) {
        MessagesNotes() << QStringLiteral("La séance du poste %1 (%2 DA, %3) n'a pu être débitée à l'abonné n° %4 : "
                                          "%5. Elle est enregistrée comme une séance payée au comptoir.")
                               .arg(QString::number(seance.Poste), TexteMonnaie(seance.Somme), Duree(secondes),
                                    QString::number(code), cause);
        return;
    }

    // A debit of this subscriber still to apply comes first: this one
    // starts from its result.
    SoldeAbonne avant = SoldeDe(trouves.front().valeurs);
    // Latest pending debit of this code; its after becomes this debit's before, so debits chain
    // while the subscriber table has not caught up.
    QSqlQuery precedent = Executer(QStringLiteral("SELECT apres_temps_consomme, apres_somme_consommee, "
                                                  "apres_temps_restant, apres_somme_restante FROM debits_abonnes "
                                                  "WHERE code = ? AND etat = 0 ORDER BY rowid DESC LIMIT 1"),
                                   {code});
    if (precedent.next())
        avant = SoldeStocke(precedent, 0);
    precedent.finish();

    const CalculDebit calcul = CalculerDebit(avant, seance.Somme, secondes);
    const QString id = IdentiteSeance(seance.Poste, seance.DebutUtc);
    // Bind order must follow the INSERT's 16 columns: id, code, post, amount and seconds, then
    // before, after, the two flags and the state.
    QVariantList valeurs{id, code, seance.Poste, seance.Somme, secondes};
    valeurs << Stockage(avant) << Stockage(calcul.Apres);
    valeurs << (calcul.ConsommeBorne ? 1 : 0) << (calcul.RestantBorne ? 1 : 0) << AAppliquer;
    Executer(QStringLiteral("INSERT INTO debits_abonnes (id, code, poste, montant, secondes, avant_temps_consomme, "
                            "avant_somme_consommee, avant_temps_restant, avant_somme_restante, apres_temps_consomme, "
                            "apres_somme_consommee, apres_temps_restant, apres_somme_restante, borne_consomme, "
                            "borne_restant, etat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                            "ON CONFLICT (id) DO NOTHING"),
             valeurs);
    // The session id is derived from post and start, so noting the same session twice hits ON
    // CONFLICT and keeps the first debit.
    Executer(QStringLiteral("UPDATE seances SET code_abonne = ? WHERE id = ?"), {code, id});
}

// Clears the messages of any earlier round, then settles pending debits. Errors are swallowed
// here.
void PreparerDebitSeance()
{
    MessagesNotes().clear();
    if (!Actif() || !Base().isOpen())
        return;
    try {
        MessagesNotes() << Regler().Messages;
    } catch (const Erreur &) {
        // The ledger's own failure is told by the accounting.
    }
}

// CodeAbonne and SommeRestante stay unset when the session has no debit, when its debit was left
// to the operator, or when the remaining sum is not a double.
DebitSeance AppliquerDebitSeance(const QString &idSeance)
{
    DebitSeance debit;
    if (!Actif())
        return debit;
    // Recorded only when nothing waits: a transaction dropped says nothing.
    if (SeancesEnAttente() == 0)
        debit.Messages = MessagesNotes();
    // Cleared in every case, so messages noted for a transaction that still waits are dropped.
    MessagesNotes().clear();
    if (Base().isOpen()) {
        try {
            debit.Messages << Regler().Messages;
            // Debited once the ledger holds it, even while the subscriber
            // table waits for it.
            QSqlQuery requete = Executer(QStringLiteral("SELECT code, apres_somme_restante FROM debits_abonnes "
                                                        "WHERE id = ? AND etat <> 2"),
                                         {idSeance});
            if (requete.next()) {
                debit.CodeAbonne = requete.value(0).toInt();
                const QVariant restante = DepuisStockage(ChampSommeRestante, requete.value(1));
                if (restante.metaType() == QMetaType::fromType<double>())
                    debit.SommeRestante = restante.toDouble();
            }
        } catch (const Erreur &erreur) {
            debit.Messages << DebitsIllisibles(erreur);
        }
    }
    // NoterDebitSeance deleted the post's code from the ledger, so the cache is rebuilt from it.
    RelireCodesRetenus();
    return debit;
}

// Hands over any messages still noted plus those of settling. The cache is emptied and reloaded in
// every case, even when debiting is off.
QStringList ReglerDebitsDemarrage()
{
    QStringList messages;
    if (Actif() && Base().isOpen()) {
        messages << MessagesNotes();
        try {
            messages << Regler().Messages;
        } catch (const Erreur &erreur) {
            messages << DebitsIllisibles(erreur);
        }
    }
    MessagesNotes().clear();
    RelireCodesRetenus();
    return messages;
}
