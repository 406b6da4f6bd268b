/*
 * Drives the subscriber register through the program's windows and checks the SQLite file behind
 * it with a separate connection. Each test builds a fixture in a temporary folder, often seeded
 * with rows by PreparerBase. It then acts through clicks and key presses on the navigator, the
 * grid and the code dialog. The stored rows are compared with quote() literals from Table, and the
 * shown cells, row indicators and message boxes are checked too. The helpers in the anonymous
 * namespace look up the grid and editor again on each call, so they follow whichever register
 * window the current fixture made.
 */
#include "Banc.h"
#include "abonnes/DebitAbonne.h"
#include "abonnes/TFenAbonnes.h"
#include "abonnes/TFenCodeAbonne.h"
#include "app/TFenPrincipale.h"
#include "bilan/Registre.h"
#include "postes/TFenTableau.h"
#include "postes/TPoste.h"
#include "runtime/Erreur.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <optional>

// The subscriber register on its SQLite table, through the program's own
// windows: the database made or opened at start-up, the navigator and the
// grid, the field checks, and the code dialog.
class TestAbonnes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs each private slot as a test, in the order declared. A slot whose name ends in
    // _data fills the rows for the test of the same name, and that test runs once per row.
    void creationDeLaBase();
    void ouvertureDUneBaseExistante_data();
    void ouvertureDUneBaseExistante();
    void baseInutilisable_data();
    void baseInutilisable();
    void presentation();
    void insertionValidee();
    void modificationEcriteEnQuittantLEnregistrement();
    void annulation();
    void nouvelEnregistrementLaisseVide();
    void suppression_data();
    void suppression();
    void rafraichissement();
    void survitAuRedemarrage();
    void saisieVerifiee_data();
    void saisieVerifiee();
    void refusRetientLEnregistrement();
    void nomLimiteA20Caracteres();
    void nomLongConserve_data();
    void nomLongConserve();
    void tabResteDansLEnregistrement_data();
    void tabResteDansLEnregistrement();
    void ecritureConcurrente_data();
    void ecritureConcurrente();
    void ecritureRefuseeParLeMoteur();
    void dialogueDuCode();
    void comptabilisationAbonneSansEffetSurLaTable();
    void codeCherche_data();
    void codeCherche();
    void comptabilisationAbonneDebitee();
};

namespace {

// The database's file name inside the fixture's folder. Table, PreparerBase and the direct checks
// all join it to a folder path.
const QString Fichier = QStringLiteral("DBDEMOS.sqlite");
const QStringList NomsChamps = {
    QStringLiteral("Code"),
    QStringLiteral("Nom"),
    QStringLiteral("Prénom"),
    QStringLiteral("Temps loué"),
    QStringLiteral("Somme versée (DA)"),
    QStringLiteral("Temps consommé"),
    QStringLiteral("Somme consommée (DA)"),
    QStringLiteral("Temps restant"),
    QStringLiteral("Somme restante (DA)"),
};
const QString Creation =
    QStringLiteral("CREATE TABLE baseGestAbonnes (Code INTEGER, Nom TEXT, \"Prénom\" TEXT, \"Temps loué\" TEXT, "
                   "\"Somme versée (DA)\" REAL, \"Temps consommé\" TEXT, \"Somme consommée (DA)\" REAL, "
                   "\"Temps restant\" TEXT, \"Somme restante (DA)\" REAL)");
// Row literals for INSERT ... VALUES. Code 7 has every field filled, code 8 has only its names,
// and code 1 has only a name; the code-1 literal is inserted twice wherever a test needs two
// identical records.
const QString Durand =
    QStringLiteral("(7, 'Durand', 'Léa', '01:30:00', 1500.5, '00:20:00', 200.0, '01:10:00', 1300.5)");
const QString Benali = QStringLiteral("(8, 'Benali', 'Amine', NULL, NULL, NULL, NULL, NULL, NULL)");
const QString Jumeau = QStringLiteral("(1, 'Jumeau', NULL, NULL, NULL, NULL, NULL, NULL, NULL)");

// Grid column positions that the tests use as indices into NomsChamps and into the '|'-split rows
// from Table. Columns 5 to 7 have no name here.
enum Colonne { Code = 0, Nom = 1, Prenom = 2, TempsLoue = 3, SommeVersee = 4, SommeRestante = 8 };

// The text of the error box the register shows when it finds its record changed in the file since
// it was read; ecritureConcurrente compares against it.
const QString EnregistrementModifie =
    QStringLiteral("L'enregistrement a été modifié entre-temps par un autre programme ; il est affiché tel qu'il est "
                   "enregistré, sans vos modifications.");

// Runs statements on the file through a connection of the test's own.
QStringList Sql(const QString &fichier, const QStringList &instructions)
{
    // Result rows from all statements accumulate here in order, each row's values joined with '|'.
    // Statements that return no rows, such as CREATE, INSERT and UPDATE, add nothing.
    QStringList lignes;
    {
        // The connection object lives in this inner block so that it is destroyed before
        // removeDatabase runs; QtSql warns about a connection still in use otherwise. The fixed
        // name means calls to Sql must not nest.
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verification"));
        base.setDatabaseName(fichier);
        // Any open or exec failure aborts the whole test run through qFatal rather than failing
        // one check, because a broken helper would make every later comparison meaningless.
        if (!base.open())
            qFatal("verification: %s", qPrintable(base.lastError().text()));
        for (const QString &instruction : instructions) {
            QSqlQuery requete(base);
            if (!requete.exec(instruction))
                qFatal("verification: %s", qPrintable(requete.lastError().text()));
            while (requete.next()) {
                QStringList valeurs;
                for (int i = 0; i < requete.record().count(); ++i)
                    valeurs << requete.value(i).toString();
                // The '|' separator is what tests split on to pick a column, so values containing
                // '|' would shift the fields; none of the literals here contain one.
                lignes << valeurs.join(u'|');
            }
        }
    }
    // Dropping the named connection after every call means the program's own connection is the
    // only one holding the file between calls.
    QSqlDatabase::removeDatabase(QStringLiteral("verification"));
    return lignes;
}

// The stored records, each value as an SQL literal (so the storage type
// shows: 12, 1500.5, 'text', NULL).
QStringList Table(const QString &dossier)
{
    // SQLite's quote() shows how a value is stored, not just its text. For example, the REAL 200.0
    // comes back as 200.0 while the grid shows 200, an INTEGER 12 stays 12, text gets single
    // quotes, and NULL reads NULL.
    QStringList champs;
    for (const QString &nom : NomsChamps)
        champs << QStringLiteral("quote(\"%1\")").arg(nom);
    // ORDER BY rowid keeps the insertion order, so identical rows such as the two code-1 records
    // can still be compared by position.
    return Sql(
        QDir(dossier).filePath(Fichier),
        {QStringLiteral("SELECT %1 FROM baseGestAbonnes ORDER BY rowid").arg(champs.join(QStringLiteral(", ")))});
}

void PreparerBase(const QString &dossier, const QStringList &enregistrements)
{
    // The CREATE runs first, then one INSERT per literal. An empty list gives an empty table. A
    // file that already has the table makes the CREATE fail and stops the run.
    QStringList instructions{Creation};
    for (const QString &valeurs : enregistrements)
        instructions << QStringLiteral("INSERT INTO baseGestAbonnes VALUES %1").arg(valeurs);
    Sql(QDir(dossier).filePath(Fichier), instructions);
}

QTableView *Grille()
{
    // The lookup goes through the global FenAbonnes on every call, so it always finds the grid of
    // the fixture alive now, not one from an earlier Banc.
    return Banc::Controle<QTableView>(FenAbonnes, QStringLiteral("DBGrid1"));
}

QString Cellule(int ligne, int colonne)
{
    // Reads the display text, so a NULL field comes back as an empty string and a REAL like 200.0
    // as 200, as ouvertureDUneBaseExistante checks.
    return Grille()->model()->index(ligne, colonne).data().toString();
}

int NombreLignes()
{
    return Grille()->model()->rowCount();
}

// The record indicator of a row: "►" current, "I" being edited, "*" new.
QString IndicateurLigne(int ligne)
{
    // The vertical header's text stands for the row's state; a plain row shows an empty string.
    return Grille()->model()->headerData(ligne, Qt::Vertical).toString();
}

void Naviguer(const char *bouton)
{
    // The navigator button is found by object name on the register window, for example "nbPost" or
    // "nbRefresh".
    Banc::Cliquer(FenAbonnes, QString::fromLatin1(bouton));
}

void OuvrirRegistre()
{
    // Clicking the main window's button is the only way the tests open the register, so it goes
    // through the same path as an operator.
    Banc::Cliquer(FenPrincipale, QStringLiteral("BtnAbonnes"));
    // QVERIFY inside this void helper only returns from the helper, and the calling test goes on
    // after the failure is recorded.
    QVERIFY(QTest::qWaitForWindowExposed(FenAbonnes));
}

QLineEdit *Editeur()
{
    // Yields null when no line edit is set on the current cell. Tests use that to tell whether an
    // editor is open, for example after Return or Escape closed it.
    return qobject_cast<QLineEdit *>(Grille()->indexWidget(Grille()->currentIndex()));
}

// Goes to a cell, opens its editor with F2 and types the text; `touche`
// then ends the typing (Qt::Key_unknown leaves the editor open).
void Saisir(int ligne, int colonne, const QString &texte, Qt::Key touche = Qt::Key_Tab)
{
    // A field is reached by making it current, then opening its editor with F2.
    QTableView *grille = Grille();
    grille->setCurrentIndex(grille->model()->index(ligne, colonne));
    // The move can be refused: a record held by a rejected entry keeps the current cell, and this
    // check catches that before typing into the wrong place.
    QCOMPARE(grille->currentIndex(), grille->model()->index(ligne, colonne));
    QTest::keyClick(grille, Qt::Key_F2);
    QLineEdit *editeur = Editeur();
    QVERIFY(editeur);
    // Selecting everything first makes the typed text replace the field instead of being added to
    // it.
    editeur->selectAll();
    QTest::keyClicks(editeur, texte);
    // keyClicks with an empty string sends nothing, so Backspace is what clears the selected old
    // value, as the "champ vidé" row of saisieVerifiee needs.
    if (texte.isEmpty())
        QTest::keyClick(editeur, Qt::Key_Backspace);
    // With Key_unknown the editor stays open holding the text, which lets a test then check what a
    // navigator button, a click or another key does with an unfinished edit.
    if (touche != Qt::Key_unknown)
        QTest::keyClick(editeur, touche);
}

} // namespace

