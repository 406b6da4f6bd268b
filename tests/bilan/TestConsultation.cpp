/*
 * Drives the consultation of a saved day file through the whole application. Each test builds a
 * bench and writes a file in the bench's folder. It answers the file dialog opened from the
 * balance window, then reads the grid, its header and the three total labels of the consultation
 * window. The data rows vary the file's head and body: lying counts, cut files, odd tokens and
 * stray bytes. Other tests time large files, follow the progress dialog and its cancel, check that
 * errors and a cancelled dialog keep earlier content, and check the focus order.
 */
#include "Banc.h"

#include "app/TFenPrincipale.h"
#include "bilan/EnTeteBilan.h"
#include "bilan/LectureBilan.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "state/EtatJournee.h"
#include "toolkit/Boites.h"
#include "toolkit/GrilleTexte.h"
#include "toolkit/Progression.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

// The day file of one session: post 3, 9:05:03 to 10:20:45, "Simple" at 100 DA
// an hour, "Tc" pressed at 10:30:00 after a start at 8:00:00.
const QByteArray Exemple = "2\r\n6\r\n9000\r\n0\r\n 1.26166666666666E+0002\r\n"
                           "         3\r\n  9  h 5  mn 3  s\r\n  10  h 20  mn 45  s\r\n"
                           "               76\r\n      Simple\r\n          126.17\r\n";
// The six cells of Exemple's one data row, with their blanks kept as in the file.
const QStringList CellulesExemple = {"         3",        "  9  h 5  mn 3  s", "  10  h 20  mn 45  s",
                                     "               76", "      Simple",      "          126.17"};

GrilleTexte *Grille()
{
    // Banc::Controle finds the consultation grid in FenBilanC by its object name.
    return Banc::Controle<GrilleTexte>(FenBilanC, QStringLiteral("TabBilanC"));
}

// The data cells of the consultation grid, row after row.
QStringList Cellules()
{
    return Banc::CellulesDonnees(*Grille());
}

// The first six header cells carry the balance's names and any further column an empty header: 8
// columns give six names, then two empty strings.
QStringList EnTeteAttendu(int colonnes)
{
    QStringList textes;
    for (int c = 0; c < colonnes; ++c)
        textes << (c < 6 ? EnTeteBilan()[c] : QString());
    return textes;
}

// Row 0 of the grid, read cell by cell with the column index first.
QStringList EnTete()
{
    QStringList textes;
    for (int c = 0; c < Grille()->NbColonnes(); ++c)
        textes << Grille()->Cellule(c, 0);
    return textes;
}

QStringList Etiquettes()
{
    // The connection total, the disconnection total and the sum, in that order.
    return {Banc::Texte(FenBilanC, QStringLiteral("LabelTTC")), Banc::Texte(FenBilanC, QStringLiteral("LabelTTI")),
            Banc::Texte(FenBilanC, QStringLiteral("LabelSommeC"))};
}

// "&Consultation" of the balance window, the file dialog answering `chemin`
// (nothing: the dialog is cancelled).
void Consulter(Banc &banc, const std::optional<QString> &chemin)
{
    // Opens the balance window first when it is hidden, since the consultation button lives in it.
    if (!FenBilan->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
    // The answer is queued before the click that opens the dialog and takes it; nullopt makes the
    // dialog cancel.
    banc.dialogues.fichiers.append(chemin);
    Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
}

QString Ecrire(const Banc &banc, const QString &nom, const QByteArray &octets)
{
    const QString chemin = QDir(banc.Dossier()).filePath(nom);
    Banc::EcrireFichier(chemin, octets);
    return chemin;
}

QByteArray Tete(const QByteArray &r, const QByteArray &c)
{
    // A head with `r` and `c` as given and zero totals, so rows and columns can be set to any
    // text.
    return r + "\r\n" + c + "\r\n0\r\n0\r\n 0.00000000000000E+0000\r\n";
}

QByteArray Lignes(int n, const QByteArray &prefixe = "c")
{
    // `n` lines of one cell each: prefix0, prefix1 and so on.
    QByteArray octets;
    for (int i = 0; i < n; ++i)
        octets += prefixe + QByteArray::number(i) + "\r\n";
    return octets;
}

QStringList Noms(int n, const QString &prefixe = QStringLiteral("c"))
{
    QStringList noms;
    for (int i = 0; i < n; ++i)
        noms << prefixe + QString::number(i);
    return noms;
}

} // namespace

