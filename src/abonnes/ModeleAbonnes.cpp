/*
 * Keeps the table's records in m_lignes and at most one edit, described by m_etat, the edited row
 * m_ligne, the flag m_modifie and the snapshot m_original. setData starts a modification on the
 * first real change. Valider writes through TableAbonnes, Annuler restores the snapshot or removes
 * the inserted row, and RetourConsultation chooses between the two. Insertions and removals shift
 * m_courante and m_ligne so the indicator keeps pointing at the same record. Every state change
 * repaints the indicator of the rows involved and emits EtatChange.
 */
#include "ModeleAbonnes.h"

#include <algorithm>
#include <optional>

ModeleAbonnes::ModeleAbonnes(QObject *parent)
    : QAbstractTableModel(parent)
{
    Lire();
}

ModeleAbonnes::~ModeleAbonnes() = default;

// Rejects indexes from another model and rows or columns past the data.
bool ModeleAbonnes::Valide(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.row() < m_lignes.size() &&
        index.column() < NbChampsAbonnes;
}

int ModeleAbonnes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int ModeleAbonnes::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbChampsAbonnes;
}

// Returns a null value when out of range, the same as for an empty field.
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
        // Display and edit use the same text, which lets Prendre spot an editor that was left
        // unchanged.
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
    // Only the current row shows a glyph: "*" while it is being inserted, "I" while it is
    // modified, "►" otherwise.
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
    // While a record is being edited, every other row refuses changes.
    if (m_etat != Etat::Consultation && ligne != m_ligne)
        return false;

    // Only a value of the field's own type gets in.
    const std::optional<QVariant> valeurPropre = ValeurPropre(champ, valeur);
    if (!valeurPropre)
        return false;
    const QVariant &propre = *valeurPropre;

    // The same value again changes nothing, not even the record's state.
    const QVariant &actuelle = m_lignes[ligne].valeurs[static_cast<std::size_t>(champ)];
    if (actuelle.isNull() && propre.isNull())
        return true;
    // Equal values of different types still count as a change.
    if (!actuelle.isNull() && !propre.isNull() && actuelle == propre && actuelle.metaType() == propre.metaType())
        return true;
    // Modifier runs before the assignment, so m_original holds the record as it was before this
    // first change.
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

// Both the old and the new edited rows are repainted. Going back to consultation also clears the
// changed flag.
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
    // The table is read before beginResetModel, so if the read raises, the rows shown stay
    // untouched.
    QList<Enregistrement> lignes = m_table.Lire();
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
        // Dropping an untouched inserted blank above the target shifts the target up. Example:
        // blank at row 1, modify row 3, and the record is now at row 2. If RetourConsultation
        // raises, nothing changes.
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
    // Clamped to 0..size, where size means appending at the end.
    ligne = std::clamp(ligne, 0, static_cast<int>(m_lignes.size()));
    beginInsertRows({}, ligne, ligne);
    m_lignes.insert(ligne, Enregistrement{});
    // The current row moves down with its record when the blank goes before or at it.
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
    // An opened record with no change goes back to consultation without a write.
    if (m_etat == Etat::Modification && !m_modifie) {
        DefinirEtat(Etat::Consultation, -1);
        return;
    }
    const int ligne = m_ligne;
    if (m_etat == Etat::Insertion) {
        // Replaced with what Ajouter returns, so the row carries what the table stored.
        enregistrement = m_table.Ajouter(enregistrement.valeurs);
    } else {
        try {
            // m_original is passed along with the new values so the table can tell which fields
            // changed and whether another program changed them meanwhile.
            enregistrement = m_table.Remplacer(m_original, enregistrement.valeurs);
        } catch (const ErreurEnregistrementModifie &erreur) {
            // The operator's changes give way to what the other program
            // stored, shown in their place.
            enregistrement = erreur.Stocke();
            DefinirEtat(Etat::Consultation, -1);
            Q_EMIT dataChanged(index(ligne, 0), index(ligne, NbChampsAbonnes - 1), {Qt::DisplayRole, Qt::EditRole});
            throw ErreurBase(erreur.message() +
                             QStringLiteral(" ; il est affiché tel qu'il est enregistré, sans vos modifications"));
        }
    }
    DefinirEtat(Etat::Consultation, -1);
    // What another program changed in the other fields shows too.
    Q_EMIT dataChanged(index(ligne, 0), index(ligne, NbChampsAbonnes - 1), {Qt::DisplayRole, Qt::EditRole});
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
        // The state is reset while the row still exists, so its indicator repaint points at a
        // valid row.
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
    // Only a stored record is deleted from the table. This happens before the row is removed, so a
    // failing delete leaves the row in place.
    if (m_lignes[ligne].stocke)
        m_table.Supprimer(m_lignes[ligne].rowid);
    if (ligne == LigneEdition())
        DefinirEtat(Etat::Consultation, -1);
    beginRemoveRows({}, ligne, ligne);
    m_lignes.removeAt(ligne);
    // The edited row shifts up when a row above it is removed.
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
    // Linear search. Rows not yet stored never match.
    for (int ligne = 0; ligne < m_lignes.size(); ++ligne)
        if (m_lignes[ligne].stocke && m_lignes[ligne].rowid == rowid)
            return ligne;
    return -1;
}

void ModeleAbonnes::RetourConsultation()
{
    if (m_etat == Etat::Consultation)
        return;
    // With changes the record is written and can raise; without changes the edit is simply
    // dropped.
    if (m_modifie)
        Valider();
    else
        Annuler();
}
