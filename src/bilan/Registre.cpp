/*
 * Keeps a ledger of sessions in one SQLite file behind a single named Qt connection, with
 * process-wide state in EtatRegistre. OuvrirRegistre must come first: it connects, checks the
 * file, sets a damaged file aside, creates the schema, reads the "complet" flag and writes it back
 * as 0. NoterSeance queues each session and writes the whole queue in one transaction. On failure
 * the queue is kept and retried on the next call, the next catch-up or a BaseRegistre call. Engine
 * failures travel inside as EchecRegistre; the public functions turn them into a message, an empty
 * result or an ErreurBase. CloreRegistre marks the ledger complete only when it is up to date,
 * nothing is queued and the last write succeeded.
 */
#include "Registre.h"

#include "BilanPeriode.h"
#include "runtime/Erreur.h"
#include "runtime/ErreurSqlite.h"
#include "runtime/FichierTexte.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <utility>

namespace {
// Every query reaches the database through this connection name.
const QString Connexion = QStringLiteral("tavelis_registre");

// The state of the ledger for the whole run. FermerRegistre resets it to these defaults.
struct EtatRegistre
{
    // The file name given to OuvrirRegistre; Rouvrir reconnects to it.
    QString nom;
    // True once a regular file, or no file, was found under the name. It stays true through
    // connection failures, so sessions keep queuing for later.
    bool actif = false;
    // Failing since the last session recorded: the operator has been told.
    bool enPanne = false;
    // The "complet" flag as it was when the file was opened.
    bool completAvant = false;
    // Holds every session of the day files up to this run's.
    bool aJour = false;
    // Sessions not yet written, in the order noted. They are kept until one transaction takes all
    // of them.
    QList<SeanceRegistre> attente;
};

// Called for each session that was newly inserted, inside its transaction. Null means no call.
SuiteSeance &Suite()
{
    static SuiteSeance suite = nullptr;
    return suite;
}

EtatRegistre &Registre()
{
    static EtatRegistre etat;
    return etat;
}

// The false argument leaves the connection as it is. When the connection was removed, the result
// is not open, which Rouvrir checks.
QSqlDatabase Base()
{
    return QSqlDatabase::database(Connexion, false);
}

// The engine's failure in the operator's words.
QString Cause(const QSqlError &erreur)
{
    // CodeSqlite gives the engine's primary code. Codes without their own wording fall back to the
    // engine's text.
    switch (CodeSqlite(erreur)) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("il est utilisé par un autre programme");
    case 8: // SQLITE_READONLY
    case 3: // SQLITE_PERM
        return QStringLiteral("il est en lecture seule");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("il ne peut être ouvert ni créé dans ce dossier");
    case 13: // SQLITE_FULL
        return QStringLiteral("le disque est plein");
    case 10: // SQLITE_IOERR
        return QStringLiteral("erreur d'entrée/sortie");
    default:
        return MotsDuMoteur(erreur);
    }
}

bool Endommage(const QSqlError &erreur)
{
    const int code = CodeSqlite(erreur);
    return code == 11 || code == 26; // SQLITE_CORRUPT, SQLITE_NOTADB
}

// Carries the engine's error from the inner functions to the public ones, which catch it.
class EchecRegistre
{
public:
    explicit EchecRegistre(QSqlError erreur)
        : m_erreur(std::move(erreur))
    {}
    const QSqlError &erreur() const { return m_erreur; }

private:
    QSqlError m_erreur;
};

// Runs one statement of the program's own text, values bound.
QSqlQuery Executer(const QString &sql, const QVariantList &valeurs = {})
{
    // A preparation or execution failure throws, so a caller never sees a half-run statement. The
    // values are bound in list order.
    QSqlQuery requete(Base());
    if (!requete.prepare(sql))
        throw EchecRegistre(requete.lastError());
    for (const QVariant &valeur : valeurs)
        requete.addBindValue(valeur);
    if (!requete.exec())
        throw EchecRegistre(requete.lastError());
    return requete;
}

void Deconnecter()
{
    if (QSqlDatabase::contains(Connexion)) {
        // The connection is closed before removeDatabase drops its name.
        Base().close();
        QSqlDatabase::removeDatabase(Connexion);
    }
}

void Connecter(const QString &nom)
{
    // Disconnecting first lets a reconnection replace the earlier connection under the same name.
    Deconnecter();
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connexion);
    base.setDatabaseName(nom);
    // A second program holding the file makes the accounting wait this
    // long at most before the session is kept for later.
    base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    if (!base.open())
        throw EchecRegistre(base.lastError());
}

