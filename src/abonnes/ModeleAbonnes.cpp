#include "ModeleAbonnes.h"

#include "runtime/Erreur.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cmath>

const QString ConnexionAbonnes::Nom = QStringLiteral("DBDEMOS");
const QString ModeleAbonnes::NomFichier = QStringLiteral("DBDEMOS.sqlite");
const QString ModeleAbonnes::NomTable = QStringLiteral("baseGestAbonnes");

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
        return QStringLiteral("le fichier %1 n'est pas une base de données").arg(ModeleAbonnes::NomFichier);
    case 11: // SQLITE_CORRUPT
        return QStringLiteral("le fichier %1 est endommagé").arg(ModeleAbonnes::NomFichier);
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("la table est verrouillée par un autre programme");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("le fichier %1 ne peut pas être ouvert").arg(ModeleAbonnes::NomFichier);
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
                         .arg(ModeleAbonnes::NomTable, ConnexionAbonnes::Nom, cause));
}

[[noreturn]] void EchecEcriture(const QSqlError &erreur)
{
    throw ErreurBase(QStringLiteral("Impossible d'écrire dans la table %1 : %2")
                         .arg(ModeleAbonnes::NomTable, Cause(erreur)));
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
        existe.addBindValue(ModeleAbonnes::NomTable);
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
                                   .arg(Identifiant(ModeleAbonnes::NomTable), colonnes.join(QStringLiteral(", ")))))
                EchecOuverture(Cause(creation.lastError()));
        }
    }
    QSqlQuery structure(base);
    if (!structure.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Identifiant(ModeleAbonnes::NomTable))))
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

ModeleAbonnes::ModeleAbonnes(QObject *parent)
    : QAbstractTableModel(parent)
    , m_connexion(QDir::current().absoluteFilePath(NomFichier))
{
    PreparerTable();
    Lire();
}

ModeleAbonnes::~ModeleAbonnes() = default;

bool ModeleAbonnes::Valide(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_lignes.size()
        && index.column() < NbChampsAbonnes;
}

int ModeleAbonnes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleAbonnes::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbChampsAbonnes;
}

QVariant ModeleAbonnes::Valeur(int ligne, int champ) const
{
    if (ligne < 0 || ligne >= m_lignes.size() || champ < 0 || champ >= NbChampsAbonnes)
        return {};
    return m_lignes[ligne].valeurs[static_cast<std::size_t>(champ)];
}

