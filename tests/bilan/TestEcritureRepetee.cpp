// A writer that saves the same grid again: whatever happened to the grid in
// between, the file must be the one a fresh writer makes of it.

#include "bilan/FichierJour.h"
#include "state/ModeleGrille.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <new>

namespace {

using Retouche = std::function<void(ModeleGrille &)>;

QByteArray Lire(const QString &nom)
{
    QFile f(nom);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<absent>");
    return f.readAll();
}

// n data rows of six cells, each text naming its row and column.
void Remplir(ModeleGrille &grille, int n, const QString &marque = QStringLiteral("c"))
{
    grille.DefinirNbColonnes(6);
    // Row 0 is left to the header, so n data rows need n + 1 rows: Remplir(grille, 50) gives 51
    // rows with rows 1 to 50 filled, which is why the cases below touch rows up to 50 and append
    // row 51.
    grille.DefinirNbLignes(n + 1);
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < 6; ++c)
            grille.DefinirCellule(c, r, QStringLiteral("  %1%2-%3 é").arg(marque).arg(r).arg(c));
}

// The same totals go into every save, so two files compared here can differ only through the grid.
const EcrivainJour::Totaux Totaux{3600, 120, 29.5};

} // namespace

Q_DECLARE_METATYPE(Retouche)

class TestEcritureRepetee : public QObject
{
    Q_OBJECT

private:
    // Made the current directory for the whole test case, so the relative names suivi.txt,
    // neuf.txt, a.txt and b.txt all land in it; m_ancien holds the directory to restore
    // afterwards.
    QTemporaryDir m_dossier;
    QString m_ancien;

private Q_SLOTS:
    void initTestCase()
    {
        m_ancien = QDir::currentPath();
        QVERIFY(m_dossier.isValid());
        QVERIFY(QDir::setCurrent(m_dossier.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_ancien); }

    void apresRetouche_data()
    {
        QTest::addColumn<Retouche>("retouche");
        QTest::addColumn<bool>("change");

        // Each retouche acts on the 51-row grid that apresRetouche filled and saved once; change
        // says whether the second save must differ from the first.
        QTest::newRow("nothing") << Retouche([](ModeleGrille &) {}) << false;
        // Row 0 is the header, and the file is expected to stay the same after a change there.
        QTest::newRow("header row") << Retouche([](ModeleGrille &g) { g.DefinirCellule(2, 0, QStringLiteral("Fin")); })
                                    << false;
        QTest::newRow("row appended") << Retouche([](ModeleGrille &g) {
            // Grows the grid from 51 to 52 rows, so row 51 is the new last one.
            g.DefinirNbLignes(52);
            for (int c = 0; c < 6; ++c)
                g.DefinirCellule(c, 51, QStringLiteral("nouvelle %1").arg(c));
        }) << true;
        QTest::newRow("first row") << Retouche([](ModeleGrille &g) { g.DefinirCellule(0, 1, QStringLiteral("x")); })
                                   << true;
        // A null QString replaces a filled cell; the file must change.
        QTest::newRow("middle row") << Retouche([](ModeleGrille &g) { g.DefinirCellule(3, 25, QString()); }) << true;
        QTest::newRow("last row") << Retouche([](ModeleGrille &g) { g.DefinirCellule(5, 50, QStringLiteral("€")); })
                                  << true;
        // Keeps 20 rows, that is the header and data rows 1 to 19.
        QTest::newRow("rows removed") << Retouche([](ModeleGrille &g) { g.DefinirNbLignes(20); }) << true;
        // The rows that come back are empty, not what the last save wrote.
        QTest::newRow("removed, then as many again") << Retouche([](ModeleGrille &g) {
            g.DefinirNbLignes(20);
            // Back to 51 rows, the count of the first save, so only the cells' content tells this
            // grid apart.
            g.DefinirNbLignes(51);
        }) << true;
        QTest::newRow("columns") << Retouche([](ModeleGrille &g) { g.DefinirNbColonnes(5); }) << true;
        QTest::newRow("replaced, same size") << Retouche([](ModeleGrille &g) {
            // 51 × 6 null cells except index 6, which with six columns is row 1, column 0 (1 × 6 +
            // 0); the dimensions stay those of the first save.
            QList<QString> cellules(51 * 6);
            cellules[6] = QStringLiteral("seule");
            g.Remplacer(51, 6, cellules);
        }) << true;
    }

    void apresRetouche()
    {
        QFETCH(Retouche, retouche);
        QFETCH(bool, change);

        ModeleGrille grille;
        Remplir(grille, 50);
        EcrivainJour ecrivain;
        // This first save is what the same writer must not be misled by when it saves again.
        ecrivain.Ecrire(QStringLiteral("suivi.txt"), grille, Totaux);
        const QByteArray avant = Lire(QStringLiteral("suivi.txt"));

        retouche(grille);
        ecrivain.Ecrire(QStringLiteral("suivi.txt"), grille, Totaux);
        // A writer that has saved nothing gives the reference bytes for the retouched grid.
        EcrivainJour().Ecrire(QStringLiteral("neuf.txt"), grille, Totaux);

        const QByteArray apres = Lire(QStringLiteral("suivi.txt"));
        QCOMPARE(apres, Lire(QStringLiteral("neuf.txt")));
        // The second save must differ from the first exactly when the case says the grid changed.
        QCOMPARE(apres != avant, change);
    }

    // Another grid, even one built where the first one lay, shares nothing
    // with what the writer kept.
    void autreGrille()
    {
        // Raw aligned storage, so the second grid is built at the very address of the first.
        alignas(ModeleGrille) unsigned char place[sizeof(ModeleGrille)];
        EcrivainJour ecrivain;

        auto *premiere = new (place) ModeleGrille;
        Remplir(*premiere, 30, QStringLiteral("a"));
        ecrivain.Ecrire(QStringLiteral("suivi.txt"), *premiere, Totaux);
        // Placement new needs the explicit destructor call; the stack storage itself outlives both
        // grids.
        premiere->~ModeleGrille();

        auto *seconde = new (place) ModeleGrille;
        // Marker "b" makes every cell differ from the first grid's while the sizes stay the same.
        Remplir(*seconde, 30, QStringLiteral("b"));
        ecrivain.Ecrire(QStringLiteral("suivi.txt"), *seconde, Totaux);
        EcrivainJour().Ecrire(QStringLiteral("neuf.txt"), *seconde, Totaux);
        seconde->~ModeleGrille();
        QCOMPARE(Lire(QStringLiteral("suivi.txt")), Lire(QStringLiteral("neuf.txt")));

        // A third grid at another address, saved through the same writer.
        ModeleGrille troisieme;
        Remplir(troisieme, 30, QStringLiteral("c"));
        ecrivain.Ecrire(QStringLiteral("suivi.txt"), troisieme, Totaux);
        EcrivainJour().Ecrire(QStringLiteral("neuf.txt"), troisieme, Totaux);
        QCOMPARE(Lire(QStringLiteral("suivi.txt")), Lire(QStringLiteral("neuf.txt")));
    }

    // Two writers on one grid: each one's saves stay right whatever the
    // other did in between.
    void deuxEcrivains()
    {
        ModeleGrille grille;
        Remplir(grille, 10);
        EcrivainJour a;
        EcrivainJour b;
        a.Ecrire(QStringLiteral("a.txt"), grille, Totaux);
        // The change comes between a's two saves and before b's only save.
        grille.DefinirCellule(1, 3, QStringLiteral("changée"));
        b.Ecrire(QStringLiteral("b.txt"), grille, Totaux);
        a.Ecrire(QStringLiteral("a.txt"), grille, Totaux);
        QCOMPARE(Lire(QStringLiteral("a.txt")), Lire(QStringLiteral("b.txt")));
        // The file holds é as the single byte 0xE9; the literal is split so that "e" is not read
        // as a further hex digit of \xE9.
        QVERIFY(Lire(QStringLiteral("a.txt"))
                    .contains("chang\xE9"
                              "e"));
    }
};

QTEST_GUILESS_MAIN(TestEcritureRepetee)
#include "TestEcritureRepetee.moc"
