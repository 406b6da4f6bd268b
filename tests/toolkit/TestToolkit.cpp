/*
 * Checks the toolkit helpers one at a time, from string rules and error reporting to windows,
 * grids and buttons. Every message box goes through the BoitesTest double that init installs
 * before each test. The double records each box's kind, title and text in montrees, and answers
 * Confirmer from reponses. cleanup removes the double and hands it to ControlerFin, and each test
 * that shows boxes calls Acquitter on it before it ends.
 */
#include "Banc.h"
#include "Doubles.h"
#include "runtime/Erreur.h"
#include "toolkit/Boites.h"
#include "toolkit/Controles.h"
#include "toolkit/Execution.h"
#include "toolkit/Fenetre.h"
#include "toolkit/GrilleTexte.h"
#include "toolkit/Indicateur.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QtTest>

namespace {

// A window whose show handler counts its calls and then always throws. It shows both how often
// Montrer runs the handler and that the error gets reported.
class FenetreComptee : public Fenetre
{
public:
    FenetreComptee()
        : Fenetre(QStringLiteral("Essai"))
    {}
    int affichages = 0;

protected:
    void QuandFenAffichee() override
    {
        ++affichages;
        // ErreurES(2) is reported as 'Fichier introuvable.', as montrer checks.
        throw ErreurES(2);
    }
};

} // namespace

class TestToolkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DefinirBoites(&m_boites);
        // Emptied as well, so the counts on montrees start at zero in every test.
        m_boites.montrees.clear();
    }
    void cleanup()
    {
        DefinirBoites(nullptr);
        ControlerFin(m_boites);
    }

    void titreApplication_data()
    {
        // The title is the file name up to its first dot, with only the first letter in capitals.
        // 'tavelis.bin.old' gives 'Tavelis' and 'TestToolkit' gives 'Testtoolkit'.
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("titre");
        QTest::newRow("linux") << "tavelis"
                               << "Tavelis";
        QTest::newRow("windows") << "TAVELIS.EXE"
                                 << "Tavelis";
        QTest::newRow("deux points") << "tavelis.bin.old"
                                     << "Tavelis";
        QTest::newRow("majuscules") << "TestToolkit"
                                    << "Testtoolkit";
    }
    void titreApplication()
    {
        QFETCH(QString, fichier);
        QFETCH(QString, titre);
        QCOMPARE(TitreDepuisNomFichier(fichier), titre);
    }

    void pointFinal_data()
    {
        // A period is added after a letter, a digit or '/', but not after '.', ')' or '-', and an
        // empty message stays empty.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("rapport");
        QTest::newRow("lettre") << "Fichier introuvable"
                                << "Fichier introuvable.";
        QTest::newRow("chiffre") << "Erreur E/S 32"
                                 << "Erreur E/S 32.";
        QTest::newRow("point") << "Fin."
                               << "Fin.";
        QTest::newRow("parenthese") << "Aucun (x)"
                                    << "Aucun (x)";
        QTest::newRow("tiret") << "a -"
                               << "a -";
        QTest::newRow("barre") << "a/"
                               << "a/.";
        QTest::newRow("apostrophe") << "'' n'est pas une valeur entière correcte"
                                    << "'' n'est pas une valeur entière correcte.";
        QTest::newRow("vide") << ""
                              << "";
    }
    void pointFinal()
    {
        QFETCH(QString, message);
        QFETCH(QString, rapport);
        QCOMPARE(AvecPointFinal(message), rapport);
    }

    // An exception ends the action at the failing step, what came before stays
    // done, and the error report shows it once with the application's title.
    void executerRapporteErreur()
    {
        int etapes = 0;
        Executer([&] {
            ++etapes;
            throw ErreurES(5);
            ++etapes; // never reached
        });
        QCOMPARE(etapes, 1);
        QCOMPARE(m_boites.montrees.size(), 1);
        QCOMPARE(m_boites.montrees[0].genre, GenreBoite::Erreur);
        // The title is TitreApplication(), and ErreurES(5) reads 'Accès au fichier refusé.' with
        // its period.
        QCOMPARE(m_boites.montrees[0].titre, TitreApplication());
        QCOMPARE(m_boites.montrees[0].texte, QStringLiteral("Accès au fichier refusé."));

        Executer([] { throw ErreurConversion(QStringLiteral("'x' n'est pas une valeur entière correcte")); });
        QCOMPARE(m_boites.montrees.last().texte, QStringLiteral("'x' n'est pas une valeur entière correcte."));
        // An action that throws nothing adds no box, so the count stays at 2.
        Executer([] {});
        QCOMPARE(m_boites.montrees.size(), 2);
        m_boites.Acquitter();
    }

    void boites()
    {
        // The leading space is kept, which shows that the text is not trimmed.
        Avertissement(nullptr, QStringLiteral(" Texte"));
        BoiteSimple(nullptr, QStringLiteral("Attention!"), QStringLiteral("Message."));
        // This box gets the fixed title 'Erreur d'application', and its text gets a final period.
        RapportDerniereChance(QStringLiteral("Table introuvable"));
        QCOMPARE(m_boites.montrees.size(), 3);
        QCOMPARE(m_boites.montrees[0].genre, GenreBoite::Avertissement);
        QCOMPARE(m_boites.montrees[0].titre, QStringLiteral("Avertissement"));
        QCOMPARE(m_boites.montrees[0].texte, QStringLiteral(" Texte"));
        QCOMPARE(m_boites.montrees[1].genre, GenreBoite::Simple);
        QCOMPARE(m_boites.montrees[1].titre, QStringLiteral("Attention!"));
        QCOMPARE(m_boites.montrees[2].genre, GenreBoite::DerniereChance);
        QCOMPARE(m_boites.montrees[2].titre, QStringLiteral("Erreur d'application"));
        QCOMPARE(m_boites.montrees[2].texte, QStringLiteral("Table introuvable."));
        m_boites.Acquitter();
        // Answers are used in order, one per Confirmer: false first, then true.
        m_boites.reponses = {false, true};
        QCOMPARE(Confirmer(nullptr, QStringLiteral("Confirmation"), QStringLiteral("?")), false);
        QCOMPARE(Confirmer(nullptr, QStringLiteral("Confirmation"), QStringLiteral("?")), true);
        // Acquitter emptied the list, so only the two confirmations are counted.
        QCOMPARE(m_boites.montrees.size(), 2);
        QCOMPARE(m_boites.montrees[1].genre, GenreBoite::Confirmation);
        m_boites.Acquitter();
    }

    // The show handler runs on hidden -> shown only; showing a visible window
    // brings it to the front; an error in the handler is reported and the
    // window opens all the same.
    void montrer()
    {
        FenetreComptee fenetre;
        QVERIFY(!fenetre.isVisible());
        fenetre.Montrer();
        QVERIFY(fenetre.isVisible());
        QCOMPARE(fenetre.affichages, 1);
        QCOMPARE(m_boites.montrees.size(), 1);
        QCOMPARE(m_boites.montrees[0].texte, QStringLiteral("Fichier introuvable."));
        // Showing a window that is already visible does not run the handler again.
        fenetre.Montrer();
        QCOMPARE(fenetre.affichages, 1);
        // After close, the window counts as hidden, so the next Montrer runs the handler and
        // reports its error a second time.
        fenetre.close();
        QVERIFY(!fenetre.isVisible());
        fenetre.Montrer();
        QCOMPARE(fenetre.affichages, 2);
        QCOMPARE(m_boites.montrees.size(), 2);
        m_boites.Acquitter();
    }

    void indicateur()
    {
        Indicateur forme;
        // A new indicator is 5 by 5 pixels and starts green.
        QCOMPARE(forme.size(), QSize(5, 5));
        QCOMPARE(forme.Couleur(), QColor(0, 255, 0));
        forme.DefinirCouleur(CouleurRouge);
        QCOMPARE(forme.Couleur().rgb(), qRgb(255, 0, 0));
    }

    void grille()
    {
        GrilleTexte grille;
        // The tester checks the model's consistency on every change and reports through QtTest.
        QAbstractItemModelTester testeur(&grille.Modele(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grille.NbLignes(), 1);
        grille.DefinirNbColonnes(6);
        grille.DefinirNbLignes(2);
        // Cells are given as (column, row), and row 0 holds the header. With 2 grid rows the model
        // has rowCount 1, and cell (5, 1) is model index (0, 5).
        grille.DefinirCellule(0, 0, QStringLiteral("  N° du Poste"));
        grille.DefinirCellule(5, 1, QStringLiteral("          126.17"));
        QCOMPARE(grille.Modele().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("  N° du Poste"));
        QCOMPARE(grille.Modele().rowCount(), 1);
        QCOMPARE(grille.Modele().data(grille.Modele().index(0, 5), Qt::DisplayRole).toString(),
                 QStringLiteral("          126.17"));

        // Growing keeps the cells; a count below 1 counts as 1.
        grille.DefinirNbLignes(4);
        QCOMPARE(grille.Cellule(5, 1), QStringLiteral("          126.17"));
        QCOMPARE(grille.Cellule(5, 3), QString());
        // With 3 columns, column 5 is out of range, so cell (5, 1) reads as empty.
        grille.DefinirNbColonnes(3);
        QCOMPARE(grille.Cellule(0, 0), QStringLiteral("  N° du Poste"));
        QCOMPARE(grille.Cellule(5, 1), QString());
        grille.DefinirNbLignes(0);
        grille.DefinirNbColonnes(-4);
        QCOMPARE(grille.NbLignes(), 1);
        QCOMPARE(grille.NbColonnes(), 1);
        QCOMPARE(grille.Cellule(0, 0), QStringLiteral("  N° du Poste"));

        // Cells outside the grid are neither read nor written.
        grille.DefinirCellule(3, 0, QStringLiteral("x"));
        QCOMPARE(grille.Cellule(3, 0), QString());

        // Here the grid gets 3 rows of 2 columns, filled row by row. 'a' and 'b' go on row 0, 'c'
        // at column 0 of row 1, and row 2 stays empty.
        grille.Modele().Remplacer(3, 2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(grille.NbLignes(), 3);
        QCOMPARE(grille.Cellule(0, 1), QStringLiteral("c"));
        QCOMPARE(grille.Cellule(1, 2), QString());
        // The model offers no editing.
        QVERIFY(!(grille.Modele().flags(grille.Modele().index(0, 0)) & Qt::ItemIsEditable));
    }

    void largeursGardees()
    {
        GrilleTexte grille;
        grille.DefinirNbColonnes(6);
        grille.DefinirLargeurs({74, 96, 99, 105, 97, 106});
        // Replacing the content, even with no cells, must keep the column widths set before.
        grille.Modele().Remplacer(5, 6, {});
        QCOMPARE(grille.columnWidth(0), 74);
        QCOMPARE(grille.columnWidth(5), 106);
    }

    // Header row and data rows alike are drawn in navy, never in black.
    void texteMarine()
    {
        GrilleTexte grille;
        grille.DefinirNbColonnes(2);
        grille.DefinirNbLignes(2);
        grille.DefinirLargeurs({120, 120});
        grille.resize(260, 60);
        grille.DefinirCellule(0, 0, QStringLiteral("  N° du Poste"));
        grille.DefinirCellule(1, 0, QStringLiteral("        Début"));
        grille.DefinirCellule(0, 1, QStringLiteral("         3"));
        // Antialiased glyphs blend the pen with the background: navy gives
        // bluish pixels, black grey ones.
        const QImage image = grille.grab().toImage();
        // Pixels above the header's height count as header, the rest as data rows.
        const int hauteurEntete = grille.horizontalHeader()->height();
        int bleus[2] = {0, 0};
        int gris = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel is bluish when blue exceeds red by more than 60 and red and green differ
                // by less than 8. It is grey when red is under 110 and all three channels lie
                // within 20 of each other. The header needs more than 20 bluish pixels and the
                // rows more than 5, with no grey pixel anywhere.
                if (c.blue() - c.red() > 60 && std::abs(c.red() - c.green()) < 8)
                    ++bleus[y < hauteurEntete ? 0 : 1];
                gris += c.red() < 110 && std::abs(c.red() - c.blue()) < 20 && std::abs(c.red() - c.green()) < 20;
            }
        QVERIFY2(bleus[0] > 20 && bleus[1] > 5, qPrintable(QStringLiteral("%1 %2").arg(bleus[0]).arg(bleus[1])));
        QCOMPARE(gris, 0);
    }

    // The OK and Cancel buttons show the style's own pictures, decoded only
    // when a button is first drawn.
    void iconesDesBoutons()
    {
        QWidget fenetre;
        const QPushButton *ok = CreerBoutonOk(&fenetre, QStringLiteral("Ok"), QRect(0, 0, 75, 25));
        const QPushButton *annuler = CreerBoutonAnnuler(&fenetre, QStringLiteral("Annuler"), QRect(80, 0, 75, 25));
        const struct
        {
            const QPushButton *bouton;
            QStyle::StandardPixmap genre;
        } cas[] = {{ok, QStyle::SP_DialogOkButton}, {annuler, QStyle::SP_DialogCancelButton}};
        for (const auto &c : cas) {
            // Each button's icon must equal the style's standard icon at 16 and 32 pixels and
            // offer the same sizes.
            const QIcon attendue = QApplication::style()->standardIcon(c.genre);
            QVERIFY(!c.bouton->icon().isNull());
            for (int taille : {16, 32}) {
                const QImage image = c.bouton->icon().pixmap(taille, taille).toImage();
                QVERIFY(!image.isNull());
                QCOMPARE(image, attendue.pixmap(taille, taille).toImage());
            }
            QCOMPARE(c.bouton->icon().availableSizes(), attendue.availableSizes());
        }
    }

private:
    BoitesTest m_boites;
};

QTEST_MAIN(TestToolkit)
#include "TestToolkit.moc"
