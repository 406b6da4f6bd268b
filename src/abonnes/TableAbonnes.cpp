/*
 * Wraps the register's SQLite file through Qt SQL under one named connection. ConnexionAbonnes
 * adds and opens that connection. TableAbonnes then runs quick_check, creates the table from
 * ChampsAbonnes when missing, checks the column names, and records itself as the open table.
 * Statements quote names through Identifiant and bind every value; each failure becomes
 * ErreurBase, with Cause turning the engine's error into French. Ajouter and Remplacer write
 * inside a Transaction, read the stored record back and commit. Remplacer's WHERE clause repeats
 * the values read earlier, so a record changed by someone else is found and not overwritten.
 */
#include "TableAbonnes.h"

#include "runtime/ErreurSqlite.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>
#include <utility>

const QString ConnexionAbonnes::Nom = QStringLiteral("DBDEMOS");
const QString TableAbonnes::NomFichier = QStringLiteral("DBDEMOS.sqlite");
const QString TableAbonnes::NomTable = QStringLiteral("baseGestAbonnes");

namespace {

QSqlDatabase Base()
{
    // Takes the named connection without opening it (second argument false); ConnexionAbonnes has
    // already opened it.
    return QSqlDatabase::database(ConnexionAbonnes::Nom, false);
}

// An SQL identifier in double quotes; every name here is the program's own.
QString Identifiant(const QString &nom)
{
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    QString echappe = nom;
    echappe.replace(u'"', QStringLiteral("\"\""));
    return u'"' + echappe + u'"';
}

QString ListeChamps()
{
    // Names in ChampsAbonnes order. Every SELECT puts rowid first, so field c is read from column
    // c + 1.
    QStringList noms;
    for (const ChampAbonne &champ : ChampsAbonnes())
        noms << Identifiant(champ.nom);
    return noms.join(QStringLiteral(", "));
}

QString Endommage()
{
    return QStringLiteral("le fichier %1 est endommagé").arg(TableAbonnes::NomFichier);
}

// What the engine's result code means, in the operator's language.
QString Cause(const QSqlError &erreur)
{
    switch (CodeSqlite(erreur)) {
    case 26: // SQLITE_NOTADB
        return QStringLiteral("le fichier %1 n'est pas une base de données").arg(TableAbonnes::NomFichier);
    case 11: // SQLITE_CORRUPT
        return Endommage();
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("la table est verrouillée par un autre programme");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("le fichier %1 ne peut pas être ouvert").arg(TableAbonnes::NomFichier);
    case 8: // SQLITE_READONLY
        return QStringLiteral("la base de données est en lecture seule");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("accès refusé");
    case 13: // SQLITE_FULL
        return QStringLiteral("disque plein");
    case 10: // SQLITE_IOERR
        return QStringLiteral("erreur d'entrée/sortie");
    default:
        // Any other code is reported in the engine's own words.
        return MotsDuMoteur(erreur);
    }
}

[[noreturn]] void EchecOuverture(const QString &cause)
{
    throw ErreurBase(QStringLiteral("Impossible d'ouvrir la table %1 de la base %2 : %3")
                         .arg(TableAbonnes::NomTable, ConnexionAbonnes::Nom, cause));
}

[[noreturn]] void EchecEcriture(const QSqlError &erreur)
{
    throw ErreurBase(
        QStringLiteral("Impossible d'écrire dans la table %1 : %2").arg(TableAbonnes::NomTable, Cause(erreur)));
}

void Preparer(QSqlQuery &requete, const QString &instruction, void (*echec)(const QSqlError &))
{
    // Every call here passes EchecEcriture, which throws, so a failed prepare never reaches
    // binding or execution.
    if (!requete.prepare(instruction))
        echec(requete.lastError());
}

void Lancer(QSqlQuery &requete, void (*echec)(const QSqlError &))
{
    if (!requete.exec())
        echec(requete.lastError());
}

// A damaged file may still read well up to the subscribers' last record:
// the engine's check of the whole file finds what a reading would not.
void ControlerFichier()
{
    QSqlQuery controle(Base());
    controle.setForwardOnly(true);
    if (!controle.exec(QStringLiteral("PRAGMA quick_check")))
        EchecOuverture(Cause(controle.lastError()));
    QStringList constats;
    while (controle.next())
        constats << controle.value(0).toString();
    // An error while stepping through the rows also counts, not only one at exec.
    if (controle.lastError().isValid())
        EchecOuverture(Cause(controle.lastError()));
    // Anything other than exactly one row "ok", including no row at all, is treated as damage.
    if (constats != QStringList{QStringLiteral("ok")})
        EchecOuverture(Endommage());
}

// Checks the file, creates the table when the database does not have it,
// then checks that it is the register's table: the nine fields, in order.
void PreparerTable()
{
    ControlerFichier();
    QSqlDatabase base = Base();
    {
        QSqlQuery existe(base);
        if (!existe.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?")))
            EchecOuverture(Cause(existe.lastError()));
        existe.addBindValue(TableAbonnes::NomTable);
        if (!existe.exec() || !existe.next())
            EchecOuverture(Cause(existe.lastError()));
        // A count of 0 means the table is absent. It is created with one column per field and no
        // key, so rowid is the only way to tell records apart.
        if (existe.value(0).toLongLong() == 0) {
            QStringList colonnes;
            for (const ChampAbonne &champ : ChampsAbonnes()) {
                QString type;
                switch (champ.genre) {
                case GenreChamp::Entier16:
                    type = QStringLiteral("INTEGER");
                    break;
                case GenreChamp::Texte20:
                case GenreChamp::Heure:
                    type = QStringLiteral("TEXT");
                    break;
                case GenreChamp::Reel:
                    type = QStringLiteral("REAL");
                    break;
                }
                colonnes << Identifiant(champ.nom) + u' ' + type;
            }
            QSqlQuery creation(base);
            if (!creation.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                                   .arg(Identifiant(TableAbonnes::NomTable), colonnes.join(QStringLiteral(", ")))))
                EchecOuverture(Cause(creation.lastError()));
        }
    }
    QSqlQuery structure(base);
    if (!structure.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Identifiant(TableAbonnes::NomTable))))
        EchecOuverture(Cause(structure.lastError()));
    QStringList noms;
    while (structure.next())
        noms << structure.value(1).toString();
    QStringList attendus;
    for (const ChampAbonne &champ : ChampsAbonnes())
        attendus << champ.nom;
    // A missing, extra, renamed or reordered column fails the opening; column types are not
    // compared.
    if (noms != attendus)
        EchecOuverture(QStringLiteral("la table n'a pas les champs attendus"));
}

