/*
 * Checks the subscriber table end to end: records are added, rewritten, read back and deleted in a
 * fresh working folder, and every field is compared by null-ness, Qt type and value. A second
 * table object, and in one case a raw SQLite connection of its own, reads or changes the same
 * file, so the checks depend on the file alone. The concurrent cases check that Remplacer merges
 * only untouched fields. Otherwise it throws ErreurEnregistrementModifie carrying the record as
 * stored, and a second Remplacer on that record must then go through.
 */
#include "DossierDeTravail.h"
#include "abonnes/TableAbonnes.h"
#include "runtime/Erreur.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QtTest>

#include <memory>
#include <optional>

// Registers ValeursAbonne with Qt's meta-type system so it can be a QtTest data column and be read
// back by QFETCH.
Q_DECLARE_METATYPE(ValeursAbonne)

// The subscriber table on its own: what is written comes back with its
// field types, found by rowid, in a fresh working folder per case.
class TestTableAbonnes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs each slot once per row that its matching _data slot adds.
    void ecritRelit_data();
    void ecritRelit();
    void enregistrementDisparu();
    void ecritureConcurrente_data();
    void ecritureConcurrente();
};

namespace {

// Fills the fields in order from field 0; fields not given keep a default QVariant, so Valeurs({})
// is a record with every field null.
ValeursAbonne Valeurs(std::initializer_list<QVariant> valeurs)
{
    ValeursAbonne tableau;
    std::copy(valeurs.begin(), valeurs.end(), tableau.begin());
    return tableau;
}

// A subscriber with every field filled.
ValeursAbonne Plein()
{
    // The types matter as much as the values: ComparerValeurs also checks that an int, string,
    // QTime or double comes back as that same type.
    return Valeurs({7, QStringLiteral("Durand"), QStringLiteral("Léa"), QTime(1, 30), 1500.5, QTime(0, 20), 200.0,
                    QTime(1, 10), 1300.5});
}

// Takes the array by value, so the caller's record is untouched and calls can nest, as in
// Avec(Avec(plein, 4, QVariant()), 8, 0.0).
ValeursAbonne Avec(ValeursAbonne valeurs, std::size_t champ, const QVariant &valeur)
{
    valeurs[champ] = valeur;
    return valeurs;
}

// A null read field matches any null expected field; only non-null fields have their type and
// value compared. A failed QCOMPARE returns from this helper only, so callers check
// QTest::currentTestFailed() afterwards.
void ComparerValeurs(const ValeursAbonne &lues, const ValeursAbonne &attendues)
{
    for (std::size_t c = 0; c < lues.size(); ++c) {
        QCOMPARE(lues[c].isNull(), attendues[c].isNull());
        if (!attendues[c].isNull()) {
            QCOMPARE(lues[c].metaType(), attendues[c].metaType());
            QCOMPARE(lues[c], attendues[c]);
        }
    }
}

} // namespace

void TestTableAbonnes::ecritRelit_data()
{
    QTest::addColumn<ValeursAbonne>("premier");
    QTest::addColumn<ValeursAbonne>("second");

    const ValeursAbonne plein = Valeurs({7, QStringLiteral("Durand"), QStringLiteral("Léa"), QTime(1, 30), 1500.5,
                                         QTime(0, 20), 200.0, QTime(1, 10), 1300.5});
    const ValeursAbonne vide = Valeurs({});
    // Quotes of both kinds in a string, a null field between filled ones, and every field after
    // the fourth left null.
    const ValeursAbonne guillemets = Valeurs({-32768, QStringLiteral("O'Hara \"Jo\""), QVariant(), QTime(23, 59, 59)});
    QTest::newRow("plein puis vide") << plein << vide;
    QTest::newRow("vide puis plein") << vide << plein;
    QTest::newRow("guillemets, bornes") << guillemets << plein;
    // The rewrite uses the same values it replaces.
    QTest::newRow("deux jumeaux") << plein << plein;
}