void TestAbonnes::creationDeLaBase()
{
    // The default fixture starts on a folder with no database, so the program must create the file
    // and its empty table itself.
    Banc banc;
    const QString fichier = QDir(banc.Dossier()).filePath(Fichier);
    QVERIFY(QFileInfo::exists(fichier));
    const QStringList champs = Sql(fichier, {QStringLiteral("PRAGMA table_info(baseGestAbonnes)")});
    QStringList attendus;
    const QStringList types = {"INTEGER", "TEXT", "TEXT", "TEXT", "REAL", "TEXT", "REAL", "TEXT", "REAL"};
    for (int i = 0; i < NomsChamps.size(); ++i)
        attendus << QStringLiteral("%1|%2|%3|0||0").arg(i).arg(NomsChamps[i], types[i]);
    QCOMPARE(champs, attendus);
    // The fresh table has no rows, both in the file and in the grid.
    QCOMPARE(Table(banc.Dossier()), QStringList());
    QCOMPARE(NombreLignes(), 0);
}

void TestAbonnes::ouvertureDUneBaseExistante_data()
{
    // With false, only the extra table exists, so the file is a valid database lacking the
    // register's table.
    QTest::addColumn<bool>("avecTable");
    QTest::newRow("table et enregistrements") << true;
    QTest::newRow("fichier sans la table") << false;
}

void TestAbonnes::ouvertureDUneBaseExistante()
{
    QFETCH(bool, avecTable);
    QTemporaryDir dossier;
    if (avecTable)
        PreparerBase(dossier.path(), {Durand, Benali});
    // The extra table goes in for both rows, to check the program keeps other contents of a file
    // it opens or adds to.
    Sql(QDir(dossier.path()).filePath(Fichier),
        {QStringLiteral("CREATE TABLE autre (x INTEGER)"), QStringLiteral("INSERT INTO autre VALUES (42)")});

    // The fixture is pointed at the prepared folder, with a fixed start date and time.
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    if (avecTable) {
        QCOMPARE(NombreLignes(), 2);
        // The displayed form of record 7: REAL 200.0 appears as 200, while times stay as stored
        // text.
        const QStringList premier = {"7",        "Durand", "Léa",      "01:30:00", "1500.5",
                                     "00:20:00", "200",    "01:10:00", "1300.5"};
        for (int c = 0; c < premier.size(); ++c)
            QCOMPARE(Cellule(0, c), premier[c]);
        QCOMPARE(Cellule(1, Nom), QStringLiteral("Benali"));
        // Record 8's NULL time shows as an empty cell.
        QCOMPARE(Cellule(1, TempsLoue), QString());
        // Only the current row carries the record indicator at start; the first row is current.
        QCOMPARE(IndicateurLigne(0), QStringLiteral("►"));
        QCOMPARE(IndicateurLigne(1), QString());
    } else {
        // On the file without the table, the register starts empty and the table now exists, since
        // Table would have stopped the run if the SELECT failed.
        QCOMPARE(NombreLignes(), 0);
        QCOMPARE(Table(dossier.path()), QStringList());
    }
    // Whatever else the database holds stays.
    QCOMPARE(Sql(QDir(dossier.path()).filePath(Fichier), {QStringLiteral("SELECT x FROM autre")}),
             QStringList{QStringLiteral("42")});
}

void TestAbonnes::baseInutilisable_data()
{
    // cas chooses how the file is spoiled; cause is the ending of the error message the start-up
    // must produce.
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("cause");
    // Bytes that are not an SQLite file at all.
    QTest::newRow("pas une base") << "garbage"
                                  << "le fichier DBDEMOS.sqlite n'est pas une base de données";
    // A table of the right name whose columns differ from Creation.
    QTest::newRow("table d'une autre forme") << "table"
                                             << "la table n'a pas les champs attendus";
    // A directory where the file should be, so nothing can be opened as a file.
    QTest::newRow("un dossier à la place") << "dossier"
                                           << "le fichier DBDEMOS.sqlite ne peut pas être ouvert";
    // The subscribers stay readable in both: only a check of the whole file
    // finds the damage.
    QTest::newRow("coupée dans sa dernière page") << "coupee"
                                                  << "le fichier DBDEMOS.sqlite est endommagé";
    // Both damage cases expect the same cause even though the register's own rows could still be
    // read.
    QTest::newRow("octets quelconques au milieu") << "abimee"
                                                  << "le fichier DBDEMOS.sqlite est endommagé";
}

// The table that does not open stops the creation of the windows with the
// engine's error; nothing is written over the file.
void TestAbonnes::baseInutilisable()
{
    QFETCH(QString, cas);
    QFETCH(QString, cause);
    QTemporaryDir dossier;
    const QString fichier = QDir(dossier.path()).filePath(Fichier);
    QByteArray octets;
    if (cas == "garbage") {
        // 4096 bytes of arithmetic filler make the file unreadable as a database; nothing depends
        // on their values beyond that.
        for (int i = 0; i < 4096; ++i)
            octets.append(char((i * 37 + 11) % 251));
        Banc::EcrireFichier(fichier, octets);
    } else if (cas == "table") {
        // The short table is made and the resulting file kept byte for byte, to show later that
        // start-up did not alter it.
        Sql(fichier, {QStringLiteral("CREATE TABLE baseGestAbonnes (Code INTEGER, Nom TEXT)")});
        octets = Banc::LireFichier(fichier);
    } else if (cas == "coupee" || cas == "abimee") {
        // A real database: the register's table first, then another one
        // filling the rest of the file.
        PreparerBase(dossier.path(), {Durand, Benali});
        // The recursive CTE inserts the integers 1 to 4000 into the second table so the file spans
        // many pages after the register's table.
        Sql(fichier,
            {QStringLiteral("CREATE TABLE autre (x INTEGER)"),
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                            "INSERT INTO autre SELECT i FROM n")});
        octets = Banc::LireFichier(fichier);
        // More than 8 pages of 4096 bytes ensures the damage lands away from the register's table.
        // Chopping 1000 bytes, less than one page, leaves the cut inside the last page.
        QVERIFY(octets.size() > 8 * 4096);
        if (cas == "coupee") {
            octets.chop(1000);
        } else {
            // 64 bytes at the middle of the file are overwritten with the same filler formula; at
            // that offset they fall in the second table's pages.
            for (qsizetype i = 0; i < 64; ++i)
                octets[octets.size() / 2 + i] = char((i * 37 + 11) % 251);
        }
        Banc::EcrireFichier(fichier, octets);
    } else {
        // mkdir with the file's name leaves a directory in its place; there are no file bytes to
        // compare afterwards, hence the exception below.
        QVERIFY(QDir(dossier.path()).mkdir(Fichier));
    }

    std::optional<QString> message;
    try {
        // The constructor is expected to throw; the fixture goes out of scope inside the try block
        // whether it throws or not.
        Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), false, dossier.path());
    } catch (const Erreur &erreur) {
        message = erreur.message();
    }
    QVERIFY(message.has_value());
    // The message is a fixed prefix naming the table and database, then the cause from the data
    // row.
    QCOMPARE(*message, QStringLiteral("Impossible d'ouvrir la table baseGestAbonnes de la base DBDEMOS : ") + cause);
    // A failed start leaves no register window behind.
    QVERIFY(!FenAbonnes);
    if (cas != "dossier")
        QCOMPARE(Banc::LireFichier(fichier), octets);

    // Everything was let go: the program starts again on a sound folder.
    Banc banc;
    QVERIFY(FenAbonnes);
    QCOMPARE(NombreLignes(), 0);
}