class TestConsultation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void consulter_data();
    void consulter();
    void enTeteMenteuse_data();
    void enTeteMenteuse();
    void grandFichier();
    void progression_data();
    void progression();
    void erreurs_data();
    void erreurs();
    void secondeConsultation();
    void annuler();
    void fenetre();
};

void TestConsultation::consulter_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<int>("colonnes");
    QTest::addColumn<QStringList>("cellules");
    QTest::addColumn<QStringList>("etiquettes");

    const QStringList vides(6, QString());
    // A file saved with no session: empty cells fill the one data row, and the second total of 150
    // seconds shows as 0 h 2 mn.
    QTest::newRow("saved before any accounting")
        << QByteArray("2\r\n6\r\n0\r\n150\r\n 0.00000000000000E+0000\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << "C" << 2 << 6
        << vides << QStringList({"0 h 0 mn.", "0 h 2 mn.", "0.00 DA"});
    // 9000 seconds are 150 minutes, shown as 2 h 30 mn.
    QTest::newRow("example") << Exemple << "C" << 2 << 6 << CellulesExemple
                             << QStringList({"2 h 30 mn.", "0 h 0 mn.", "126.17 DA"});
    // The label follows the system's separator; the cells keep the file's.
    QTest::newRow("example, decimal comma")
        << Exemple << "fr_FR" << 2 << 6 << CellulesExemple << QStringList({"2 h 30 mn.", "0 h 0 mn.", "126,17 DA"});

    // Totals in seconds: 3599 shows as 0 h 60 mn, the minutes rounded but not carried into the
    // hours, and -68400 as -19 h 0 mn.
    const QByteArray totaux = "3599\r\n-68400\r\n 5.00000000000000E-0001\r\nc0\r\nc1\r\n";
    const QStringList etiquettesTotaux = {"0 h 60 mn.", "-19 h 0 mn.", "0.50 DA"};
    // A row count of 1 or below leaves only the header row and no data cell.
    QTest::newRow("line 1 = 1") << "1\r\n6\r\n" + totaux << "C" << 1 << 6 << QStringList() << etiquettesTotaux;
    QTest::newRow("line 1 = 0") << "0\r\n6\r\n" + totaux << "C" << 1 << 6 << QStringList() << etiquettesTotaux;
    QTest::newRow("line 1 = -5") << "-5\r\n6\r\n" + totaux << "C" << 1 << 6 << QStringList() << etiquettesTotaux;

    // 3 rows of 6 columns give 12 slots for 8 cells, so the last 4 stay empty.
    QTest::newRow("ends among the cells")
        << QByteArray("3\r\n6\r\n60\r\n0\r\n 1.5E+0001\r\n") + Lignes(8) << "C" << 3 << 6
        << Noms(8) + QStringList(4, QString()) << QStringList({"0 h 1 mn.", "0 h 0 mn.", "15.00 DA"});
    // A file cut inside the head still opens, with the missing values read as zero.
    QTest::newRow("ends in the head") << QByteArray("2\r\n6") << "C" << 2 << 6 << vides
                                      << QStringList({"0 h 0 mn.", "0 h 0 mn.", "0.00 DA"});
    // 5 rows of 2 columns give 8 slots, 3 of them filled.
    QTest::newRow("ends before the rows")
        << Tete("5", "2") + Lignes(3) << "C" << 5 << 2 << Noms(3) + QStringList(5, QString())
        << QStringList({"0 h 0 mn.", "0 h 0 mn.", "0.00 DA"});
    // A cell keeps its first 25 characters, a lone CR ends a line, a byte outside ASCII is read in
    // the ANSI code page, and Ctrl-Z ends the reading, so the last cell is empty.
    QTest::newRow("cut at 25, CR alone, ANSI, Ctrl-Z")
        << Tete("2", "4") + "123456789012345678901234567890\r      Abonn\xE9\r\n  x\x1Ay\r\nnot read\r\n"
        << "C" << 2 << 4 << QStringList({"1234567890123456789012345", "      Abonné", "  x", ""})
        << QStringList({"0 h 0 mn.", "0 h 0 mn.", "0.00 DA"});
    // Leading blanks and tabs are skipped, $2 and 0x2 read as hexadecimal 2, the rest of a line
    // after a number is dropped and an empty line gives no value; 7200 seconds is 2 h 0 mn.
    QTest::newRow("tokens: blanks, hexadecimal, rest of line")
        << QByteArray(" \t$2 junk\r\n\r\n0x2\r\n7200\r\n+60\r\n-1.5e1\r\nc0\r\nc1\r\n") << "C" << 2 << 2 << Noms(2)
        << QStringList({"2 h 0 mn.", "0 h 1 mn.", "-15.00 DA"});
    QTest::newRow("eight columns") << Tete("2", "8") + Lignes(8) << "C" << 2 << 8 << Noms(8)
                                   << QStringList({"0 h 0 mn.", "0 h 0 mn.", "0.00 DA"});
    // A column count below 1 counts as 1, and one cell is read per row.
    QTest::newRow("no column") << Tete("3", "0") + Lignes(3) << "C" << 3 << 1 << Noms(2)
                               << QStringList({"0 h 0 mn.", "0 h 0 mn.", "0.00 DA"});
}