enum class Verification { Saine, Endommagee };
// quick_check answering "ok" on its first row counts as healthy. Any other answer, or a corrupt or
// not-a-database error, counts as damaged. Any other error, such as a busy file, is thrown.
Verification Verifier()
{
    try {
        QSqlQuery requete = Executer(QStringLiteral("PRAGMA quick_check"));
        return requete.next() && requete.value(0).toString() == QLatin1String("ok") ? Verification::Saine
                                                                                    : Verification::Endommagee;
    } catch (const EchecRegistre &echec) {
        if (Endommage(echec.erreur()))
            return Verification::Endommagee;
        throw;
    }
}

// Each statement uses IF NOT EXISTS, so this can run on every open and reopen of an existing
// ledger.
void Preparer()
{
    // WAL: an accounting appends without rewriting the file, and a reader
    // of the ledger never holds it up.
    Executer(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The id primary key and UNIQUE (poste, fin_utc) make a session read back from the day files a
    // no-op through ON CONFLICT DO NOTHING.
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS seances ("
                            "id TEXT PRIMARY KEY, "
                            "poste INTEGER NOT NULL, "
                            "debut_utc INTEGER NOT NULL, "
                            "fin_utc INTEGER NOT NULL, "
                            "minutes INTEGER NOT NULL, "
                            "coupure_deduite INTEGER, "
                            "profil TEXT NOT NULL, "
                            "prix_heure INTEGER, "
                            "montant REAL NOT NULL, "
                            "numero_recu INTEGER, "
                            "code_abonne INTEGER, "
                            "service INTEGER, "
                            "UNIQUE (poste, fin_utc))"));
    // The shifts of the cash close, each written once at its close; the
    // open shift is the one after the last closed.
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS services ("
                            "numero INTEGER PRIMARY KEY, "
                            "ouvert_utc INTEGER, "
                            "clos_utc INTEGER NOT NULL, "
                            "operateur TEXT NOT NULL, "
                            "seances INTEGER NOT NULL, "
                            "attendu_centimes INTEGER NOT NULL, "
                            "abonnes_seances INTEGER NOT NULL, "
                            "abonnes_centimes INTEGER NOT NULL, "
                            "compte_centimes INTEGER NOT NULL, "
                            "ecart_centimes INTEGER NOT NULL, "
                            "remarque TEXT NOT NULL)"));
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS services_profils ("
                            "service INTEGER NOT NULL, "
                            "profil TEXT NOT NULL, "
                            "seances INTEGER NOT NULL, "
                            "centimes INTEGER NOT NULL, "
                            "PRIMARY KEY (service, profil))"));
    Executer(QStringLiteral("CREATE INDEX IF NOT EXISTS seances_service ON seances (service)"));
    // "complet" 1: the last run closed the ledger holding all its sessions.
    Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS etat (cle TEXT PRIMARY KEY, valeur INTEGER NOT NULL)"));
    // A receipt number belongs to one session only.
    Executer(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS seances_recu ON seances (numero_recu)"));
}

// The next receipt number: after the highest the ledger gave, and after
// the last one of a ledger set aside before it ("dernier_recu").
const QLatin1String RecuSuivant("(SELECT max(coalesce((SELECT MAX(numero_recu) FROM seances), 0), "
                                "coalesce((SELECT valeur FROM etat WHERE cle = 'dernier_recu'), 0)) + 1)");

// The highest receipt number a damaged ledger still shows; 0 when it
// cannot tell.
qint64 DernierRecuLisible()
{
    // If the highest receipt is 41 and no dernier_recu is stored, the result is 42 - 1 = 41. An
    // empty ledger gives 0, and so does a failing one.
    try {
        QSqlQuery requete = Executer(QStringLiteral("SELECT ") + RecuSuivant + QStringLiteral(" - 1"));
        return requete.next() ? requete.value(0).toLongLong() : 0;
    } catch (const EchecRegistre &) {
        return 0;
    }
}

bool LireComplet()
{
    QSqlQuery requete = Executer(QStringLiteral("SELECT valeur FROM etat WHERE cle = 'complet'"));
    // A ledger without the row counts as not complete.
    return requete.next() && requete.value(0).toInt() == 1;
}

void EcrireComplet(bool complet)
{
    // Inserts the row, or replaces its value when it already exists.
    Executer(QStringLiteral("INSERT INTO etat (cle, valeur) VALUES ('complet', ?) "
                            "ON CONFLICT (cle) DO UPDATE SET valeur = excluded.valeur"),
             {complet ? 1 : 0});
}