void TestAbonnes::presentation()
{
    Banc banc;
    OuvrirRegistre();
    QCOMPARE(FenAbonnes->windowTitle(), QStringLiteral("Gestion des abonnés:"));
    // Fixed size and position from the window's layout; the inequality of minimum and maximum
    // sizes shows the window is resizable.
    QCOMPARE(FenAbonnes->size(), QSize(731, 493));
    QCOMPARE(FenAbonnes->pos(), QPoint(192, 114));
    QVERIFY(FenAbonnes->minimumSize() != FenAbonnes->maximumSize());

    QWidget *navigateur = Banc::Controle(FenAbonnes, QStringLiteral("DBNavigator1"));
    // Ten buttons of 24 pixels side by side make the navigator's width of 240.
    QCOMPARE(navigateur->geometry(), QRect(256, 24, 240, 25));
    const QStringList noms = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                              "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
    const QStringList conseils = {"Premier enregistrement",  "Enregistrement précédent", "Enregistrement suivant",
                                  "Dernier enregistrement",  "Insérer enregistrement",   "Supprimer enregistrement",
                                  "Modifier enregistrement", "Valider modifications",    "Annuler modifications",
                                  "Rafraîchir données"};
    for (int i = 0; i < noms.size(); ++i) {
        auto *bouton = Banc::Controle<QToolButton>(navigateur, noms[i]);
        QCOMPARE(bouton->toolTip(), conseils[i]);
        // Each button sits at 24 times its index, so button 4 ("nbInsert") starts at x = 96.
        QCOMPARE(bouton->geometry(), QRect(24 * i, 0, 24, 25));
        QVERIFY(!bouton->icon().isNull());
    }

    QTableView *grille = Grille();
    QCOMPARE(grille->geometry(), QRect(16, 56, 697, 409));
    // The horizontal header shows the exact column names, accents and units included.
    for (int c = 0; c < NomsChamps.size(); ++c)
        QCOMPARE(grille->model()->headerData(c, Qt::Horizontal).toString(), NomsChamps[c]);
    QVERIFY(grille->verticalHeader()->isVisible());
    QVERIFY(grille->showGrid());
    QVERIFY(grille->tabKeyNavigation());
    // The first column's header section cannot be resized, and no section can be dragged to
    // another place.
    QCOMPARE(grille->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(!grille->horizontalHeader()->sectionsMovable());

    // The grid follows the window.
    FenAbonnes->resize(831, 593);
    QCOMPARE(grille->geometry(), QRect(16, 56, 797, 509));
}

void TestAbonnes::insertionValidee()
{
    Banc banc;
    OuvrirRegistre();
    // The tester watches the model's signals for the whole test and fails on any inconsistency in
    // rows, indices or parents.
    QAbstractItemModelTester testeur(Grille()->model());
    // Post is off until there is something to write, and it turns on once a new record is
    // inserted.
    QVERIFY(!Banc::Controle(FenAbonnes, QStringLiteral("nbPost"))->isEnabled());
    Naviguer("nbInsert");
    QCOMPARE(NombreLignes(), 1);
    // "*" marks the new record.
    QCOMPARE(IndicateurLigne(0), QStringLiteral("*"));
    QVERIFY(Banc::Controle(FenAbonnes, QStringLiteral("nbPost"))->isEnabled());

    // Tab goes from field to field, each opened with F2.
    const QStringList textes = {"12", "Dupont", "Ali", "1:30", "1500.5", "0:45:10", "750.25", "00:44:50", "750.25"};
    // Only the first field is opened with F2 via Saisir; each Tab after that lands in the next
    // column with its editor already open.
    Saisir(0, 0, textes[0]);
    for (int c = 1; c < textes.size(); ++c) {
        QCOMPARE(Grille()->currentIndex().column(), c);
        QLineEdit *editeur = Editeur();
        QVERIFY2(editeur, "Tab opens the next field");
        editeur->selectAll();
        QTest::keyClicks(editeur, textes[c]);
        // The last field gets no Tab, so its value is still in the open editor when Post is
        // pressed.
        if (c + 1 < textes.size())
            QTest::keyClick(editeur, Qt::Key_Tab);
    }
    // Typing alone writes nothing; the table stays empty until the record is posted.
    QCOMPARE(Table(banc.Dossier()), QStringList());
    // The navigator's post writes what the open editor holds too.
    Naviguer("nbPost");
    // After posting, Code and the sums are stored as numbers and the other fields as text,
    // following the declared column types.
    QCOMPARE(Table(banc.Dossier()),
             QStringList{"12|'Dupont'|'Ali'|'01:30:00'|1500.5|'00:45:10'|750.25|'00:44:50'|750.25"});
    QCOMPARE(Cellule(0, TempsLoue), QStringLiteral("01:30:00"));
    QCOMPARE(IndicateurLigne(0), QStringLiteral("►"));
    // Posting closes the editor and returns the row to the plain current state "►".
    QVERIFY(!Editeur());
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestAbonnes::modificationEcriteEnQuittantLEnregistrement()
{
    QTemporaryDir dossier;
    // Two identical records: only the one edited changes.
    PreparerBase(dossier.path(), {Jumeau, Jumeau, Benali});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    QAbstractItemModelTester testeur(Grille()->model());

    Saisir(1, Nom, QStringLiteral("Martin"));
    // "I" marks a record in modification; the file is not written until the record is left.
    QCOMPARE(IndicateurLigne(1), QStringLiteral("I"));
    QCOMPARE(Cellule(1, Nom), QStringLiteral("Martin"));
    QCOMPARE(Table(dossier.path()).at(1), QStringLiteral("1|'Jumeau'|NULL|NULL|NULL|NULL|NULL|NULL|NULL"));

    // Moving to the next record writes the edited one.
    Naviguer("nbNext");
    QCOMPARE(Grille()->currentIndex().row(), 2);
    QCOMPARE(IndicateurLigne(2), QStringLiteral("►"));
    QCOMPARE(
        Table(dossier.path()),
        (QStringList{"1|'Jumeau'|NULL|NULL|NULL|NULL|NULL|NULL|NULL", "1|'Martin'|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
                     "8|'Benali'|'Amine'|NULL|NULL|NULL|NULL|NULL|NULL"}));

    // Leaving by a click on another record in the grid writes it as well,
    // the editor still open.
    Saisir(2, SommeVersee, QStringLiteral("99.5"), Qt::Key_unknown);
    QTableView *grille = Grille();
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {},
                      grille->visualRect(grille->model()->index(0, Prenom)).center());
    // The click is accepted: the current cell moves to the clicked record.
    QCOMPARE(grille->currentIndex(), grille->model()->index(0, Prenom));
    QCOMPARE(Table(dossier.path()).at(2), QStringLiteral("8|'Benali'|'Amine'|NULL|99.5|NULL|NULL|NULL|NULL"));
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestAbonnes::annulation()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();

    // An edit dropped with the navigator.
    Saisir(1, Nom, QStringLiteral("Zidane"));
    Naviguer("nbCancel");
    QCOMPARE(Cellule(1, Nom), QStringLiteral("Benali"));
    QCOMPARE(IndicateurLigne(1), QStringLiteral("►"));

    // An edit dropped with Escape: the first closes the editor, the second
    // drops the record's changes.
    Saisir(0, Code, QStringLiteral("70"));
    // The Escape here closes only the open editor and drops the text typed into it, while the Code
    // change made before stays pending, as the next two checks show.
    Saisir(0, Prenom, QStringLiteral("Zora"), Qt::Key_Escape);
    QCOMPARE(Cellule(0, Prenom), QStringLiteral("Léa"));
    QCOMPARE(Cellule(0, Code), QStringLiteral("70"));
    // A second Escape, sent to the grid with no editor open, drops the record's remaining change,
    // so Code goes back from 70 to 7.
    QTest::keyClick(Grille(), Qt::Key_Escape);
    QCOMPARE(Cellule(0, Code), QStringLiteral("7"));

    // A new record dropped: the record current before it is current again.
    Grille()->setCurrentIndex(Grille()->model()->index(1, 0));
    // With row 1 current, the new record is inserted at row 1 and the previous row 1 moves down,
    // so there are three rows while it exists.
    Naviguer("nbInsert");
    Saisir(1, Code, QStringLiteral("9"));
    QCOMPARE(NombreLignes(), 3);
    // Cancelling removes the new record and row 1 again shows the record that was current before.
    Naviguer("nbCancel");
    QCOMPARE(NombreLignes(), 2);
    QCOMPARE(Grille()->currentIndex().row(), 1);
    QCOMPARE(Cellule(1, Nom), QStringLiteral("Benali"));

    // None of the three dropped edits reached the file.
    QCOMPARE(Table(dossier.path()), avant);
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestAbonnes::nouvelEnregistrementLaisseVide()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    QAbstractItemModelTester testeur(Grille()->model());

    // Inserted, then left without typing: dropped.
    Naviguer("nbInsert");
    QCOMPARE(NombreLignes(), 3);
    // Leaving an untouched new record removes it instead of writing an empty row.
    Naviguer("nbNext");
    QCOMPARE(NombreLignes(), 2);

    // Down from the last record adds one; an editor opened and closed
    // without typing still leaves it blank.
    Naviguer("nbLast");
    // Down from the last row appends a new record with "*".
    QTest::keyClick(Grille(), Qt::Key_Down);
    QCOMPARE(NombreLignes(), 3);
    QCOMPARE(IndicateurLigne(2), QStringLiteral("*"));
    // Down on the blank new record adds no further row.
    QTest::keyClick(Grille(), Qt::Key_Down);
    QCOMPARE(NombreLignes(), 3);
    // Saisir with empty text opens the editor, clears it and closes it with Tab; the record counts
    // as untouched still.
    Saisir(2, Nom, QString());
    // Moving up off it removes the blank record and leaves row 1 current.
    QTest::keyClick(Grille(), Qt::Key_Up);
    QCOMPARE(NombreLignes(), 2);
    QCOMPARE(Grille()->currentIndex().row(), 1);

    QCOMPARE(Table(dossier.path()), avant);
}

void TestAbonnes::suppression_data()
{
    // parLeClavier picks Ctrl+Delete in the grid instead of the navigator's delete; reponse is the
    // answer the fixture gives the confirmation box.
    QTest::addColumn<bool>("parLeClavier");
    QTest::addColumn<bool>("reponse");
    QTest::newRow("navigateur, OK") << false << true;
    QTest::newRow("navigateur, Annuler") << false << false;
    QTest::newRow("grille, OK") << true << true;
    QTest::newRow("grille, Annuler") << true << false;
}

void TestAbonnes::suppression()
{
    QFETCH(bool, parLeClavier);
    QFETCH(bool, reponse);
    QTemporaryDir dossier;
    // Deleting the second of two identical records must remove exactly one row.
    PreparerBase(dossier.path(), {Jumeau, Jumeau, Benali});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    QAbstractItemModelTester testeur(Grille()->model());

    Grille()->setCurrentIndex(Grille()->model()->index(1, Nom));
    // The answer is queued before the action, since the confirmation box is shown during the click
    // or key press.
    banc.boites.reponses = {reponse};
    if (parLeClavier)
        QTest::keyClick(Grille(), Qt::Key_Delete, Qt::ControlModifier);
    else
        Naviguer("nbDelete");

    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Confirmation);
    QCOMPARE(banc.boites.montrees[0].titre, QStringLiteral("Confirmation"));
    QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Supprimer l'enregistrement ?"));
    if (reponse) {
        // With OK, the second row is gone and the first and third remain as they were.
        QCOMPARE(Table(dossier.path()), (QStringList{avant[0], avant[2]}));
        QCOMPARE(NombreLignes(), 2);
        // After the deletion the current row is the record that followed the deleted one.
        QCOMPARE(Cellule(Grille()->currentIndex().row(), Nom), QStringLiteral("Benali"));
    } else {
        QCOMPARE(Table(dossier.path()), avant);
        QCOMPARE(NombreLignes(), 3);
        // With Cancel, nothing changes and the same row stays current.
        QCOMPARE(Grille()->currentIndex().row(), 1);
    }
    // Called once the shown boxes have been checked.
    banc.boites.Acquitter();
}

