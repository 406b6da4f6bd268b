#pragma once

#include "ChampsAbonnes.h"
#include "runtime/Erreur.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>

// The named connection to the database "DBDEMOS", open for the life of the
// object. The connection is removed again on destruction, so that the
// program can be created anew in the same process.
class ConnexionAbonnes
{
public:
    // Opens (and creates when missing) the file; raises ErreurBase.
    explicit ConnexionAbonnes(const QString &fichier);
    ~ConnexionAbonnes();
    ConnexionAbonnes(const ConnexionAbonnes &) = delete;
    ConnexionAbonnes &operator=(const ConnexionAbonnes &) = delete;

    static const QString Nom;
};

using ValeursAbonne = std::array<QVariant, NbChampsAbonnes>;

// A record as the register holds it: the typed values of ChampsAbonnes, and
// where it is stored once written, with the values as the engine gave them
// then, to find out whether another program changed them since.
struct EnregistrementAbonne
{
    qint64 rowid = 0;
    bool stocke = false;
    ValeursAbonne valeurs;
    ValeursAbonne stockees;
};

// A record that another program changed between its reading and its
// writing; carries the record as it is stored now.
class ErreurEnregistrementModifie : public ErreurBase
{
public:
    explicit ErreurEnregistrementModifie(EnregistrementAbonne stocke);
    const EnregistrementAbonne &Stocke() const noexcept { return m_stocke; }

private:
    EnregistrementAbonne m_stocke;
};

// The table baseGestAbonnes of "DBDEMOS.sqlite" in the working folder. Every
// statement is prepared with bound values; a record is found again by its
// SQLite rowid, since the table has no key and two records may be identical.
// Every failure raises ErreurBase with the engine's cause in French.
class TableAbonnes
{
public:
    // Opens the file, creating the file and the table when missing, and
    // checks that the file is sound and the table has the nine fields in
    // order.
    TableAbonnes();
    ~TableAbonnes();
    TableAbonnes(const TableAbonnes &) = delete;
    TableAbonnes &operator=(const TableAbonnes &) = delete;

    // The table open in this process (one connection at most), or nullptr:
    // what the accounting debits a subscriber through.
    static TableAbonnes *Ouverte();

    static const QString NomFichier;
    static const QString NomTable;

    // Every record, in table order.
    QList<EnregistrementAbonne> Lire() const;
    // Writes a new record; returns it as stored.
    EnregistrementAbonne Ajouter(const ValeursAbonne &valeurs);
    // Writes the fields of `valeurs` that differ from those of `lu`, in one
    // statement that finds the record only if it still holds, in these
    // fields, what `lu` was read with; returns the record as stored then
    // (read again even when nothing is to be written). A
    // record changed meanwhile raises ErreurEnregistrementModifie and nothing
    // is written; a record no longer there is a failure.
    EnregistrementAbonne Remplacer(const EnregistrementAbonne &lu, const ValeursAbonne &valeurs);
    void Supprimer(qint64 rowid);

private:
    ConnexionAbonnes m_connexion;
};