// Opens again a ledger that failed: from now on it is not whole until the
// run closes it so.
void Rouvrir()
{
    // An open connection is kept as it is. Only a closed or removed one is reconnected, prepared
    // and marked not complete.
    if (Base().isOpen())
        return;
    Connecter(Registre().nom);
    Preparer();
    EcrireComplet(false);
}

// Moves the damaged file and its WAL companions to the first free name.
QString MettreDeCote(const QString &nom)
{
    // The first candidate name for which no file exists is used.
    const QString garde = PremierNomLibre(nom, [](const QString &essai) { return !FichierExiste(essai); });
    // The main file must move. Its -wal and -shm companions are moved when present, and the result
    // of those moves is not checked.
    if (!DeplacerSansRemplacer(nom, garde))
        throw ErreurES(ErreurES::AccesRefuse);
    for (const char *suffixe : {"-wal", "-shm"})
        if (FichierExiste(nom + QLatin1String(suffixe)))
            DeplacerSansRemplacer(nom + QLatin1String(suffixe), garde + QLatin1String(suffixe));
    return garde;
}

QVariant Optionnel(const std::optional<std::int32_t> &valeur)
{
    // A null Int QVariant binds as SQL NULL.
    return valeur ? QVariant(*valeur) : QVariant(QMetaType(QMetaType::Int));
}

// The receipt number and the shift are computed in SQL at insert time. The shift is one past the
// highest closed numero, that is, the open one.
void Inserer(const SeanceRegistre &s)
{
    // A session already there (the same start, or the same end of that
    // post) is the same session read back again. It belongs to the shift
    // open when it is written.
    const QSqlQuery insertion =
        Executer(QStringLiteral("INSERT INTO seances (id, poste, debut_utc, fin_utc, minutes, coupure_deduite, profil, "
                                "prix_heure, montant, numero_recu, code_abonne, service) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ") +
                     RecuSuivant +
                     QStringLiteral(", NULL, "
                                    "(SELECT COALESCE(MAX(numero), 0) + 1 FROM services)) ON CONFLICT DO NOTHING"),
                 {IdentiteSeance(s.Poste, s.DebutUtc), s.Poste, qint64(s.DebutUtc), qint64(s.FinUtc), s.Minutes,
                  Optionnel(s.CoupureDeduite), s.Profil, Optionnel(s.PrixHeure), s.Somme});
    // numRowsAffected is 1 only for a new row. A duplicate therefore does not trigger Suite a
    // second time. An Erreur from Suite fails the whole transaction.
    if (insertion.numRowsAffected() == 1 && Suite()) {
        try {
            Suite()(s);
        } catch (const Erreur &erreur) {
            throw EchecRegistre(QSqlError(QString(), erreur.message(), QSqlError::TransactionError));
        }
    }
}

// Writes the sessions in one transaction, or none of them.
void InsererTout(const QList<SeanceRegistre> &seances)
{
    Rouvrir();
    QSqlDatabase base = Base();
    if (!base.transaction())
        throw EchecRegistre(base.lastError());
    try {
        // A nonzero number from Pannes::Verifier fails the write as if the engine had reported it.
        // ENOSPC carries code 13 and any other number code 10, which Cause words as a full disk or
        // an I/O error.
        if (const int numero = Pannes::Verifier(Pannes::Etape::Ecriture, Registre().nom))
            throw EchecRegistre(QSqlError(QString(), QStringLiteral("panne %1").arg(numero),
                                          QSqlError::TransactionError, QString::number(numero == ENOSPC ? 13 : 10)));
        for (const SeanceRegistre &seance : seances)
            Inserer(seance);
        if (!base.commit())
            throw EchecRegistre(base.lastError());
    } catch (...) {
        // Any failure, including one from Suite, rolls back every insert of the batch before
        // rethrowing.
        base.rollback();
        throw;
    }
}

QString MessageAttente(const QString &nom, const QString &cause)
{
    return QStringLiteral("Le registre %1 n'a pu enregistrer la séance : %2. La séance est bien dans le fichier du "
                          "jour ; elle sera ajoutée au registre dès qu'il sera de nouveau utilisable, au plus tard "
                          "au prochain démarrage de Tavelis.")
        .arg(nom, cause);
}

// The column order here matches the indexes SeanceLue reads.
const QString ColonnesSeance = QStringLiteral("SELECT poste, debut_utc, fin_utc, minutes, coupure_deduite, profil, "
                                              "prix_heure, montant FROM seances");