void TestAbonnes::rafraichissement()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    // Row 1, the record with code 8, is current in the Prénom column.
    Grille()->setCurrentIndex(Grille()->model()->index(1, Prenom));

    // Another program changes the table; the grid shows it after "refresh",
    // on the same record.
    Sql(QDir(dossier.path()).filePath(Fichier),
        {QStringLiteral("DELETE FROM baseGestAbonnes WHERE Code = 7"),
         QStringLiteral("INSERT INTO baseGestAbonnes (Code, Nom) VALUES (5, 'Nouveau')")});
    // The grid keeps its loaded rows until refreshed, so the deleted record still shows.
    QCOMPARE(NombreLignes(), 2);
    QCOMPARE(Cellule(0, Nom), QStringLiteral("Durand"));
    Naviguer("nbRefresh");
    QCOMPARE(NombreLignes(), 2);
    // After the refresh, the code-7 row is gone, so code 8 moves up to row 0 and the new row comes
    // second.
    QCOMPARE(Cellule(0, Nom), QStringLiteral("Benali"));
    QCOMPARE(Cellule(1, Nom), QStringLiteral("Nouveau"));
    // The current cell follows the same record, code 8, from row 1 to row 0, and keeps its column.
    QCOMPARE(Grille()->currentIndex(), Grille()->model()->index(0, Prenom));
    QCOMPARE(IndicateurLigne(0), QStringLiteral("►"));

    // A pending edit is written first.
    Saisir(1, Prenom, QStringLiteral("Nina"), Qt::Key_unknown);
    Naviguer("nbRefresh");
    QCOMPARE(Cellule(1, Prenom), QStringLiteral("Nina"));
    QCOMPARE(Table(dossier.path()).at(1), QStringLiteral("5|'Nouveau'|'Nina'|NULL|NULL|NULL|NULL|NULL|NULL"));
}