void TestTableAbonnes::ecritRelit()
{
    QFETCH(ValeursAbonne, premier);
    QFETCH(ValeursAbonne, second);
    DossierDeTravail dossier;

    qint64 rowids[2] = {};
    {
        TableAbonnes table;
        QVERIFY(table.Lire().isEmpty());
        // Both adds write the same values, so the two records differ only by rowid.
        const EnregistrementAbonne ajoutes[2] = {table.Ajouter(premier), table.Ajouter(premier)};
        rowids[0] = ajoutes[0].rowid;
        rowids[1] = ajoutes[1].rowid;
        QVERIFY(rowids[0] != rowids[1]);
        ComparerValeurs(ajoutes[1].valeurs, premier);
        if (QTest::currentTestFailed())
            return;
        // Only the second copy is rewritten; the first must still read back as premier.
        ComparerValeurs(table.Remplacer(ajoutes[1], second).valeurs, second);
        if (QTest::currentTestFailed())
            return;
    }
    // Read again through a new connection: only the file carries the records.
    auto table = std::make_unique<TableAbonnes>();
    // The loop below expects the records in the order they were added.
    QList<EnregistrementAbonne> lues = table->Lire();
    QCOMPARE(lues.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(lues[i].stocke);
        QCOMPARE(lues[i].rowid, rowids[i]);
        ComparerValeurs(lues[i].valeurs, i == 0 ? premier : second);
        if (QTest::currentTestFailed())
            return;
    }

    // After deleting the first copy, the rewritten one must remain with the values of second.
    table->Supprimer(rowids[0]);
    lues = table->Lire();
    QCOMPARE(lues.size(), 1);
    QCOMPARE(lues[0].rowid, rowids[1]);
    ComparerValeurs(lues[0].valeurs, second);
}

// Rewriting a record another program removed meanwhile is refused, not
// silently lost.
void TestTableAbonnes::enregistrementDisparu()
{
    DossierDeTravail dossier;
    TableAbonnes table;
    const EnregistrementAbonne ajoute = table.Ajouter(Valeurs({1, QStringLiteral("Jumeau")}));
    table.Supprimer(ajoute.rowid);
    try {
        // The rowid no longer exists in the file, so the rewrite must throw with this exact
        // message.
        table.Remplacer(ajoute, Valeurs({2, QStringLiteral("Autre")}));
        QFAIL("accepted");
    } catch (const ErreurBase &erreur) {
        QCOMPARE(erreur.message(),
                 QStringLiteral("Impossible d'écrire dans la table baseGestAbonnes : l'enregistrement n'y est plus"));
    }
    // The refused rewrite must not have put a row back.
    QVERIFY(table.Lire().isEmpty());
}