void TestConsultation::consulter()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, locale);
    QFETCH(int, lignes);
    QFETCH(int, colonnes);
    QFETCH(QStringList, cellules);
    QFETCH(QStringList, etiquettes);
    Banc banc;
    // The default locale sets the labels' decimal mark; it is not restored here, and every data
    // row sets it.
    QLocale::setDefault(QLocale(locale));
    const QString chemin = Ecrire(banc, QStringLiteral("Bil-4-3-2004.txt"), contenu);

    Consulter(banc, chemin);
    // No message box for any of these rows, however broken the file.
    QVERIFY(banc.boites.montrees.isEmpty());
    QVERIFY(FenBilanC->isVisible());
    QCOMPARE(Etat().FichierConsulte, chemin);
    QCOMPARE(Grille()->NbLignes(), lignes);
    QCOMPARE(Grille()->NbColonnes(), colonnes);
    QCOMPARE(EnTete(), EnTeteAttendu(colonnes));
    QCOMPARE(Cellules(), cellules);
    QCOMPARE(Etiquettes(), etiquettes);
    // A viewer only: the running day is untouched.
    QCOMPARE(Etat().TotalConnexion, 0);
    QCOMPARE(Etat().TotalDeconnexion, 0);
    QCOMPARE(Etat().RecetteJour, 0.0);
}

// The rows the head announces, past the end of the file empty, up to a
// bound; the columns it announces, but no more than the file has cells for
// when they fill no row (or the header names).
void TestConsultation::enTeteMenteuse_data()
{
    QTest::addColumn<QByteArray>("r");
    QTest::addColumn<QByteArray>("c");
    QTest::addColumn<int>("nbCellules");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<int>("colonnes");
    // The grid's rows stop at LignesMaxBilan + 1, header included, whatever larger count the head
    // gives.
    const int borne = int(LignesMaxBilan + 1);
    QTest::newRow("rows") << QByteArray("2000000000") << QByteArray("6") << 16 << borne << 6;
    QTest::newRow("rows, one past the bound")
        << QByteArray::number(LignesMaxBilan + 2) << QByteArray("6") << 16 << borne << 6;
    QTest::newRow("rows, at the bound") << QByteArray::number(LignesMaxBilan + 1) << QByteArray("6") << 16 << borne
                                        << 6;
    // 2 rows and 10 cells: the columns shrink to the 10 cells, which fill no row at the announced
    // width.
    QTest::newRow("columns") << QByteArray("2") << QByteArray("2000000000") << 10 << 2 << 10;
    // 3 cells under a huge width still give the 6 columns that the header names need.
    QTest::newRow("columns, fewer cells than the header") << QByteArray("2") << QByteArray("2147483647") << 3 << 2 << 6;
    // 3000 cells are cut to ColonnesMaxBilan columns.
    QTest::newRow("columns, more cells than shown")
        << QByteArray("3") << QByteArray("2000000000") << 3000 << 3 << int(ColonnesMaxBilan);
    QTest::newRow("both") << QByteArray("2147483647") << QByteArray("2000000000") << 7 << borne << 7;
    QTest::newRow("one column") << QByteArray("2000000000") << QByteArray("1") << 5 << borne << 1;
}