QVariant ModeleAbonnes::data(const QModelIndex &index, int role) const
{
    if (!Valide(index))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return TexteValeur(index.column(), Valeur(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
        const GenreChamp genre = ChampsAbonnes().at(static_cast<std::size_t>(index.column())).genre;
        const bool nombre = genre == GenreChamp::Entier16 || genre == GenreChamp::Reel;
        return QVariant::fromValue(Qt::Alignment((nombre ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant ModeleAbonnes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < NbChampsAbonnes)
            return ChampsAbonnes().at(static_cast<std::size_t>(section)).nom;
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole || section != m_courante)
        return {};
    if (section == LigneEdition())
        return m_etat == Etat::Insertion ? QStringLiteral("*") : QStringLiteral("I");
    return QStringLiteral("►");
}

Qt::ItemFlags ModeleAbonnes::flags(const QModelIndex &index) const
{
    if (!Valide(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ModeleAbonnes::setData(const QModelIndex &index, const QVariant &valeur, int role)
{
    if (role != Qt::EditRole || !Valide(index))
        return false;
    const int ligne = index.row();
    const int champ = index.column();
    if (m_etat != Etat::Consultation && ligne != m_ligne)
        return false;

    // Only a value of the field's own type gets in.
    QVariant propre;
    if (!valeur.isNull()) {
        switch (ChampsAbonnes().at(static_cast<std::size_t>(champ)).genre) {
        case GenreChamp::Entier16: {
            bool ok = false;
            const qlonglong v = valeur.toLongLong(&ok);
            if (!ok || valeur.metaType() == QMetaType::fromType<QString>() || v < -32768 || v > 32767)
                return false;
            propre = static_cast<int>(v);
            break;
        }
        case GenreChamp::Texte20:
            if (valeur.metaType() != QMetaType::fromType<QString>())
                return false;
            propre = valeur.toString().left(LongueurTexteChamp);
            break;
        case GenreChamp::Heure:
            if (valeur.metaType() != QMetaType::fromType<QTime>() || !valeur.toTime().isValid())
                return false;
            propre = valeur;
            break;
        case GenreChamp::Reel:
            if (valeur.metaType() != QMetaType::fromType<double>() || !std::isfinite(valeur.toDouble()))
                return false;
            propre = valeur;
            break;
        }
    }

    // The same value again changes nothing, not even the record's state.
    const QVariant &actuelle = m_lignes[ligne].valeurs[static_cast<std::size_t>(champ)];
    if (actuelle.isNull() && propre.isNull())
        return true;
    if (!actuelle.isNull() && !propre.isNull() && actuelle == propre && actuelle.metaType() == propre.metaType())
        return true;
    if (m_etat == Etat::Consultation)
        Modifier(ligne);
    m_lignes[ligne].valeurs[static_cast<std::size_t>(champ)] = propre;
    m_modifie = true;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    Q_EMIT EtatChange();
    return true;
}

void ModeleAbonnes::Indicateur(int ligne)
{
    if (ligne >= 0 && ligne < m_lignes.size())
        Q_EMIT headerDataChanged(Qt::Vertical, ligne, ligne);
}

void ModeleAbonnes::DefinirLigneCourante(int ligne)
{
    if (ligne == m_courante)
        return;
    const int ancienne = m_courante;
    m_courante = ligne;
    Indicateur(ancienne);
    Indicateur(ligne);
}

void ModeleAbonnes::DefinirEtat(Etat etat, int ligne)
{
    const int ancienne = LigneEdition();
    m_etat = etat;
    m_ligne = etat == Etat::Consultation ? -1 : ligne;
    if (etat == Etat::Consultation)
        m_modifie = false;
    Indicateur(ancienne);
    Indicateur(m_ligne);
    Q_EMIT EtatChange();
}

void ModeleAbonnes::Lire()
{
    QList<Enregistrement> lignes;
    {
        QSqlQuery requete(Base());
        requete.setForwardOnly(true);
        if (!requete.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                              .arg(ListeChamps(), Identifiant(NomTable))))
            EchecOuverture(Cause(requete.lastError()));
        while (requete.next()) {
            Enregistrement enregistrement;
            enregistrement.rowid = requete.value(0).toLongLong();
            enregistrement.stocke = true;
            for (int c = 0; c < NbChampsAbonnes; ++c)
                enregistrement.valeurs[static_cast<std::size_t>(c)] = DepuisStockage(c, requete.value(c + 1));
            lignes.append(std::move(enregistrement));
        }
        if (requete.lastError().isValid())
            EchecOuverture(Cause(requete.lastError()));
    }
    beginResetModel();
    m_lignes = std::move(lignes);
    m_etat = Etat::Consultation;
    m_ligne = -1;
    m_modifie = false;
    m_courante = -1;
    endResetModel();
    Q_EMIT EtatChange();
}

void ModeleAbonnes::Modifier(int ligne)
{
    if (ligne < 0 || ligne >= m_lignes.size() || ligne == LigneEdition())
        return;
    if (m_etat != Etat::Consultation) {
        const bool retiree = m_etat == Etat::Insertion && !m_modifie && m_ligne < ligne;
        RetourConsultation();
        if (retiree)
            --ligne;
    }
    m_original = m_lignes[ligne];
    m_modifie = false;
    DefinirEtat(Etat::Modification, ligne);
}

int ModeleAbonnes::Inserer(int ligne)
{
    if (m_etat != Etat::Consultation) {
        const bool retiree = m_etat == Etat::Insertion && !m_modifie && m_ligne < ligne;
        RetourConsultation();
        if (retiree)
            --ligne;
    }
    ligne = std::clamp(ligne, 0, static_cast<int>(m_lignes.size()));
    beginInsertRows({}, ligne, ligne);
    m_lignes.insert(ligne, Enregistrement{});
    if (m_courante >= ligne)
        ++m_courante;
    endInsertRows();
    m_modifie = false;
    DefinirEtat(Etat::Insertion, ligne);
    return ligne;
}

void ModeleAbonnes::Valider()
{
    if (m_etat == Etat::Consultation)
        return;
    Enregistrement &enregistrement = m_lignes[m_ligne];
    if (m_etat == Etat::Modification && !m_modifie) {
        DefinirEtat(Etat::Consultation, -1);
        return;
    }
    {
        QSqlQuery requete(Base());
        if (m_etat == Etat::Insertion) {
            QStringList marques;
            for (int c = 0; c < NbChampsAbonnes; ++c)
                marques << QStringLiteral("?");
            Preparer(requete,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(Identifiant(NomTable), ListeChamps(), marques.join(QStringLiteral(", "))),
                     EchecEcriture);
        } else {
            QStringList affectations;
            for (const ChampAbonne &champ : ChampsAbonnes())
                affectations << Identifiant(champ.nom) + QStringLiteral(" = ?");
            Preparer(requete,
                     QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                         .arg(Identifiant(NomTable), affectations.join(QStringLiteral(", "))),
                     EchecEcriture);
        }
        for (int c = 0; c < NbChampsAbonnes; ++c)
            requete.addBindValue(VersStockage(c, enregistrement.valeurs[static_cast<std::size_t>(c)]));
        if (m_etat == Etat::Modification)
            requete.addBindValue(enregistrement.rowid);
        Lancer(requete, EchecEcriture);
        if (m_etat == Etat::Insertion) {
            enregistrement.rowid = requete.lastInsertId().toLongLong();
            enregistrement.stocke = true;
        } else if (requete.numRowsAffected() != 1) {
            throw ErreurBase(QStringLiteral("Impossible d'écrire dans la table %1 : "
                                            "l'enregistrement n'y est plus")
                                 .arg(NomTable));
        }
    }
    DefinirEtat(Etat::Consultation, -1);
}

void ModeleAbonnes::Annuler()
{
    if (m_etat == Etat::Modification) {
        const int ligne = m_ligne;
        m_lignes[ligne] = m_original;
        DefinirEtat(Etat::Consultation, -1);
        Q_EMIT dataChanged(index(ligne, 0), index(ligne, NbChampsAbonnes - 1), {Qt::DisplayRole, Qt::EditRole});
    } else if (m_etat == Etat::Insertion) {
        const int ligne = m_ligne;
        DefinirEtat(Etat::Consultation, -1);
        beginRemoveRows({}, ligne, ligne);
        m_lignes.removeAt(ligne);
        if (m_courante > ligne)
            --m_courante;
        else if (m_courante == ligne)
            m_courante = -1;
        endRemoveRows();
        Q_EMIT EtatChange();
    }
}

void ModeleAbonnes::Supprimer(int ligne)
{
    if (ligne < 0 || ligne >= m_lignes.size())
        return;
    if (ligne == LigneEdition() && m_etat == Etat::Insertion) {
        Annuler();
        return;
    }
    if (m_lignes[ligne].stocke) {
        QSqlQuery requete(Base());
        Preparer(requete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Identifiant(NomTable)), EchecEcriture);
        requete.addBindValue(m_lignes[ligne].rowid);
        Lancer(requete, EchecEcriture);
    }
    if (ligne == LigneEdition())
        DefinirEtat(Etat::Consultation, -1);
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    if (m_ligne > ligne)
        --m_ligne;
    if (m_courante > ligne)
        --m_courante;
    else if (m_courante == ligne)
        m_courante = -1;
    endRemoveRows();
    Q_EMIT EtatChange();
}

qint64 ModeleAbonnes::Rowid(int ligne) const
{
    if (ligne < 0 || ligne >= m_lignes.size() || !m_lignes[ligne].stocke)
        return -1;
    return m_lignes[ligne].rowid;
}

int ModeleAbonnes::LigneDeRowid(qint64 rowid) const
{
    for (int ligne = 0; ligne < m_lignes.size(); ++ligne)
        if (m_lignes[ligne].stocke && m_lignes[ligne].rowid == rowid)
            return ligne;
    return -1;
}

void ModeleAbonnes::RetourConsultation()
{
    if (m_etat == Etat::Consultation)
        return;
    if (m_modifie)
        Valider();
    else
        Annuler();
}
