#include "DossierDeTravail.h"
#include "abonnes/TableAbonnes.h"
#include "runtime/Erreur.h"

#include <QTime>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(ValeursAbonne)

// The subscriber table on its own: what is written comes back with its
// field types, found by rowid, in a fresh working folder per case.
class TestTableAbonnes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ecritRelit_data();
    void ecritRelit();
    void enregistrementDisparu();
};

namespace {

ValeursAbonne Valeurs(std::initializer_list<QVariant> valeurs)
{
    ValeursAbonne tableau;
    std::copy(valeurs.begin(), valeurs.end(), tableau.begin());
    return tableau;
}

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
    const ValeursAbonne guillemets = Valeurs({-32768, QStringLiteral("O'Hara \"Jo\""), QVariant(), QTime(23, 59, 59)});
    QTest::newRow("plein puis vide") << plein << vide;
    QTest::newRow("vide puis plein") << vide << plein;
    QTest::newRow("guillemets, bornes") << guillemets << plein;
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
        rowids[0] = table.Ajouter(premier);
        rowids[1] = table.Ajouter(premier);
        QVERIFY(rowids[0] != rowids[1]);
        table.Remplacer(rowids[1], second);
    }
    // Read again through a new connection: only the file carries the records.
    auto table = std::make_unique<TableAbonnes>();
    QList<EnregistrementAbonne> lues = table->Lire();
    QCOMPARE(lues.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(lues[i].stocke);
        QCOMPARE(lues[i].rowid, rowids[i]);
        ComparerValeurs(lues[i].valeurs, i == 0 ? premier : second);
        if (QTest::currentTestFailed())
            return;
    }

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
    const qint64 rowid = table.Ajouter(Valeurs({1, QStringLiteral("Jumeau")}));
    table.Supprimer(rowid);
    try {
        table.Remplacer(rowid, Valeurs({2, QStringLiteral("Autre")}));
        QFAIL("accepted");
    } catch (const ErreurBase &erreur) {
        QCOMPARE(erreur.message(),
                 QStringLiteral("Impossible d'écrire dans la table baseGestAbonnes : l'enregistrement n'y est plus"));
    }
    QVERIFY(table.Lire().isEmpty());
}

QTEST_GUILESS_MAIN(TestTableAbonnes)
#include "TestTableAbonnes.moc"