void TestConsultation::enTeteMenteuse()
{
    QFETCH(QByteArray, r);
    QFETCH(QByteArray, c);
    QFETCH(int, nbCellules);
    QFETCH(int, lignes);
    QFETCH(int, colonnes);
    Banc banc;
    const QString chemin = Ecrire(banc, QStringLiteral("menteur.txt"), Tete(r, c) + Lignes(nbCellules));
    QElapsedTimer chrono;
    chrono.start();
    Consulter(banc, chemin);
    // Two seconds at most: the grid must not be built at the size the head claims.
    QVERIFY2(chrono.elapsed() < 2000, qPrintable(QString::number(chrono.elapsed())));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(Grille()->NbLignes(), lignes);
    QCOMPARE(Grille()->NbColonnes(), colonnes);
    // The first rows hold the cells, the file's `c` to a row; a row's cells
    // past the columns shown are not shown; the rows past the file's end are
    // empty.
    const qint64 parFichier = std::max<qint64>(c.toLongLong(), 1);
    QStringList debut;
    QStringList attendu;
    for (int i = 0; i < std::min(nbCellules, 3 * colonnes); ++i) {
        // For the columns row there are 10 columns and `c` is 2000000000: the first row is c0 to
        // c9, and grid cell 10 maps to file index 2000000000, past the file, so it is empty.
        const qint64 indice = i / colonnes * parFichier + i % colonnes;
        debut << Grille()->Cellule(i % colonnes, 1 + i / colonnes);
        attendu << (indice < nbCellules ? QStringLiteral("c%1").arg(indice) : QString());
    }
    QCOMPARE(debut, attendu);
    // When the last row's first index, (lignes - 2) * c, is past the file's cells, all its cells
    // are empty.
    if ((lignes - 2) * parFichier >= nbCellules) {
        for (int k = 0; k < colonnes; ++k)
            QCOMPARE(Grille()->Cellule(k, lignes - 1), QString());
    }
}

void TestConsultation::grandFichier()
{
    Banc banc;
    const int n = 10000;
    // The head gives 10001 rows, so 10000 data rows, and totals of 36000 s, 600 s and 1500000 DA.
    QByteArray octets = "10001\r\n6\r\n36000\r\n600\r\n 1.50000000000000E+0006\r\n";
    for (int i = 1; i <= n; ++i) {
        // Posts cycle from 1 to 18: row 10000 has 10000 % 18 + 1 = 11.
        const QByteArray p = QByteArray::number(i % 18 + 1);
        octets += "         " + p +
            "\r\n  8  h 0  mn 0  s\r\n  9  h 0  mn 0  s\r\n               60\r\n"
            "      Simple\r\n          " +
            QByteArray::number(i) + ".00\r\n";
    }
    const QString chemin = Ecrire(banc, QStringLiteral("grand.txt"), octets);
    QElapsedTimer chrono;
    chrono.start();
    Consulter(banc, chemin);
    const qint64 duree = chrono.elapsed();
    qInfo("10 000 rows consulted in %lld ms", duree);
    // Three seconds is the bound set for 10 000 rows.
    QVERIFY2(duree < 3000, qPrintable(QString::number(duree)));
    QCOMPARE(Grille()->NbLignes(), n + 1);
    QCOMPARE(Grille()->Cellule(5, n), QStringLiteral("          10000.00"));
    QCOMPARE(Grille()->Cellule(0, n), QStringLiteral("         11"));
    QCOMPARE(Etiquettes(), QStringList({"10 h 0 mn.", "0 h 10 mn.", "1500000.00 DA"}));
}

// A long reading shows a progress dialog, which may stop it: the grid then
// holds the rows read, the labels keep their texts, and the print prints
// nothing and shows no print dialog.
void TestConsultation::progression_data()
{
    QTest::addColumn<bool>("annuler");
    QTest::newRow("to the end") << false;
    QTest::newRow("cancelled") << true;
}