// NULL columns leave CoupureDeduite and PrixHeure empty.
SeanceRegistre SeanceLue(const QSqlQuery &requete)
{
    SeanceRegistre s;
    s.Poste = requete.value(0).toInt();
    s.DebutUtc = requete.value(1).toLongLong();
    s.FinUtc = requete.value(2).toLongLong();
    s.Minutes = requete.value(3).toInt();
    if (!requete.value(4).isNull())
        s.CoupureDeduite = requete.value(4).toInt();
    s.Profil = requete.value(5).toString();
    if (!requete.value(6).isNull())
        s.PrixHeure = requete.value(6).toInt();
    s.Somme = requete.value(7).toDouble();
    return s;
}

std::int64_t UtcLocal(const QDate &jour, int secondes)
{
    // Local midnight of jour plus the seconds, converted to seconds since the epoch.
    return QDateTime(jour, QTime(0, 0).addSecs(secondes)).toSecsSinceEpoch();
}

} // namespace

QString NomRegistre()
{
    return QStringLiteral("Tavelis.sqlite");
}

QString NomConnexionRegistre()
{
    return Connexion;
}

void DefinirSuiteSeance(SuiteSeance suite)
{
    Suite() = suite;
}

QString IdentiteSeance(int poste, std::int64_t debutUtc)
{
    // For example, post 3 with start 5000 gives "3-5000".
    return QStringLiteral("%1-%2").arg(poste).arg(debutUtc);
}

QStringList OuvrirRegistre(const QString &nom)
{
    // Whatever ledger was open before is closed and its state reset.
    FermerRegistre();
    EtatRegistre &etat = Registre();
    etat.nom = nom;
    QStringList messages;
    try {
        // A directory or any other non-regular file leaves the ledger inactive. Only this message
        // is returned.
        switch (NatureCible(nom)) {
        case NatureNom::Dossier:
        case NatureNom::Autre:
            return {QStringLiteral("Le dossier de travail contient un « %1 » qui n'est pas un fichier ordinaire : "
                                   "les séances de cette journée sont écrites dans les fichiers du jour seulement, "
                                   "pas dans le registre. Renommez-le, puis relancez Tavelis.")
                        .arg(nom)};
        case NatureNom::Absent:
        case NatureNom::Fichier:
            break;
        }
    } catch (const Erreur &erreur) {
        return {QStringLiteral("Le registre %1 ne peut être ouvert : %2").arg(nom, erreur.message())};
    }
    // The ledger is active from here on. If connecting fails below, sessions queue and Rouvrir
    // retries later.
    etat.actif = true;
    try {
        Connecter(nom);
        qint64 dernierRecu = 0;
        // In the damaged case, the last receipt is read before disconnecting, the file is moved,
        // and a new file is opened under the same name.
        if (Verifier() == Verification::Endommagee) {
            // The receipts go on after the damaged ledger's numbers, when it
            // still shows them.
            dernierRecu = DernierRecuLisible();
            Deconnecter();
            const QString garde = MettreDeCote(nom);
            messages << QStringLiteral("Le registre %1 est endommagé : il est gardé sous le nom %2 et un registre "
                                       "neuf est commencé, qui reprend les séances des fichiers du jour.")
                            .arg(nom, garde);
            Connecter(nom);
        }
        Preparer();
        // The value is stored only when the damaged ledger showed a receipt. The new file has no
        // such row yet, so a plain INSERT is enough.
        if (dernierRecu > 0)
            Executer(QStringLiteral("INSERT INTO etat (cle, valeur) VALUES ('dernier_recu', ?)"), {dernierRecu});
        etat.completAvant = LireComplet();
        etat.aJour = etat.completAvant;
        // Writing 0 at once means a run that ends without CloreRegistre leaves the ledger marked
        // not complete.
        EcrireComplet(false);
    } catch (const EchecRegistre &echec) {
        Deconnecter();
        // With enPanne set, later failures of NoterSeance return no message. The ledger stays
        // active.
        etat.enPanne = true;
        messages << QStringLiteral("Le registre %1 ne peut être ouvert : %2. Les séances restent écrites dans les "
                                   "fichiers du jour et seront ajoutées au registre dès qu'il sera utilisable.")
                        .arg(nom, Cause(echec.erreur()));
    } catch (const Erreur &erreur) {
        Deconnecter();
        etat.enPanne = true;
        messages << QStringLiteral("Le registre %1 est endommagé et ne peut être mis de côté (%2) : les séances "
                                   "restent écrites dans les fichiers du jour seulement.")
                        .arg(nom, erreur.message());
        // Setting the file aside failed, for example with ErreurES, so nothing more is written to
        // the ledger in this run.
        etat.actif = false;
    }
    return messages;
}