EnregistrementAbonne Enregistrement(const QSqlQuery &requete)
{
    EnregistrementAbonne enregistrement;
    enregistrement.rowid = requete.value(0).toLongLong();
    // stockees keeps the engine's raw values, which Remplacer later uses as its WHERE condition;
    // valeurs holds them converted by DepuisStockage.
    enregistrement.stocke = true;
    for (std::size_t c = 0; c < NbChampsAbonnes; ++c) {
        enregistrement.stockees[c] = requete.value(static_cast<int>(c) + 1);
        enregistrement.valeurs[c] = DepuisStockage(static_cast<int>(c), enregistrement.stockees[c]);
    }
    return enregistrement;
}

// The record as stored, read while writing; nullopt when it is not there.
std::optional<EnregistrementAbonne> Relire(qint64 rowid)
{
    QSqlQuery requete(Base());
    requete.setForwardOnly(true);
    Preparer(requete,
             QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?")
                 .arg(ListeChamps(), Identifiant(TableAbonnes::NomTable)),
             EchecEcriture);
    requete.addBindValue(rowid);
    Lancer(requete, EchecEcriture);
    // next() is false both when there is no such row and when an error occurs; lastError tells the
    // two apart.
    if (!requete.next()) {
        if (requete.lastError().isValid())
            EchecEcriture(requete.lastError());
        return std::nullopt;
    }
    return Enregistrement(requete);
}