void TestConsultation::progression()
{
    QFETCH(bool, annuler);
    Banc banc;
    const int n = 30000;
    // 30000 rows make the reading last long enough for the watcher to see the dialog.
    QByteArray octets = QByteArray::number(n + 1) + "\r\n6\r\n3600\r\n0\r\n 1.00000000000000E+0002\r\n";
    for (int i = 0; i < n; ++i)
        octets += "         3\r\n  9  h 5  mn 3  s\r\n  10  h 20  mn 45  s\r\n               76\r\n"
                  "      Simple\r\n          126.17\r\n";
    const QString chemin = Ecrire(banc, QStringLiteral("long.txt"), octets);

    // The dialog at once, and a watcher that sees it (and cancels it).
    struct Delai
    {
        // The old delay is restored by the destructor when the test returns, even through a failed
        // check.
        int ancien = ProgressionLecture::Delai();
        Delai() { ProgressionLecture::DefinirDelai(0); }
        ~Delai() { ProgressionLecture::DefinirDelai(ancien); }
    } delai;
    int vus = 0;
    QTimer guetteur;
    // Polls the top-level widgets on every event-loop turn; a failed QCOMPARE inside the lambda
    // only returns from it, failing the test without stopping the reading.
    QObject::connect(&guetteur, &QTimer::timeout, [&] {
        for (QWidget *fenetre : QApplication::topLevelWidgets()) {
            auto *dialogue = qobject_cast<QProgressDialog *>(fenetre);
            if (!dialogue || !dialogue->isVisible())
                continue;
            ++vus;
            QCOMPARE(dialogue->windowTitle(), TitreApplication());
            QVERIFY(dialogue->isModal());
            if (annuler)
                QTest::mouseClick(dialogue->findChild<QPushButton *>(), Qt::LeftButton);
        }
    });
    guetteur.start(0);

    Consulter(banc, chemin);
    QVERIFY(vus > 0);
    QVERIFY(banc.boites.montrees.isEmpty());
    QVERIFY(FenBilanC->isVisible());
    if (annuler) {
        // A cancelled reading keeps the rows read so far: more than the header and fewer than the
        // file.
        QVERIFY2(Grille()->NbLignes() > 1 && Grille()->NbLignes() < n + 1,
                 qPrintable(QString::number(Grille()->NbLignes())));
        QCOMPARE(Grille()->Cellule(4, 1), QStringLiteral("      Simple"));
        // The labels stay empty, as they were before this first consultation.
        QCOMPARE(Etiquettes(), QStringList({QString(), QString(), QString()}));
    } else {
        QCOMPARE(Grille()->NbLignes(), n + 1);
        QCOMPARE(Grille()->Cellule(5, n), QStringLiteral("          126.17"));
        QCOMPARE(Etiquettes(), QStringList({"1 h 0 mn.", "0 h 0 mn.", "100.00 DA"}));
    }

    // Printing shows the progress dialog again; after a cancelled reading it prints nothing and
    // shows no print dialog.
    vus = 0;
    Banc::Cliquer(FenBilanC, QStringLiteral("BtnImpression"));
    guetteur.stop();
    QVERIFY(vus > 0);
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.dialoguesMontres, annuler ? 0 : 1);
    QCOMPARE(banc.imprimante.documents.size(), annuler ? 0 : 1);
    // No progress dialog is left on screen.
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QProgressDialog *>(fenetre) || !fenetre->isVisible());
}

void TestConsultation::erreurs_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    // Text that is not a number fails on the first value.
    QTest::newRow("not a day file") << "lettre.txt" << QByteArray("Bonjour,\r\nvoici la lettre.\r\n")
                                    << "Saisie numérique incorrecte.";
    // A comma as decimal mark is refused in the fifth value, the sum, whatever the locale.
    QTest::newRow("bad fifth value") << "virgule.txt" << QByteArray("2\r\n6\r\n0\r\n0\r\n1,5\r\n")
                                     << "Saisie numérique incorrecte.";
    QTest::newRow("missing file") << "absent.txt" << QByteArray() << "Fichier introuvable.";
}

void TestConsultation::erreurs()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    Banc banc;
    // A good consultation, then the window is closed, so the failed one must show that content was
    // kept.
    Consulter(banc, Ecrire(banc, QStringLiteral("exemple.txt"), Exemple));
    Banc::Cliquer(FenBilanC, QStringLiteral("BitBtn1"));
    QVERIFY(!FenBilanC->isVisible());

    const QString chemin = QDir(banc.Dossier()).filePath(nom);
    // The missing-file row writes nothing.
    if (!contenu.isEmpty())
        Banc::EcrireFichier(chemin, contenu);
    Consulter(banc, chemin);
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.montrees[0].texte, message);
    QVERIFY(!FenBilanC->isVisible());
    // The consulted path moves to the failed file while the grid and labels keep the earlier
    // file's content.
    QCOMPARE(Etat().FichierConsulte, chemin);
    QCOMPARE(Cellules(), CellulesExemple);
    QCOMPARE(Etiquettes(), QStringList({"2 h 30 mn.", "0 h 0 mn.", "126.17 DA"}));
    banc.boites.Acquitter();
}