void CloreRegistre()
{
    EtatRegistre &etat = Registre();
    // All five conditions must hold before the ledger is marked complete. Otherwise it stays 0 and
    // the next start does not trust it.
    if (etat.actif && etat.aJour && etat.attente.isEmpty() && !etat.enPanne && Base().isOpen()) {
        try {
            EcrireComplet(true);
        } catch (const EchecRegistre &) {
            // The next start reads the day files.
        }
    }
    FermerRegistre();
}

bool RegistreEnPanne()
{
    return Registre().enPanne;
}

bool RegistreCompletAvant()
{
    return Registre().completAvant;
}

std::optional<QDate> DernierJourRegistre()
{
    if (!Registre().actif || !Base().isOpen())
        return std::nullopt;
    try {
        // A ledger with no sessions gives NULL here and so no date. The date is taken in local
        // time.
        QSqlQuery requete = Executer(QStringLiteral("SELECT MAX(fin_utc) FROM seances"));
        if (requete.next() && !requete.value(0).isNull())
            return QDateTime::fromSecsSinceEpoch(requete.value(0).toLongLong()).date();
    } catch (const EchecRegistre &) {}
    return std::nullopt;
}

void FermerRegistre()
{
    Deconnecter();
    // Suite is held apart from EtatRegistre and survives this reset.
    Registre() = EtatRegistre();
}

bool RegistreActif()
{
    return Registre().actif;
}

QString NoterSeance(const SeanceRegistre &seance)
{
    EtatRegistre &etat = Registre();
    if (!etat.actif)
        return {};
    // The session is queued before the write, so a failure keeps it. Each call retries the whole
    // queue.
    etat.attente << seance;
    try {
        InsererTout(etat.attente);
        etat.attente.clear();
        etat.enPanne = false;
        return {};
    } catch (const EchecRegistre &echec) {
        // Only the first failure after a success returns a message; later failures return an empty
        // string.
        if (etat.enPanne)
            return {};
        etat.enPanne = true;
        return MessageAttente(etat.nom, Cause(echec.erreur()));
    }
}

int SeancesEnAttente()
{
    return int(Registre().attente.size());
}

int RattraperRegistre(const QDate &debut, const QDate &fin)
{
    EtatRegistre &etat = Registre();
    if (!etat.actif)
        return 0;
    // The sessions come from the day files of debut to fin. With none read and nothing queued, the
    // ledger counts as up to date.
    const BilanPeriode lu = CalculerBilanPeriode(QString(), debut, fin);
    if (lu.Sessions.isEmpty() && etat.attente.isEmpty()) {
        etat.aJour = true;
        return 0;
    }
    try {
        Rouvrir();
        // The ends the ledger holds around those days, by post.
        QSet<QPair<int, qint64>> fins;
        // The window runs from the day before debut to the midnight two days after fin. This
        // catches ends dated one day off from their file.
        QSqlQuery requete = Executer(QStringLiteral("SELECT poste, fin_utc FROM seances WHERE fin_utc >= ? AND "
                                                    "fin_utc < ?"),
                                     {qint64(UtcLocal(debut.addDays(-1), 0)), qint64(UtcLocal(fin.addDays(2), 0))});
        while (requete.next())
            fins.insert({requete.value(0).toInt(), requete.value(1).toLongLong()});
        // Queued sessions go first, and their ends count as already present.
        QList<SeanceRegistre> manquantes = etat.attente;
        for (const SeanceRegistre &seance : std::as_const(manquantes))
            fins.insert({seance.Poste, seance.FinUtc});
        for (const SessionPeriode &ligne : lu.Sessions) {
            // Rows with no post, negative times or marked Douteuse are not written.
            if (ligne.Poste < 1 || ligne.SecDebut < 0 || ligne.SecFin < 0 || ligne.Douteuse)
                continue;
            // The file is saved at the accounting: its date is the end's,
            // or the next day's for an end kept from before midnight.
            const std::int64_t finUtc = UtcLocal(ligne.Date, ligne.SecFin);
            // An end from before midnight is kept in the next day's file. The same end one day
            // earlier is also checked.
            if (fins.contains({ligne.Poste, finUtc}) || fins.contains({ligne.Poste, finUtc - 86400}))
                continue;
            SeanceRegistre seance;
            seance.Poste = ligne.Poste;
            seance.FinUtc = finUtc;
            // A start later in the day than its end means the session crossed midnight. For
            // example, SecDebut 82800 with SecFin 3600 puts the start on Date minus one day.
            seance.DebutUtc =
                UtcLocal(ligne.SecDebut <= ligne.SecFin ? ligne.Date : ligne.Date.addDays(-1), ligne.SecDebut);
            seance.Minutes = ligne.Minutes;
            seance.Profil = lu.Profils.value(ligne.Profil).Nom;
            seance.Somme = double(ligne.Centimes) / 100.0;
            manquantes << seance;
            // Recording the end stops two file rows with the same post and end from both being
            // queued.
            fins.insert({seance.Poste, finUtc});
        }
        InsererTout(manquantes);
        // Counts the rows taken from the files. A row the ledger already holds by id is still
        // counted, though ON CONFLICT skips it.
        const int ajoutees = int(manquantes.size() - etat.attente.size());
        etat.attente.clear();
        etat.enPanne = false;
        etat.aJour = true;
        return ajoutees;
    } catch (const EchecRegistre &echec) {
        throw ErreurBase(QStringLiteral("Le registre %1 n'a pu reprendre les séances des fichiers du jour : %2.")
                             .arg(etat.nom, Cause(echec.erreur())));
    }
}