bool MemeValeur(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal and a null never equals a value. Otherwise the types must match too, so
    // an integer 1 and a string "1" count as different.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.metaType() == b.metaType() && a == b;
}

// A write and the reading of its result, seen by no other program apart;
// dropped unless confirmed.
class Transaction
{
public:
    // Begins the transaction at once; a failure to begin throws before any statement runs.
    Transaction()
    {
        QSqlDatabase base = Base();
        if (!base.transaction())
            EchecEcriture(base.lastError());
    }
    ~Transaction()
    {
        // Runs when an exception leaves Ajouter or Remplacer before Confirmer, undoing the write.
        // The result of the rollback is not checked.
        if (!m_confirmee)
            Base().rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void Confirmer()
    {
        QSqlDatabase base = Base();
        if (!base.commit())
            EchecEcriture(base.lastError());
        // Set only after commit succeeds, so a failed commit still leads the destructor to roll
        // back.
        m_confirmee = true;
    }

private:
    bool m_confirmee = false;
};

[[noreturn]] void EnregistrementDisparu()
{
    throw ErreurBase(QStringLiteral("Impossible d'écrire dans la table %1 : "
                                    "l'enregistrement n'y est plus")
                         .arg(TableAbonnes::NomTable));
}

} // namespace

ErreurEnregistrementModifie::ErreurEnregistrementModifie(EnregistrementAbonne stocke)
    : ErreurBase(QStringLiteral("L'enregistrement a été modifié entre-temps par un autre programme"))
    , m_stocke(std::move(stocke))
{}

ConnexionAbonnes::ConnexionAbonnes(const QString &fichier)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        EchecOuverture(QStringLiteral("le pilote SQLite est absent"));
    // A second connection under the same name is refused, which limits the process to one open
    // table.
    if (QSqlDatabase::contains(Nom))
        EchecOuverture(QStringLiteral("la base est déjà ouverte"));
    QString cause;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Nom);
        base.setDatabaseName(fichier);
        if (!base.open())
            cause = Cause(base.lastError());
    }
    if (!cause.isEmpty()) {
        // A failed open removes the connection again, so a later attempt can add it anew.
        QSqlDatabase::removeDatabase(Nom);
        EchecOuverture(cause);
    }
}

ConnexionAbonnes::~ConnexionAbonnes()
{
    {
        QSqlDatabase base = Base();
        base.close();
    }
    // Removed after the handle's scope closes, for the same reason as in the constructor.
    QSqlDatabase::removeDatabase(Nom);
}

namespace {
TableAbonnes *g_ouverte = nullptr;
}

TableAbonnes::TableAbonnes()
    : m_connexion(QDir::current().absoluteFilePath(NomFichier))
{
    // m_connexion is opened before this body runs. If PreparerTable throws, its destructor removes
    // the connection and g_ouverte is left unchanged.
    PreparerTable();
    g_ouverte = this;
}

TableAbonnes::~TableAbonnes()
{
    // Cleared only if this object is the one recorded, so another table's registration is left
    // untouched.
    if (g_ouverte == this)
        g_ouverte = nullptr;
}

TableAbonnes *TableAbonnes::Ouverte()
{
    return g_ouverte;
}

QList<EnregistrementAbonne> TableAbonnes::Lire() const
{
    QList<EnregistrementAbonne> lignes;
    QSqlQuery requete(Base());
    requete.setForwardOnly(true);
    // A failed read reports an opening failure, not a write failure.
    if (!requete.exec(
            QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(ListeChamps(), Identifiant(NomTable))))
        EchecOuverture(Cause(requete.lastError()));
    while (requete.next())
        lignes.append(Enregistrement(requete));
    if (requete.lastError().isValid())
        EchecOuverture(Cause(requete.lastError()));
    return lignes;
}