void TestConsultation::secondeConsultation()
{
    Banc banc;
    Consulter(
        banc,
        Ecrire(banc, QStringLiteral("a.txt"), "4\r\n7\r\n60\r\n120\r\n 1.00000000000000E+0000\r\n" + Lignes(21, "a")));
    QCOMPARE(Grille()->NbLignes(), 4);
    QCOMPARE(Grille()->NbColonnes(), 7);
    QCOMPARE(Cellules(), Noms(21, QStringLiteral("a")));

    const QString b = Ecrire(banc, QStringLiteral("b.txt"), Exemple);
    Consulter(banc, b);
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(Etat().FichierConsulte, b);
    QCOMPARE(Grille()->NbLignes(), 2);
    QCOMPARE(Grille()->NbColonnes(), 6);
    // The second file resets the size and header to its own 6 columns.
    QCOMPARE(EnTete(), EnTeteAttendu(6));
    QCOMPARE(Cellules(), CellulesExemple);
    QCOMPARE(Etiquettes(), QStringList({"2 h 30 mn.", "0 h 0 mn.", "126.17 DA"}));
}

void TestConsultation::annuler()
{
    Banc banc;
    // A dialog cancelled on a fresh bench leaves the window hidden and the grid at its default of
    // one empty data row of six cells.
    Consulter(banc, std::nullopt);
    // The dialog's title and filter are recorded by the bench on each opening.
    QCOMPARE(banc.dialogues.titresFichier, QStringList({"Boîte de dialogue des fichiers à consulter:"}));
    QCOMPARE(banc.dialogues.filtresFichier, QStringList({"Fichiers Textes (*.txt)"}));
    QVERIFY(!FenBilanC->isVisible());
    QVERIFY(Etat().FichierConsulte.isEmpty());
    QCOMPARE(Grille()->NbLignes(), 2);
    QCOMPARE(Cellules(), QStringList(6, QString()));
    QCOMPARE(Etiquettes(), QStringList({QString(), QString(), QString()}));

    const QString chemin = Ecrire(banc, QStringLiteral("exemple.txt"), Exemple);
    Consulter(banc, chemin);
    // Cancelling after a consultation keeps the window shown with its file.
    Consulter(banc, std::nullopt);
    QVERIFY(banc.boites.montrees.isEmpty());
    QVERIFY(FenBilanC->isVisible());
    QCOMPARE(Etat().FichierConsulte, chemin);
    QCOMPARE(Cellules(), CellulesExemple);
    QCOMPARE(Etiquettes(), QStringList({"2 h 30 mn.", "0 h 0 mn.", "126.17 DA"}));
}

void TestConsultation::fenetre()
{
    Banc banc;
    Consulter(banc, Ecrire(banc, QStringLiteral("exemple.txt"), Exemple));
    QVERIFY(QTest::qWaitForWindowActive(FenBilanC));
    Grille()->setFocus();
    QStringList ordre;
    // Four Tab presses from the grid record the focus chain, which must pass OK and print and come
    // back to the grid.
    for (int i = 0; i < 4; ++i) {
        ordre << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(ordre, QStringList({"TabBilanC", "BitBtn1", "BtnImpression", "TabBilanC"}));

    // Enter in the grid goes to the default OK, which hides the window and
    // keeps its content.
    QTest::keyClick(Grille(), Qt::Key_Return);
    QVERIFY(!FenBilanC->isVisible());
    // Montrer shows the window again with the grid as it was.
    FenBilanC->Montrer();
    QCOMPARE(Cellules(), CellulesExemple);
    Banc::Cliquer(FenBilanC, QStringLiteral("BitBtn1"));
    QVERIFY(!FenBilanC->isVisible());
}

QTEST_MAIN(TestConsultation)
#include "TestConsultation.moc"