QSqlDatabase BaseRegistre()
{
    EtatRegistre &etat = Registre();
    if (!etat.actif)
        throw ErreurBase(QStringLiteral("Le registre %1 n'est pas utilisé : la caisse ne peut être clôturée.")
                             .arg(etat.nom.isEmpty() ? NomRegistre() : etat.nom));
    try {
        // Before the caller uses the connection, queued sessions are written, or a closed
        // connection is reopened.
        if (etat.attente.isEmpty())
            Rouvrir();
        else
            InsererTout(etat.attente);
        etat.attente.clear();
        etat.enPanne = false;
    } catch (const EchecRegistre &echec) {
        throw ErreurBase(
            QStringLiteral("Le registre %1 ne peut être utilisé : %2.").arg(etat.nom, Cause(echec.erreur())));
    }
    return Base();
}

QString CauseRegistre(const QSqlError &erreur)
{
    return Cause(erreur);
}

// Sessions are ordered by end, then by post. A missing connection fails in Executer and comes out
// as ErreurBase.
QList<SeanceRegistre> LireSeances()
{
    QList<SeanceRegistre> seances;
    try {
        QSqlQuery requete = Executer(ColonnesSeance + QStringLiteral(" ORDER BY fin_utc, poste"));
        while (requete.next())
            seances << SeanceLue(requete);
    } catch (const EchecRegistre &echec) {
        throw ErreurBase(
            QStringLiteral("Le registre %1 ne peut être lu : %2.").arg(Registre().nom, Cause(echec.erreur())));
    }
    return seances;
}

std::optional<std::int64_t> NumeroRecu(int poste, std::int64_t debutUtc)
{
    // No receipt is returned when the ledger is inactive or closed, the id is absent, the number
    // is NULL or the query fails.
    if (!Registre().actif || !Base().isOpen())
        return std::nullopt;
    try {
        QSqlQuery requete =
            Executer(QStringLiteral("SELECT numero_recu FROM seances WHERE id = ?"), {IdentiteSeance(poste, debutUtc)});
        if (requete.next() && !requete.value(0).isNull())
            return requete.value(0).toLongLong();
    } catch (const EchecRegistre &) {}
    return std::nullopt;
}

std::optional<SeanceRegistre> SeanceDuRecu(std::int64_t numero)
{
    if (!Registre().actif)
        throw ErreurBase(QStringLiteral("Le registre %1 n'est pas utilisé : les reçus ne peuvent être retrouvés.")
                             .arg(NomRegistre()));
    try {
        // Reconnects a closed ledger. A receipt number that no session holds gives an empty
        // result.
        Rouvrir();
        QSqlQuery requete = Executer(ColonnesSeance + QStringLiteral(" WHERE numero_recu = ?"), {qint64(numero)});
        if (requete.next())
            return SeanceLue(requete);
    } catch (const EchecRegistre &echec) {
        throw ErreurBase(
            QStringLiteral("Le registre %1 ne peut être lu : %2.").arg(Registre().nom, Cause(echec.erreur())));
    }
    return std::nullopt;
}