void TestAbonnes::survitAuRedemarrage()
{
    QTemporaryDir dossier;
    {
        Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
        OuvrirRegistre();
        Naviguer("nbInsert");
        Saisir(0, Code, QStringLiteral("31"));
        Saisir(0, Nom, QStringLiteral("Haddad"), Qt::Key_unknown);
        // Post writes both fields, the name still sitting in the open editor.
        Naviguer("nbPost");
    }
    // A restart on the next day reads back the record written by the first run.
    Banc banc(QDateTime(QDate(2004, 3, 6), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    QCOMPARE(NombreLignes(), 1);
    QCOMPARE(Cellule(0, Code), QStringLiteral("31"));
    QCOMPARE(Cellule(0, Nom), QStringLiteral("Haddad"));
}

void TestAbonnes::saisieVerifiee_data()
{
    // The locale is set as the default before the register opens, and decides which decimal
    // separator a sum accepts.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("colonne");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("message"); // empty when the text is taken
    // Shown once taken; for a refused text, once corrected to "1".
    QTest::addColumn<QString>("affiche");

    // The report adds a full stop only after a character that sorts after it.
    QTest::newRow("code mot") << "C" << int(Code) << "abc"
                              << "'abc' n'est pas une valeur entière correcte pour le champ 'Code'"
                              << "1";
    QTest::newRow("code hors bornes")
        << "C" << int(Code) << "40000"
        << "40000 n'est pas une valeur correcte pour le champ 'Code'. Les valeurs doivent être comprises entre "
           "-32768 et 32767."
        << "1";
    QTest::newRow("code pris") << "C" << int(Code) << "-12"
                               << ""
                               << "-12";
    QTest::newRow("somme en trois parts")
        << "C" << int(SommeVersee) << "1,2,3"
        << "'1,2,3' n'est pas une valeur flottante correcte pour le champ 'Somme versée (DA)'"
        << "1";
    QTest::newRow("somme prise") << "C" << int(SommeVersee) << "2.5"
                                 << ""
                                 << "2.5";
    QTest::newRow("somme à virgule prise en fr") << "fr_FR" << int(SommeVersee) << "2,5"
                                                 << ""
                                                 << "2,5";
    // Under fr_FR only the comma is a decimal separator, so "2.5" is refused where "2,5" is taken.
    QTest::newRow("somme à point refusée en fr")
        << "fr_FR" << int(SommeVersee) << "2.5"
        << "'2.5' n'est pas une valeur flottante correcte pour le champ 'Somme versée (DA)'"
        << "1";
    // For a time field, the correction text "1" shows as 01:00:00.
    QTest::newRow("heure hors bornes") << "C" << int(TempsLoue) << "25:99:00"
                                       << "'25:99:00' n'est pas une heure correcte."
                                       << "01:00:00";
    QTest::newRow("heure prise") << "C" << int(TempsLoue) << "8:05"
                                 << ""
                                 << "08:05:00";
    // An emptied field is taken and shows empty.
    QTest::newRow("champ vidé") << "C" << int(TempsLoue) << ""
                                << ""
                                << "";
}

// A text that does not suit its field is refused with the engine's message
// by the default error report; the editor stays open on it for correction.
void TestAbonnes::saisieVerifiee()
{
    QFETCH(QString, locale);
    QFETCH(int, colonne);
    QFETCH(QString, texte);
    QFETCH(QString, message);
    QFETCH(QString, affiche);
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    // Set after the fixture is built and before the register opens.
    QLocale::setDefault(QLocale(locale));
    OuvrirRegistre();
    // The index is kept so its data can be read again after edits, to show whether the model took
    // the value.
    const QModelIndex cellule = Grille()->model()->index(0, colonne);
    const QString ancien = cellule.data().toString();

    Saisir(0, colonne, texte);
    // Lets any queued box or focus change happen before checking.
    QCoreApplication::processEvents();
    if (message.isEmpty()) {
        QVERIFY(banc.boites.montrees.isEmpty());
        // On success Tab moves to the next column.
        QCOMPARE(cellule.data().toString(), affiche);
        QCOMPARE(Grille()->currentIndex().column(), colonne + 1);
        return;
    }
    // QTRY_COMPARE waits, processing events, until the error box has been recorded.
    QTRY_COMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.montrees[0].titre, TitreApplication());
    QCOMPARE(banc.boites.montrees[0].texte, message);
    // On refusal the cell stays current, the editor keeps the typed text and the model keeps the
    // old value.
    QCOMPARE(Grille()->currentIndex(), cellule);
    QLineEdit *editeur = Editeur();
    QVERIFY(editeur);
    QCOMPARE(editeur->text(), texte);
    QCOMPARE(cellule.data().toString(), ancien);

    // Corrected, it is taken and Tab goes on.
    editeur->selectAll();
    QTest::keyClicks(editeur, QStringLiteral("1"));
    QTest::keyClick(editeur, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Still one box: the corrected text raised no new one.
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(Grille()->currentIndex().column(), colonne + 1);
    QCOMPARE(cellule.data().toString(), affiche);
    // The Tab stayed inside the record, so nothing was written to the file yet.
    QCOMPARE(Table(dossier.path()), avant);
    banc.boites.Acquitter();
}

// A refused text keeps the record: neither the navigator nor a click
// elsewhere leaves it, and nothing is written.
void TestAbonnes::refusRetientLEnregistrement()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    // Name changed first so the record has a valid pending change besides the bad Code.
    Saisir(0, Nom, QStringLiteral("Dupuis"));
    Saisir(0, Code, QStringLiteral("1z"), Qt::Key_unknown);

    // Each button must raise the error again and leave the record; takeFirst removes the box so
    // the count starts from zero on the next pass.
    for (const char *bouton : {"nbNext", "nbPost"}) {
        Naviguer(bouton);
        QCOMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees.takeFirst().texte,
                 QStringLiteral("'1z' n'est pas une valeur entière correcte pour le champ 'Code'"));
        QCOMPARE(Grille()->currentIndex(), Grille()->model()->index(0, Code));
        QVERIFY(Editeur());
        QCOMPARE(Editeur()->text(), QStringLiteral("1z"));
    }
    QTableView *grille = Grille();
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {},
                      grille->visualRect(grille->model()->index(1, Nom)).center());
    // The click raises one box, and the current cell stays in the refused field of row 0.
    QTRY_COMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(grille->currentIndex(), grille->model()->index(0, Code));
    QCOMPARE(Table(dossier.path()), avant);

    // Once mended, the record is written when left.
    Editeur()->setText(QStringLiteral("70"));
    Naviguer("nbNext");
    // Only the first 13 characters are checked: the code, the name and the opening quote of the
    // first name.
    QCOMPARE(Table(dossier.path()).at(0).left(13), QStringLiteral("70|'Dupuis'|'"));
    // The box from the click is still counted until Acquitter.
    QCOMPARE(banc.boites.montrees.size(), 1);
    banc.boites.Acquitter();
}

void TestAbonnes::nomLimiteA20Caracteres()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Benali});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    for (const int colonne : {int(Nom), int(Prenom)}) {
        // 21 characters are typed, and the editor keeps only the first 20.
        Saisir(0, colonne, QStringLiteral("Abcdefghijklmnopqrstu"), Qt::Key_unknown);
        QCOMPARE(Editeur()->text(), QStringLiteral("Abcdefghijklmnopqrst"));
        QTest::keyClick(Editeur(), Qt::Key_Tab);
        QCOMPARE(Cellule(0, colonne), QStringLiteral("Abcdefghijklmnopqrst"));
    }
    // One post writes both the shortened name and first name.
    Naviguer("nbPost");
    QCOMPARE(Table(dossier.path()),
             QStringList{"8|'Abcdefghijklmnopqrst'|'Abcdefghijklmnopqrst'|NULL|NULL|NULL|NULL|NULL|NULL"});
}

// A stored name longer than the field is shown and edited whole: left as
// it was, it is not written again; changed, it must fit the field.
void TestAbonnes::nomLongConserve_data()
{
    QTest::addColumn<int>("colonne");
    // The stored values are 25 characters long, so removing 1 leaves 24 (still too long) and
    // removing 5 leaves 20.
    QTest::addColumn<int>("retires");     // characters taken off its end
    QTest::addColumn<QString>("message"); // empty when taken
    QTest::addColumn<QString>("stocke");  // the field in the table afterwards

    // The %1 is the value as edited and %2 the field name.
    const QString message = QStringLiteral("'%1' dépasse les 20 caractères du champ '%2'");
    QTest::newRow("nom laissé") << int(Nom) << 0 << QString() << "'Abcdefghijklmnopqrstuvwxy'";
    QTest::newRow("prénom laissé") << int(Prenom) << 0 << QString() << "'Zyxwvutsrqponmlkjihgfedcb'";
    QTest::newRow("nom encore trop long")
        << int(Nom) << 1 << message.arg(QStringLiteral("Abcdefghijklmnopqrstuvwx"), QStringLiteral("Nom"))
        << "'Abcdefghijklmnopqrstuvwxy'";
    QTest::newRow("prénom ramené à 20") << int(Prenom) << 5 << QString() << "'Zyxwvutsrqponmlkjihg'";
}