// Another program changes the record through its own connection between
// its reading and its writing: only the fields changed here are written, and
// only when it left them as they were read; otherwise nothing is written and
// the record as stored comes with the error, a sound base for a new write.
void TestTableAbonnes::ecritureConcurrente_data()
{
    // A SET clause put as is into an UPDATE; column names with spaces or accents are in double
    // quotes. Judging by the rows below, Code is field 0, Nom 1, "Prénom" 2, "Temps loué" 3,
    // "Somme versée (DA)" 4 and "Somme restante (DA)" 8.
    QTest::addColumn<QString>("autre"); // what the other program sets
    QTest::addColumn<ValeursAbonne>("voulues");
    QTest::addColumn<bool>("conflit");
    QTest::addColumn<ValeursAbonne>("stockees"); // the record afterwards

    const ValeursAbonne plein = Plein();
    const ValeursAbonne martin = Avec(plein, 1, QStringLiteral("Martin"));
    // Here field 1 changes and there field 2 changes: both changes are kept.
    QTest::newRow("champs distincts") << "\"Prénom\" = 'Lina'" << martin << false
                                      << Avec(martin, 2, QStringLiteral("Lina"));
    QTest::newRow("même champ") << "Nom = 'Moreau'" << martin << true << Avec(plein, 1, QStringLiteral("Moreau"));
    // Field 0 is changed on both sides, so the name change made here is not written either.
    QTest::newRow("un des deux champs") << "Code = 9" << Avec(martin, 0, 8) << true << Avec(plein, 0, 9);
    // Setting a field to NULL also counts as changing it.
    QTest::newRow("champ vidé par l'autre")
        << "\"Temps loué\" = NULL" << Avec(plein, 3, QTime(2, 0)) << true << Avec(plein, 3, QVariant());
    // Emptying field 4 here and the other program's 0 in field 8 are merged; the 0 comes back as a
    // double.
    QTest::newRow("champ vidé ici, un autre changé") << "\"Somme restante (DA)\" = 0" << Avec(plein, 4, QVariant())
                                                     << false << Avec(Avec(plein, 4, QVariant()), 8, 0.0);
    QTest::newRow("somme changée des deux côtés")
        << "\"Somme versée (DA)\" = 1500.25" << Avec(plein, 4, 10.0) << true << Avec(plein, 4, 1500.25);
    // Nothing differs from what was read, so nothing is written: there is no conflict, and the
    // other program's change stays.
    QTest::newRow("rien de changé ici") << "Nom = 'Moreau'" << plein << false
                                        << Avec(plein, 1, QStringLiteral("Moreau"));
}

void TestTableAbonnes::ecritureConcurrente()
{
    QFETCH(QString, autre);
    QFETCH(ValeursAbonne, voulues);
    QFETCH(bool, conflit);
    QFETCH(ValeursAbonne, stockees);
    DossierDeTravail dossier;
    TableAbonnes table;
    // A neighbour record that every case must leave untouched, as checked further down.
    table.Ajouter(Valeurs({1, QStringLiteral("Jumeau")}));
    const EnregistrementAbonne lu = table.Ajouter(Plein());
    {
        // A connection name of its own keeps it apart from the table's connection. The query and
        // database handle go out of scope before removeDatabase, so the connection is no longer in
        // use when it is removed.
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
        base.setDatabaseName(QDir(dossier.path()).filePath(TableAbonnes::NomFichier));
        QVERIFY2(base.open(), qPrintable(base.lastError().text()));
        QSqlQuery requete(base);
        QVERIFY(requete.prepare(QStringLiteral("UPDATE baseGestAbonnes SET %1 WHERE rowid = ?").arg(autre)));
        requete.addBindValue(lu.rowid);
        QVERIFY2(requete.exec(), qPrintable(requete.lastError().text()));
        // Exactly the record under test was changed.
        QCOMPARE(requete.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("autre"));

    std::optional<EnregistrementAbonne> stocke;
    try {
        stocke = table.Remplacer(lu, voulues);
        QVERIFY(!conflit);
    } catch (const ErreurEnregistrementModifie &erreur) {
        QVERIFY(conflit);
        QCOMPARE(erreur.message(), QStringLiteral("L'enregistrement a été modifié entre-temps par un autre programme"));
        stocke = erreur.Stocke();
    }
    // Whether or not there was a conflict, stocke holds what is now in the file under the same
    // rowid.
    QCOMPARE(stocke->rowid, lu.rowid);
    ComparerValeurs(stocke->valeurs, stockees);
    QList<EnregistrementAbonne> lus = table.Lire();
    QCOMPARE(lus.size(), 2);
    QCOMPARE(lus[0].valeurs[1], QVariant(QStringLiteral("Jumeau")));
    ComparerValeurs(lus[1].valeurs, stockees);
    if (!conflit || QTest::currentTestFailed())
        return;

    // On the record as stored now, the same write goes through whole.
    ComparerValeurs(table.Remplacer(*stocke, voulues).valeurs, voulues);
    ComparerValeurs(table.Lire().at(1).valeurs, voulues);
}

// Runs without a GUI application; the test only needs the event loop and SQL.
QTEST_GUILESS_MAIN(TestTableAbonnes)
#include "TestTableAbonnes.moc"