EnregistrementAbonne TableAbonnes::Ajouter(const ValeursAbonne &valeurs)
{
    Transaction transaction;
    QSqlQuery requete(Base());
    QStringList marques;
    // One placeholder per field, in ListeChamps order.
    for (int c = 0; c < NbChampsAbonnes; ++c)
        marques << QStringLiteral("?");
    Preparer(requete,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Identifiant(NomTable), ListeChamps(), marques.join(QStringLiteral(", "))),
             EchecEcriture);
    for (int c = 0; c < NbChampsAbonnes; ++c)
        requete.addBindValue(VersStockage(c, valeurs[static_cast<std::size_t>(c)]));
    Lancer(requete, EchecEcriture);
    // With SQLite, lastInsertId is the rowid of the new row.
    const qint64 rowid = requete.lastInsertId().toLongLong();
    // The insert statement is released before Relire runs another query in the same transaction.
    requete.finish();
    // Read back before commit, so the returned record holds the values exactly as the engine
    // stored them.
    const std::optional<EnregistrementAbonne> stocke = Relire(rowid);
    if (!stocke)
        EnregistrementDisparu();
    transaction.Confirmer();
    return *stocke;
}

EnregistrementAbonne TableAbonnes::Remplacer(const EnregistrementAbonne &lu, const ValeursAbonne &valeurs)
{
    // Only what the operator changed is written, and only over what was read.
    QStringList affectations;
    QStringList conditions;
    QVariantList nouvelles;
    QVariantList anciennes;
    for (std::size_t c = 0; c < NbChampsAbonnes; ++c) {
        // For example, if only field 2 changed, the statement becomes UPDATE ... SET "f2" = ?
        // WHERE rowid = ? AND "f2" IS ?.
        if (MemeValeur(lu.valeurs[c], valeurs[c]))
            continue;
        const QString champ = Identifiant(ChampsAbonnes().at(c).nom);
        affectations << champ + QStringLiteral(" = ?");
        // IS rather than =, so a field that was read as NULL still matches a NULL that is stored.
        conditions << champ + QStringLiteral(" IS ?");
        nouvelles << VersStockage(static_cast<int>(c), valeurs[c]);
        anciennes << lu.stockees[c];
    }
    if (affectations.isEmpty()) {
        // Nothing differs, so nothing is written and no transaction is opened; only the current
        // stored record is read.
        std::optional<EnregistrementAbonne> stocke = Relire(lu.rowid);
        if (!stocke)
            EnregistrementDisparu();
        return std::move(*stocke);
    }

    Transaction transaction;
    QSqlQuery requete(Base());
    Preparer(requete,
             QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                 .arg(Identifiant(NomTable), affectations.join(QStringLiteral(", ")),
                      conditions.join(QStringLiteral(" AND "))),
             EchecEcriture);
    // Values are bound in placeholder order: the SET values, then the rowid, then the old values
    // for the conditions.
    for (const QVariant &valeur : std::as_const(nouvelles))
        requete.addBindValue(valeur);
    requete.addBindValue(lu.rowid);
    for (const QVariant &valeur : std::as_const(anciennes))
        requete.addBindValue(valeur);
    Lancer(requete, EchecEcriture);
    // Zero rows means either the record is gone or one of its fields changed; the re-read below
    // tells which.
    const bool ecrit = requete.numRowsAffected() == 1;
    requete.finish();
    std::optional<EnregistrementAbonne> stocke = Relire(lu.rowid);
    // The commit happens even when nothing was written, before either error is raised.
    transaction.Confirmer();
    if (!stocke)
        EnregistrementDisparu();
    if (!ecrit)
        throw ErreurEnregistrementModifie(std::move(*stocke));
    return std::move(*stocke);
}

void TableAbonnes::Supprimer(qint64 rowid)
{
    QSqlQuery requete(Base());
    // No transaction and no check of the affected rows, so a rowid that is already gone deletes
    // nothing and raises nothing.
    Preparer(requete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Identifiant(NomTable)), EchecEcriture);
    requete.addBindValue(rowid);
    Lancer(requete, EchecEcriture);
}