void TestAbonnes::nomLongConserve()
{
    QFETCH(int, colonne);
    QFETCH(int, retires);
    QFETCH(QString, message);
    QFETCH(QString, stocke);
    QTemporaryDir dossier;
    // Names of 25 characters are placed directly in the file, past what the editor lets one type.
    PreparerBase(dossier.path(),
                 {QStringLiteral("(5, 'Abcdefghijklmnopqrstuvwxy', 'Zyxwvutsrqponmlkjihgfedcb', "
                                 "NULL, NULL, NULL, NULL, NULL, NULL)")});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    // The quoted stored value is picked out of the row by splitting on '|'.
    const QString stockeAvant = avant.at(0).split(u'|').at(colonne);

    // Another field of the record is changed first.
    Saisir(0, Code, QStringLiteral("9"), Qt::Key_Return);
    Grille()->setCurrentIndex(Grille()->model()->index(0, colonne));
    QTest::keyClick(Grille(), Qt::Key_F2);
    QLineEdit *editeur = Editeur();
    QVERIFY(editeur);
    // The editor opens on the whole 25-character value, which shows the display does not cut it to
    // 20.
    QCOMPARE(u'\'' + editeur->text() + u'\'', stockeAvant);
    // End then Backspace removes characters from the end of the value.
    QTest::keyClick(editeur, Qt::Key_End);
    for (int i = 0; i < retires; ++i)
        QTest::keyClick(editeur, Qt::Key_Backspace);
    QTest::keyClick(editeur, Qt::Key_Return);
    QCoreApplication::processEvents();

    QStringList attendu = avant.at(0).split(u'|');
    if (message.isEmpty()) {
        QVERIFY(banc.boites.montrees.isEmpty());
        QVERIFY(!Editeur());
        Naviguer("nbPost");
        // Post writes the record; the new Code shows as 9 and the long field keeps its stored
        // form.
        attendu[Code] = QStringLiteral("9");
    } else {
        QTRY_COMPARE(banc.boites.montrees.size(), 1);
        QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
        QCOMPARE(banc.boites.montrees[0].texte, message);
        QVERIFY(Editeur());
        // The editor still holds the over-long text: 25 − 1 = 24 characters.
        QCOMPARE(Editeur()->text().size(), 25 - retires);
        banc.boites.Acquitter();
        // Two Escapes, one closing the editor and one dropping the record's changes, leave the
        // file as it was, Code included.
        QTest::keyClick(Editeur(), Qt::Key_Escape);
        QTest::keyClick(Grille(), Qt::Key_Escape);
    }
    // Either the untouched original, or the 20-character value for the row with 5 removed.
    attendu[colonne] = stocke;
    QCOMPARE(Table(dossier.path()), QStringList{attendu.join(u'|')});
    QCOMPARE(u'\'' + Cellule(0, colonne) + u'\'', stocke);
    QVERIFY(banc.boites.montrees.isEmpty());
}

// Tab and Shift+Tab past the end of a record being edited come back to its
// other end, whether the editor is open or not: what is typed next goes into
// the same record.
void TestAbonnes::tabResteDansLEnregistrement_data()
{
    // ligne chooses the last or first record, arriere sends Shift+Tab instead of Tab, and
    // editeurOuvert keeps the editor open before the key.
    QTest::addColumn<int>("ligne");
    QTest::addColumn<bool>("arriere");
    QTest::addColumn<bool>("editeurOuvert");
    QTest::newRow("Tab, dernier enregistrement") << 1 << false << true;
    QTest::newRow("Tab, premier enregistrement") << 0 << false << true;
    QTest::newRow("Maj+Tab, dernier enregistrement") << 1 << true << true;
    QTest::newRow("Maj+Tab, premier enregistrement") << 0 << true << true;
    QTest::newRow("Tab, éditeur fermé") << 1 << false << false;
    QTest::newRow("Maj+Tab, éditeur fermé") << 0 << true << false;
}

void TestAbonnes::tabResteDansLEnregistrement()
{
    QFETCH(int, ligne);
    QFETCH(bool, arriere);
    QFETCH(bool, editeurOuvert);
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    // Forward, the move starts on the last column (8) and wraps to column 0; backward, it starts
    // on column 0 and wraps to 8.
    const int depart = arriere ? int(Code) : int(SommeRestante);
    const int arrivee = arriere ? int(SommeRestante) : int(Code);

    // Typing "5" puts the record into modification; Return instead of leaving the editor open
    // tests the same wrap without an editor.
    Saisir(ligne, depart, QStringLiteral("5"), editeurOuvert ? Qt::Key_unknown : Qt::Key_Return);
    // The key goes to whichever widget has the input: the editor or the grid.
    QWidget *cible = editeurOuvert ? static_cast<QWidget *>(Editeur()) : Grille();
    if (arriere)
        QTest::keyClick(cible, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(cible, Qt::Key_Tab);
    // The cell wraps inside the same row instead of moving to another record.
    QCOMPARE(Grille()->currentIndex(), Grille()->model()->index(ligne, arrivee));
    QCOMPARE(IndicateurLigne(ligne), QStringLiteral("I"));
    // The editor is open after the wrap exactly when it was open before.
    QCOMPARE(Editeur() != nullptr, editeurOuvert);
    if (editeurOuvert) {
        Editeur()->selectAll();
        QTest::keyClicks(Editeur(), QStringLiteral("3"));
    } else {
        // With the editor closed, typing on the grid itself puts the "3" into the current cell.
        QTest::keyClicks(Grille(), QStringLiteral("3"));
    }
    Naviguer("nbPost");

    QStringList attendu = avant;
    QStringList champs = attendu[ligne].split(u'|');
    // A REAL column quotes as 5.0 and the INTEGER Code as 5. For example, forward on row 1: Somme
    // restante becomes 5.0 and Code becomes 3.
    champs[depart] = depart == Code ? QStringLiteral("5") : QStringLiteral("5.0");
    champs[arrivee] = arrivee == Code ? QStringLiteral("3") : QStringLiteral("3.0");
    attendu[ligne] = champs.join(u'|');
    QCOMPARE(Table(dossier.path()), attendu);
    QVERIFY(banc.boites.montrees.isEmpty());
}

// Another program, through its own connection, changes the record while
// the register edits it: a field the register did not change keeps the
// other's value; a field both changed is not written over, the operator is
// told and the grid shows the stored record, on which an edit goes through.
void TestAbonnes::ecritureConcurrente_data()
{
    // autre holds SET clauses, each run as its own UPDATE on the code-7 row.
    QTest::addColumn<int>("colonne");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("autre"); // SET clauses, one UPDATE each
    // How the record is written: navigator's post or next, a click on another
    // record, Down in the open editor.
    QTest::addColumn<QString>("par");
    // conflit tells whether the register must refuse to overwrite.
    QTest::addColumn<bool>("conflit");
    QTest::addColumn<QString>("stocke");  // the record in the table afterwards
    QTest::addColumn<QString>("ecrit");   // the field once the register's change is in
    QTest::addColumn<QString>("affiche"); // and as the grid shows it

    // Different fields: the outside change to Prénom is kept next to the register's Nom.
    QTest::newRow("autre champ, validé") << int(Nom) << "Martin" << QStringList{"\"Prénom\" = 'Lina'"} << "nbPost"
                                         << false
                                         << "7|'Martin'|'Lina'|'01:30:00'|1500.5|'00:20:00'|200.0|'01:10:00'|1300.5"
                                         << "'Martin'"
                                         << "Martin";
    QTest::newRow("autre champ, enregistrement quitté")
        << int(Nom) << "Martin" << QStringList{"\"Somme versée (DA)\" = 99.5"} << "nbNext" << false
        << "7|'Martin'|'Léa'|'01:30:00'|99.5|'00:20:00'|200.0|'01:10:00'|1300.5"
        << "'Martin'"
        << "Martin";
    // Same field: the outside Nom stays, and the register's text goes in only after retyping.
    QTest::newRow("même champ, validé") << int(Nom) << "Martin" << QStringList{"Nom = 'Moreau'"} << "nbPost" << true
                                        << "7|'Moreau'|'Léa'|'01:30:00'|1500.5|'00:20:00'|200.0|'01:10:00'|1300.5"
                                        << "'Martin'"
                                        << "Martin";
    // The retyped time is normalised: "2:00" is stored as 02:00:00.
    QTest::newRow("même heure, flèche vers le bas")
        << int(TempsLoue) << "2:00" << QStringList{"\"Temps loué\" = '03:00:00'"} << "bas" << true
        << "7|'Durand'|'Léa'|'03:00:00'|1500.5|'00:20:00'|200.0|'01:10:00'|1300.5"
        << "'02:00:00'"
        << "02:00:00";
    // The retyped sum is stored as REAL 10.0 and shown as 10.
    QTest::newRow("même somme, clic sur un autre enregistrement")
        << int(SommeVersee) << "10" << QStringList{"\"Somme versée (DA)\" = 1500.25"} << "clic" << true
        << "7|'Durand'|'Léa'|'01:30:00'|1500.25|'00:20:00'|200.0|'01:10:00'|1300.5"
        << "10.0"
        << "10";
    // The outside change is put back to the original value, so the field matches what the register
    // read and no conflict arises.
    QTest::newRow("même champ remis comme il était")
        << int(Nom) << "Martin" << QStringList{"Nom = 'Moreau'", "Nom = 'Durand'"} << "clic" << false
        << "7|'Martin'|'Léa'|'01:30:00'|1500.5|'00:20:00'|200.0|'01:10:00'|1300.5"
        << "'Martin'"
        << "Martin";
}

void TestAbonnes::ecritureConcurrente()
{
    QFETCH(int, colonne);
    QFETCH(QString, texte);
    QFETCH(QStringList, autre);
    QFETCH(QString, par);
    QFETCH(bool, conflit);
    QFETCH(QString, stocke);
    QFETCH(QString, ecrit);
    QFETCH(QString, affiche);
    QTemporaryDir dossier;
    const QString fichier = QDir(dossier.path()).filePath(Fichier);
    PreparerBase(dossier.path(), {Durand, Benali});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();

    // The editor stays open so the outside change comes in while the edit is pending.
    Saisir(0, colonne, texte, Qt::Key_unknown);
    QStringList instructions;
    for (const QString &affectation : autre)
        instructions << QStringLiteral("UPDATE baseGestAbonnes SET %1 WHERE Code = 7").arg(affectation);
    // The outside writes go through the test's separate connection, as another program's would.
    Sql(fichier, instructions);
    QTableView *grille = Grille();
    if (par == "clic")
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, {},
                          grille->visualRect(grille->model()->index(1, Nom)).center());
    else if (par == "bas")
        QTest::keyClick(Editeur(), Qt::Key_Down);
    else
        Naviguer(qPrintable(par));
    QCoreApplication::processEvents();

    QStringList champs = stocke.split(u'|');
    QCOMPARE(Table(dossier.path()).at(0), stocke);
    QCOMPARE(Table(dossier.path()).at(1), QStringLiteral("8|'Benali'|'Amine'|NULL|NULL|NULL|NULL|NULL|NULL"));
    if (!conflit) {
        QVERIFY(banc.boites.montrees.isEmpty());
        // Post stays on row 0; the other ways of writing move to row 1.
        QCOMPARE(grille->currentIndex().row(), par == "nbPost" ? 0 : 1);
        QCOMPARE(Cellule(0, colonne), affiche);
        return;
    }
    // A conflict gives exactly one error box.
    QTRY_COMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.montrees[0].texte, EnregistrementModifie);
    banc.boites.Acquitter();
    // The stored record is shown, current, no longer edited.
    QCOMPARE(grille->currentIndex(), grille->model()->index(0, colonne));
    QCOMPARE(IndicateurLigne(0), QStringLiteral("►"));
    QVERIFY(!Editeur());
    // The cell must equal the value in the file now, read directly with a SELECT.
    QCOMPARE(
        Cellule(0, colonne),
        Sql(fichier, {QStringLiteral("SELECT \"%1\" FROM baseGestAbonnes WHERE Code = 7").arg(NomsChamps[colonne])})
            .value(0));

    // Typed again on what is stored now, the change goes in.
    Saisir(0, colonne, texte, Qt::Key_unknown);
    Naviguer("nbPost");
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(Cellule(0, colonne), affiche);
    champs[colonne] = ecrit;
    // The expected row is the conflict's stored row with only the edited field changed.
    QCOMPARE(Table(dossier.path()).at(0), champs.join(u'|'));
}

