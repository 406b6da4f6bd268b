#pragma once

#include "ChampsAbonnes.h"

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
// where it is stored once written.
struct EnregistrementAbonne
{
    qint64 rowid = 0;
    bool stocke = false;
    ValeursAbonne valeurs;
};

// The table baseGestAbonnes of "DBDEMOS.sqlite" in the working folder. Every
// statement is prepared with bound values; a record is found again by its
// SQLite rowid, since the table has no key and two records may be identical.
// Every failure raises ErreurBase with the engine's cause in French.
class TableAbonnes
{
public:
    // Opens the file, creating the file and the table when missing, and
    // checks that the table has the nine fields in order.
    TableAbonnes();

    static const QString NomFichier;
    static const QString NomTable;

    // Every record, in table order.
    QList<EnregistrementAbonne> Lire() const;
    // Writes a new record; returns its rowid.
    qint64 Ajouter(const ValeursAbonne &valeurs);
    // Rewrites a stored record; a record no longer there is a failure.
    void Remplacer(qint64 rowid, const ValeursAbonne &valeurs);
    void Supprimer(qint64 rowid);

private:
    ConnexionAbonnes m_connexion;
};
