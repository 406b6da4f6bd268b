#include "TableAbonnes.h"

#include "runtime/Erreur.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

const QString ConnexionAbonnes::Nom = QStringLiteral("DBDEMOS");
const QString TableAbonnes::NomFichier = QStringLiteral("DBDEMOS.sqlite");
const QString TableAbonnes::NomTable = QStringLiteral("baseGestAbonnes");

namespace {

QSqlDatabase Base()
{
    return QSqlDatabase::database(ConnexionAbonnes::Nom, false);
}

// An SQL identifier in double quotes; every name here is the program's own.
QString Identifiant(const QString &nom)
{
    QString echappe = nom;
    echappe.replace(u'"', QStringLiteral("\"\""));
    return u'"' + echappe + u'"';
}

QString ListeChamps()
{
    QStringList noms;
    for (const ChampAbonne &champ : ChampsAbonnes())
        noms << Identifiant(champ.nom);
    return noms.join(QStringLiteral(", "));
}

// What the engine's result code means, in the operator's language.
QString Cause(const QSqlError &erreur)
{
    bool ok = false;
    const int code = erreur.nativeErrorCode().toInt(&ok) & 0xFF;
    switch (ok ? code : -1) {
    case 26: // SQLITE_NOTADB
        return QStringLiteral("le fichier %1 n'est pas une base de données").arg(TableAbonnes::NomFichier);
    case 11: // SQLITE_CORRUPT
        return QStringLiteral("le fichier %1 est endommagé").arg(TableAbonnes::NomFichier);
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("la table est verrouillée par un autre programme");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("le fichier %1 ne peut pas être ouvert").arg(TableAbonnes::NomFichier);
    case 8: // SQLITE_READONLY
        return QStringLiteral("la base de données est en lecture seule");
    case 3: // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("accès refusé");
    case 13: // SQLITE_FULL
        return QStringLiteral("disque plein");
    case 10: // SQLITE_IOERR
        return QStringLiteral("erreur d'entrée/sortie");
    default: {
        // The engine's own words, without the driver's.
        const QString detail = erreur.databaseText().trimmed();
        return QStringLiteral("erreur du moteur de base de données (%1)")
            .arg(detail.isEmpty() ? erreur.text().trimmed() : detail);
    }
    }
}

[[noreturn]] void EchecOuverture(const QString &cause)
{
    throw ErreurBase(QStringLiteral("Impossible d'ouvrir la table %1 de la base %2 : %3")
                         .arg(TableAbonnes::NomTable, ConnexionAbonnes::Nom, cause));
}

[[noreturn]] void EchecEcriture(const QSqlError &erreur)
{
    throw ErreurBase(QStringLiteral("Impossible d'écrire dans la table %1 : %2")
                         .arg(TableAbonnes::NomTable, Cause(erreur)));
}

void Preparer(QSqlQuery &requete, const QString &instruction, void (*echec)(const QSqlError &))
{
    if (!requete.prepare(instruction))
        echec(requete.lastError());
}

void Lancer(QSqlQuery &requete, void (*echec)(const QSqlError &))
{
    if (!requete.exec())
        echec(requete.lastError());
}

// Creates the table when the database does not have it, then checks that it
// is the register's table: the nine fields, in order.
void PreparerTable()
{
    QSqlDatabase base = Base();
    {
        QSqlQuery existe(base);
        if (!existe.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?")))
            EchecOuverture(Cause(existe.lastError()));
        existe.addBindValue(TableAbonnes::NomTable);
        if (!existe.exec() || !existe.next())
            EchecOuverture(Cause(existe.lastError()));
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
    if (noms != attendus)
        EchecOuverture(QStringLiteral("la table n'a pas les champs attendus"));
}

} // namespace

ConnexionAbonnes::ConnexionAbonnes(const QString &fichier)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        EchecOuverture(QStringLiteral("le pilote SQLite est absent"));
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
    QSqlDatabase::removeDatabase(Nom);
}

TableAbonnes::TableAbonnes()
    : m_connexion(QDir::current().absoluteFilePath(NomFichier))
{
    PreparerTable();
}

QList<EnregistrementAbonne> TableAbonnes::Lire() const
{
    QList<EnregistrementAbonne> lignes;
    QSqlQuery requete(Base());
    requete.setForwardOnly(true);
    if (!requete.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                          .arg(ListeChamps(), Identifiant(NomTable))))
        EchecOuverture(Cause(requete.lastError()));
    while (requete.next()) {
        EnregistrementAbonne enregistrement;
        enregistrement.rowid = requete.value(0).toLongLong();
        enregistrement.stocke = true;
        for (int c = 0; c < NbChampsAbonnes; ++c)
            enregistrement.valeurs[static_cast<std::size_t>(c)] = DepuisStockage(c, requete.value(c + 1));
        lignes.append(std::move(enregistrement));
    }
    if (requete.lastError().isValid())
        EchecOuverture(Cause(requete.lastError()));
    return lignes;
}

qint64 TableAbonnes::Ajouter(const ValeursAbonne &valeurs)
{
    QSqlQuery requete(Base());
    QStringList marques;
    for (int c = 0; c < NbChampsAbonnes; ++c)
        marques << QStringLiteral("?");
    Preparer(requete,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(Identifiant(NomTable), ListeChamps(), marques.join(QStringLiteral(", "))),
             EchecEcriture);
    for (int c = 0; c < NbChampsAbonnes; ++c)
        requete.addBindValue(VersStockage(c, valeurs[static_cast<std::size_t>(c)]));
    Lancer(requete, EchecEcriture);
    return requete.lastInsertId().toLongLong();
}

void TableAbonnes::Remplacer(qint64 rowid, const ValeursAbonne &valeurs)
{
    QSqlQuery requete(Base());
    QStringList affectations;
    for (const ChampAbonne &champ : ChampsAbonnes())
        affectations << Identifiant(champ.nom) + QStringLiteral(" = ?");
    Preparer(requete,
             QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                 .arg(Identifiant(NomTable), affectations.join(QStringLiteral(", "))),
             EchecEcriture);
    for (int c = 0; c < NbChampsAbonnes; ++c)
        requete.addBindValue(VersStockage(c, valeurs[static_cast<std::size_t>(c)]));
    requete.addBindValue(rowid);
    Lancer(requete, EchecEcriture);
    if (requete.numRowsAffected() != 1)
        throw ErreurBase(QStringLiteral("Impossible d'écrire dans la table %1 : "
                                        "l'enregistrement n'y est plus")
                             .arg(NomTable));
}

void TableAbonnes::Supprimer(qint64 rowid)
{
    QSqlQuery requete(Base());
    Preparer(requete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Identifiant(NomTable)), EchecEcriture);
    requete.addBindValue(rowid);
    Lancer(requete, EchecEcriture);
}