// A write the engine refuses is reported; the record stays current, in
// modification, with what was typed.
void TestAbonnes::ecritureRefuseeParLeMoteur()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    // The trigger aborts every UPDATE on the table with the message 'gel'; it fires only on
    // updates.
    Sql(QDir(dossier.path()).filePath(Fichier),
        {QStringLiteral("CREATE TRIGGER gel BEFORE UPDATE ON baseGestAbonnes BEGIN SELECT RAISE(ABORT, 'gel'); END")});
    const QStringList avant = Table(dossier.path());
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    OuvrirRegistre();
    // The editor stays open with the new name.
    Saisir(0, Nom, QStringLiteral("Dupuis"), Qt::Key_unknown);

    // Post and then a click on another record each try the write, so two identical error boxes are
    // expected.
    Naviguer("nbPost");
    QTableView *grille = Grille();
    QTest::mouseClick(grille->viewport(), Qt::LeftButton, {},
                      grille->visualRect(grille->model()->index(1, Nom)).center());
    QTRY_COMPARE(banc.boites.montrees.size(), 2);
    for (const BoitesTest::Boite &boite : banc.boites.montrees) {
        QCOMPARE(boite.genre, GenreBoite::Erreur);
        QCOMPARE(boite.texte,
                 QStringLiteral("Impossible d'écrire dans la table baseGestAbonnes : "
                                "erreur du moteur de base de données (gel)"));
    }
    banc.boites.Acquitter();
    // After the failures the record stays current, in modification, showing the typed name, and
    // the file is unchanged.
    QCOMPARE(grille->currentIndex().row(), 0);
    QCOMPARE(IndicateurLigne(0), QStringLiteral("I"));
    QCOMPARE(Cellule(0, Nom), QStringLiteral("Dupuis"));
    QCOMPARE(Table(dossier.path()), avant);

    // Once the engine lets it, the same record is written.
    Sql(QDir(dossier.path()).filePath(Fichier), {QStringLiteral("DROP TRIGGER gel")});
    Naviguer("nbPost");
    // The first 13 characters show code 7, the new name and the opening quote of the unchanged
    // first name.
    QCOMPARE(Table(dossier.path()).at(0).left(13), QStringLiteral("7|'Dupuis'|'L"));
    QCOMPARE(IndicateurLigne(0), QStringLiteral("►"));
}

void TestAbonnes::dialogueDuCode()
{
    QTemporaryDir dossier;
    // Three records, so that row 2, the code-1 record, can be left current.
    PreparerBase(dossier.path(), {Durand, Benali, Jumeau});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    // The code dialog exists from start-up, before any post window is used.
    QCOMPARE(FenCodeAbonne->windowTitle(), QStringLiteral("Recherche d'abonné:"));
    QCOMPARE(FenCodeAbonne->size(), QSize(260, 149));
    QCOMPARE(FenCodeAbonne->pos(), QPoint(328, 198));
    QCOMPARE(Banc::Texte(FenCodeAbonne, QStringLiteral("Label1")), QStringLiteral("Donnez le code de l'abonné(e) :"));
    QCOMPARE(Banc::Controle(FenCodeAbonne, QStringLiteral("Label1"))->pos(), QPoint(16, 48));
    auto *edit = Banc::Controle<QLineEdit>(FenCodeAbonne, QStringLiteral("Edit1"));
    QCOMPARE(edit->geometry(), QRect(176, 46, 49, 21));
    // The code field starts with "1".
    QCOMPARE(edit->text(), QStringLiteral("1"));
    auto *ok = Banc::Controle<QPushButton>(FenCodeAbonne, QStringLiteral("BitBtn1"));
    QCOMPARE(ok->geometry(), QRect(88, 112, 75, 25));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->icon().isNull());

    // The register shows its record 2 and is closed.
    OuvrirRegistre();
    // The register is closed while row 2 is current, so the dialog's OK has a position to return
    // to.
    Grille()->setCurrentIndex(Grille()->model()->index(2, Nom));
    FenAbonnes->close();
    QVERIFY(!FenAbonnes->isVisible());

    // "Abonné" in a post window shows the dialog.
    Banc::Cliquer(FenPrincipale, QStringLiteral("Button4"));
    Banc::Cliquer(Postes[4], QStringLiteral("RadioButton2"));
    QVERIFY(FenCodeAbonne->isVisible());
    QVERIFY(!FenAbonnes->isVisible());

    // Whatever the code, OK shows the register on the record it was on.
    edit->setText(QStringLiteral("Benali"));
    Banc::Cliquer(FenCodeAbonne, QStringLiteral("BitBtn1"));
    QVERIFY(!FenCodeAbonne->isVisible());
    QVERIFY(FenAbonnes->isVisible());
    // The register reopens on the row and column it was closed on, without reloading a different
    // row count.
    QCOMPARE(Grille()->currentIndex(), Grille()->model()->index(2, Nom));
    QCOMPARE(IndicateurLigne(2), QStringLiteral("►"));
    QCOMPARE(NombreLignes(), 3);

    // Shown again, it keeps its text; Enter is OK, the close box only hides.
    FenAbonnes->close();
    FenCodeAbonne->Montrer();
    QCOMPARE(edit->text(), QStringLiteral("Benali"));
    // Return activates the default OK button.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!FenCodeAbonne->isVisible());
    QVERIFY(FenAbonnes->isVisible());
    FenAbonnes->close();
    FenCodeAbonne->Montrer();
    // The close box hides the dialog without opening the register.
    FenCodeAbonne->close();
    QVERIFY(!FenCodeAbonne->isVisible());
    QVERIFY(!FenAbonnes->isVisible());
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestAbonnes::comptabilisationAbonneSansEffetSurLaTable()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    const QString fichier = QDir(dossier.path()).filePath(Fichier);
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    // Writes the "Prix" file the posts read their prices from.
    Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n90\r\n120\r\n");
    const QByteArray avant = Banc::LireFichier(fichier);

    Banc::Cliquer(FenPrincipale, QStringLiteral("Button2"));
    // The post is reset at the fixture's start time of 08:00 before the Abonné choice.
    Banc::Cliquer(Postes[2], QStringLiteral("BoutReinit"));
    Banc::Cliquer(Postes[2], QStringLiteral("RadioButton2"));
    Banc::Cliquer(FenCodeAbonne, QStringLiteral("BitBtn1"));
    // The session then runs 40 minutes, 08:00 to 08:40, and the shown amount is 60.00 DA.
    Banc::Heure(8, 40, 0);
    Banc::Cliquer(Postes[2], QStringLiteral("BoutCompt"));
    QCOMPARE(Banc::Texte(Postes[2], QStringLiteral("PrixCon")), QStringLiteral("60.00 DA"));
    QVERIFY(banc.boites.montrees.isEmpty());

    // Without debits turned on, the database file is byte for byte the same after the session.
    QCOMPARE(Banc::LireFichier(fichier), avant);
    QCOMPARE(NombreLignes(), 2);
    QCOMPARE(Cellule(0, SommeVersee), QStringLiteral("1500.5"));
}

namespace {

// Debits on, the ledger open as a start opens it.
void DebiterAbonnes()
{
    // Saves the five settings; the final true is the one this test file depends on for debiting.
    EnregistrerReglages({QStringLiteral("Cybercafé"), QStringLiteral("jamais"), QStringLiteral("80"), QString(), true});
    InstallerDebitAbonnes();
    // The test stops unless opening the ledger returns an empty value. This call goes to the
    // Registre overload that takes a name, not the local helper that opens the window.
    QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
}

} // namespace

// With "Abonnes/Debiter" on, OK looks the code up: found, the register opens
// on that subscriber and the post keeps the code (its tooltip says so);
// otherwise a box, the dialog stays and nothing is kept.
void TestAbonnes::codeCherche_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("ligne");
    QTest::addColumn<QString>("boite");

    // Code 8 is record 8 at row 1.
    QTest::newRow("connu") << "8" << 1 << "";
    QTest::newRow("inconnu") << "5" << -1
                             << "Aucun abonné n'a le code 5. Vérifiez le code tapé ; aucun code n'est retenu pour le "
                                "poste.";
    // Two records carry code 1, so the lookup cannot choose one.
    QTest::newRow("en double") << "1" << -1
                               << "2 abonnés ont le code 1 : donnez à chacun un code différent dans la liste des "
                                  "abonnés, puis tapez-le de nouveau. Aucun code n'est retenu pour le poste.";
    // A non-numeric text is refused with the accepted range spelled out.
    QTest::newRow("pas un code") << "Benali" << -1
                                 << "« Benali » n'est pas un code d'abonné : tapez un nombre entier de -32768 à 32767. "
                                    "Aucun code n'est retenu pour le poste.";
}

void TestAbonnes::codeCherche()
{
    QFETCH(QString, texte);
    QFETCH(int, ligne);
    QFETCH(QString, boite);
    QTemporaryDir dossier;
    // The added row gives code 1 its second record, for the duplicate case.
    PreparerBase(dossier.path(),
                 {Durand, Benali, Jumeau, QStringLiteral("(1, 'Jumelle', NULL, NULL, NULL, NULL, NULL, NULL, NULL)")});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n90\r\n120\r\n");
    DebiterAbonnes();
    // The post's tooltip before any code is kept, for comparison after OK.
    const QString bulleLibre = FenPrincipale->BullePoste(4);

    Banc::Cliquer(FenPrincipale, QStringLiteral("Button4"));
    Banc::Cliquer(Postes[4], QStringLiteral("RadioButton2"));
    Banc::Controle<QLineEdit>(FenCodeAbonne, QStringLiteral("Edit1"))->setText(texte);
    Banc::Cliquer(FenCodeAbonne, QStringLiteral("BitBtn1"));
    if (ligne < 0) {
        // Prendre returns the texts of the shown boxes; exactly one is expected, matching the data
        // row.
        QCOMPARE(banc.boites.Prendre(), QStringList{boite});
        QVERIFY(FenCodeAbonne->isVisible());
        QVERIFY(!FenAbonnes->isVisible());
        QCOMPARE(FenPrincipale->BullePoste(4), bulleLibre);
        // On refusal no code is kept for post 4.
        QCOMPARE(CodeRetenu(4), std::nullopt);
    } else {
        QVERIFY(banc.boites.montrees.isEmpty());
        QVERIFY(!FenCodeAbonne->isVisible());
        QVERIFY(FenAbonnes->isVisible());
        QCOMPARE(Grille()->currentIndex().row(), ligne);
        QCOMPARE(IndicateurLigne(ligne), QStringLiteral("►"));
        // The tooltip as before, and the code after it.
        QCOMPARE(FenPrincipale->BullePoste(4), bulleLibre + QStringLiteral("\nCode d'abonné retenu : 8."));
        QCOMPARE(CodeRetenu(4), std::optional<int>(8));
        FenAbonnes->close();
    }
    // The dialog, the ledger and the kept codes are reset after the checks.
    FenCodeAbonne->close();
    FermerRegistre();
    RelireCodesRetenus();
}

// An "Abonné" session on a post that kept Durand's code: his record debited
// with the amount and the time, the register showing it.
void TestAbonnes::comptabilisationAbonneDebitee()
{
    QTemporaryDir dossier;
    PreparerBase(dossier.path(), {Durand, Benali});
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(8, 0, 0)), true, dossier.path());
    Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n90\r\n120\r\n");
    DebiterAbonnes();

    Banc::Cliquer(FenPrincipale, QStringLiteral("Button2"));
    Banc::Cliquer(Postes[2], QStringLiteral("BoutReinit"));
    Banc::Cliquer(Postes[2], QStringLiteral("RadioButton2"));
    Banc::Controle<QLineEdit>(FenCodeAbonne, QStringLiteral("Edit1"))->setText(QStringLiteral("7"));
    // Code 7 is kept for post 2 through the dialog.
    Banc::Cliquer(FenCodeAbonne, QStringLiteral("BitBtn1"));
    // The board of the posts shows the code kept with the profile.
    FenTableau->Actualiser();
    QCOMPARE(FenTableau->Tuile(2)->Lignes().value(4), QStringLiteral("Abonné n° 7"));
    QCOMPARE(FenTableau->Tuile(3)->Lignes().value(4), QString());
    Banc::Heure(8, 40, 0);
    Banc::Cliquer(Postes[2], QStringLiteral("BoutCompt"));
    QCOMPARE(Banc::Texte(Postes[2], QStringLiteral("PrixCon")), QStringLiteral("60.00 DA"));
    QVERIFY(banc.boites.montrees.isEmpty());

    // The 40-minute session at 60 DA updates record 7: time used 00:20:00 + 00:40:00 = 01:00:00,
    // remaining 01:30:00 − 01:00:00 = 00:30:00, amount used 200 + 60 = 260.0, amount remaining
    // 1500.5 − 60 = 1240.5.
    QCOMPARE(Table(dossier.path()).first(),
             QStringLiteral("7|'Durand'|'Léa'|'01:30:00'|1500.5|'01:00:00'|260.0|'00:30:00'|1240.5"));
    // The open register shows the new remaining amount without a refresh.
    QCOMPARE(Cellule(0, SommeRestante), QStringLiteral("1240.5"));
    // The kept code is cleared once the session is charged.
    QCOMPARE(CodeRetenu(2), std::nullopt);
    FenAbonnes->close();
    FermerRegistre();
    RelireCodesRetenus();
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestAbonnes)
#include "TestAbonnes.moc"
