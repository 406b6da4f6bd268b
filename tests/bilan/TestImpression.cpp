/*
 * Checks how a day's balance file is printed: the test bench's printer records every text it is
 * given with its page, position and font. The bench also records every error box. Each test writes
 * a day file into the bench folder and prints it through the same error handling as the buttons.
 * It then compares the recorded texts: three heading texts, one body line per row, and three
 * totals. The file holds the row count, the column count, three totals lines, then one cell per
 * line. A last test sends a real print to a PDF file and counts its pages.
 */
#include "Banc.h"

#include "app/TFenPrincipale.h"
#include "bilan/ImprimerBilan.h"
#include "bilan/RapportBilan.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "runtime/StylePolice.h"
#include "state/EtatJournee.h"
#include "toolkit/Execution.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// Expected column heading, as returned by LigneColonnesRapport(). Its length of 127 characters is
// checked in exemple.
const QString EnTeteColonnes = QStringLiteral(
    "          Poste           Début                          Fin                       Temps (mn)         Profil"
    "         Somme (DA)");

// A full day file with 2 rows (one body line) of 6 columns and totals of 9000 seconds used, 0
// unused and about 126.17 DA. The cells keep their leading spaces when printed, as LigneExemple
// shows.
const QByteArray Exemple = "2\r\n6\r\n9000\r\n0\r\n 1.26166666666666E+0002\r\n"
                           "         3\r\n  9  h 5  mn 3  s\r\n  10  h 20  mn 45  s\r\n"
                           "               76\r\n      Simple\r\n          126.17\r\n";
// Each cell of Exemple preceded by six spaces and kept as is. The first cell "         3" thus
// prints as fifteen spaces and "3".
const QString LigneExemple = QStringLiteral("               3        9  h 5  mn 3  s        10  h 20  mn 45  s"
                                            "                     76            Simple                126.17");

// Writes the bytes to a file of that name in the bench folder and returns its full path for
// printing.
QString Ecrire(const Banc &banc, const QString &nom, const QByteArray &octets)
{
    const QString chemin = QDir(banc.Dossier()).filePath(nom);
    Banc::EcrireFichier(chemin, octets);
    return chemin;
}

// Head of a day file: row count, column count, then the three totals lines, which default to zero.
// As the corps rows show, the body gets one line fewer than the row count, so Tete(2, 6) announces
// a single body line.
QByteArray Tete(int r, int c, const QByteArray &totaux = "0\r\n0\r\n 0.00000000000000E+0000\r\n")
{
    return QByteArray::number(r) + "\r\n" + QByteArray::number(c) + "\r\n" + totaux;
}

// A day file of n sessions whose first cell names the row.
QByteArray Jour(int n)
{
    // n + 1 rows give exactly n body lines, so "L1" to "Ln" mark the order in which they are
    // printed.
    QByteArray octets = Tete(n + 1, 6);
    for (int i = 1; i <= n; ++i)
        octets += "L" + QByteArray::number(i) + "\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
    return octets;
}

// "page x,y text" for every text of a document.
QStringList Releve(const ImprimanteTest::Document &document)
{
    QStringList lignes;
    for (const ImprimanteTest::Texte &t : document.textes)
        lignes << QStringLiteral("%1 %2,%3 %4").arg(t.page).arg(t.x).arg(t.y).arg(t.texte);
    return lignes;
}

// Prints as the buttons do: an error goes to the error report.
void Imprimer(const QString &nom)
{
    Executer([&nom] { ImprimerBilan(nom, nullptr); });
}

} // namespace

// Each slot tests one aspect of printing; slots ending in _data feed the rows of the slot of the
// same name.
class TestImpression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exemple();
    void corps_data();
    void corps();
    void totaux_data();
    void totaux();
    void pages_data();
    void pages();
    void copies_data();
    void copies();
    void erreurs_data();
    void erreurs();
    void boutonsEtEtatInchange();
    void pdfReel();
};

// With the default bench printer, Exemple fits on one page. Its body line is at y 650, and the
// totals start 100 below the next step: 650 + 132 + 100 = 882.
void TestImpression::exemple()
{
    Banc banc;
    // The report's own column heading must match the expected text exactly.
    QCOMPARE(LigneColonnesRapport(), EnTeteColonnes);
    QCOMPARE(EnTeteColonnes.size(), 127);
    const QString chemin = Ecrire(banc, QStringLiteral("Bil-5-3-2004.txt"), Exemple);
    Imprimer(chemin);
    // No error box may appear, and the print dialog is shown once for the single document.
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.dialoguesMontres, 1);
    QCOMPARE(banc.imprimante.documents.size(), 1);
    const ImprimanteTest::Document &document = banc.imprimante.documents[0];
    QCOMPARE(Releve(document),
             QStringList({
                 "1 100,100 Orvanel",
                 "1 100,300 " + chemin,
                 "1 0,500 " + EnTeteColonnes,
                 "1 0,650 " + LigneExemple,
                 "1 100,882 Temps Total Utilisé =  2 h 30 mn.",
                 "1 100,982 Temps Total Non Utilisé =  0 h 0 mn.",
                 "1 100,1082 Recette jounalière =  126.17 DA.",
             }));
    QCOMPARE(document.pages, 1);
    QVERIFY(document.termine);
    // The font at start.
    for (const ImprimanteTest::Texte &t : document.textes) {
        // Every text, heading and totals included, uses the same starting font: 10-point Times New
        // Roman, no style.
        QCOMPARE(t.police, QStringLiteral("Times New Roman"));
        QCOMPARE(t.points, 10);
        QCOMPARE(t.style, 0u);
    }
}

// Rows are the raw file and the body lines expected. Each cell is printed as six spaces and at
// most 25 of its characters, and the whole line is cut to 150.
void TestImpression::corps_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QStringList>("lignes");

    const QString six(6, u' ');
    QByteArray longues = Tete(2, 6);
    QString coupee;
    // Six cells of 30 letters each become six spaces plus 25 letters, 31 characters per cell. That
    // is 186 characters in all, which the 150-character limit cuts inside the fifth cell.
    for (char c = 'a'; c <= 'f'; ++c) {
        longues += QByteArray(30, c) + "\r\n";
        coupee += six + QString(25, QLatin1Char(c));
    }
    QTest::newRow("cells cut to 25, line to 150") << longues << QStringList({coupee.left(150)});
    // Six empty cells still give six runs of six spaces, 36 characters.
    QTest::newRow("saved before any accounting") << Tete(2, 6) + "\r\n\r\n\r\n\r\n\r\n\r\n"
                                                 << QStringList({QString(36, u' ')});
    // A row count of 1 or below prints no body line but still prints the heading and totals.
    QTest::newRow("line 1 = 1") << Tete(1, 6) + "a\r\nb\r\n" << QStringList();
    QTest::newRow("line 1 = -5") << Tete(-5, 6) + "a\r\nb\r\n" << QStringList();
    QTest::newRow("two sessions") << Tete(3, 6) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n"
                                  << QStringList(
                                         {six + "1" + six + "2" + six + "3" + six + "4" + six + "5" + six + "6",
                                          six + "7" + six + "8" + six + "9" + six + "10" + six + "11" + six + "12"});
    // The file ends after two cells of the second row. Missing cells print as empty, and the two
    // rows beyond the end print as 36 spaces.
    QTest::newRow("ends among the cells")
        << Tete(5, 6) + "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\ng\r\nh"
        << QStringList({six + "1" + six + "2" + six + "3" + six + "4" + six + "5" + six + "6",
                        six + "g" + six + "h" + six + six + six + six, QString(36, u' '), QString(36, u' ')});
    // Bytes \xE9 are read as the single-byte Windows/Latin-1 letter é, not as UTF-8.
    QTest::newRow("two columns, ANSI") << Tete(2, 2) + "Abonn\xE9\r\nPrivil\xE9gi\xE9\r\n"
                                       << QStringList({six + "Abonné" + six + "Privilégié"});
    // Only one cell exists, and the 150-character cut stops the line after "x" and 143 spaces.
    QTest::newRow("huge column count") << Tete(2, 2000000000) + "x\r\n"
                                       << QStringList({six + "x" + QString(143, u' ')});
    // Every row the head announces, up to the buffer's 2000 lines: empty
    // past the end of the file, and empty for no column.
    QTest::newRow("no column") << Tete(3, 0) + "a\r\nb\r\n" << QStringList({QString(), QString()});
    // Four rows announced, one cell present: the first line pads its five missing cells, and the
    // other two lines are all spaces.
    QTest::newRow("ends before the rows") << Tete(4, 6) +
            "1\r\n" << QStringList({six + "1" + QString(30, u' '), QString(36, u' '), QString(36, u' ')});
}

// Body texts follow the three heading texts, on page 1 at x 0, one every 132 pixels from y 650.
void TestImpression::corps()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QStringList, lignes);
    Banc banc;
    Imprimer(Ecrire(banc, QStringLiteral("jour.txt"), contenu));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.documents.size(), 1);
    const QList<ImprimanteTest::Texte> textes = banc.imprimante.documents[0].textes;
    // Three heading texts, the body lines, then three totals texts.
    QCOMPARE(textes.size(), 3 + lignes.size() + 3);
    QStringList attendu, obtenu;
    for (int i = 0; i < lignes.size(); ++i) {
        attendu << QStringLiteral("1 0,%1 ").arg(650 + 132 * i) + lignes[i];
        obtenu << QStringLiteral("%1 %2,%3 %4")
                      .arg(textes[3 + i].page)
                      .arg(textes[3 + i].x)
                      .arg(textes[3 + i].y)
                      .arg(textes[3 + i].texte);
    }
    QCOMPARE(obtenu, attendu);
    // The totals sit at x 100, 100 pixels apart, the first 100 below the step after the last body
    // line.
    const int yTotaux = 650 + 132 * int(lignes.size());
    for (int k = 0; k < 3; ++k) {
        const ImprimanteTest::Texte &t = textes[3 + lignes.size() + k];
        QCOMPARE(t.x, 100);
        QCOMPARE(t.y, yTotaux + 100 * (k + 1));
    }
}

// The first two totals are seconds, shown as hours and minutes. Hours come from whole hours of the
// total; the leftover minutes are rounded half to even. The money total keeps two decimals in the
// default locale.
void TestImpression::totaux_data()
{
    QTest::addColumn<QByteArray>("totaux");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("textes");
    // 5430 s is 1 h and 30.5 min, rounded to 30. 150 s is 2.5 min, rounded to 2.
    QTest::newRow("halves to even") << QByteArray("5430\r\n150\r\n 1.50000000000000E+0002\r\n") << "C"
                                    << QStringList({"Temps Total Utilisé =  1 h 30 mn.",
                                                    "Temps Total Non Utilisé =  0 h 2 mn.",
                                                    "Recette jounalière =  150.00 DA."});
    // 3570 s is 0 h and 59.5 min, rounded to 60 without carrying into the hours.
    QTest::newRow("hours not carried") << QByteArray("3570\r\n3600\r\n0\r\n") << "C"
                                       << QStringList({"Temps Total Utilisé =  0 h 60 mn.",
                                                       "Temps Total Non Utilisé =  1 h 0 mn.",
                                                       "Recette jounalière =  0.00 DA."});
    // -4000 s gives -1 h and -400 s, which is -6.67 min, rounded to -7.
    QTest::newRow("negative") << QByteArray("-100\r\n-4000\r\n-3.75000000000000E+0001\r\n") << "C"
                              << QStringList({"Temps Total Utilisé =  0 h -2 mn.",
                                              "Temps Total Non Utilisé =  -1 h -7 mn.",
                                              "Recette jounalière =  -37.50 DA."});
    // Under fr_FR the money total uses a decimal comma; 90 s is 1.5 min, rounded to 2.
    QTest::newRow("decimal comma") << QByteArray("90\r\n0\r\n 1.26166666666666E+0002\r\n") << "fr_FR"
                                   << QStringList({"Temps Total Utilisé =  0 h 2 mn.",
                                                   "Temps Total Non Utilisé =  0 h 0 mn.",
                                                   "Recette jounalière =  126,17 DA."});
}

void TestImpression::totaux()
{
    QFETCH(QByteArray, totaux);
    QFETCH(QString, locale);
    QFETCH(QStringList, textes);
    Banc banc;
    // The money format follows the default QLocale, so each row sets its own before printing.
    QLocale::setDefault(QLocale(locale));
    Imprimer(Ecrire(banc, QStringLiteral("jour.txt"), Tete(1, 6, totaux)));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.documents.size(), 1);
    // With no body line, the totals fall at 650 + 100, 850 and 950.
    QCOMPARE(Releve(banc.imprimante.documents[0]).mid(3),
             QStringList({"1 100,750 " + textes[0], "1 100,850 " + textes[1], "1 100,950 " + textes[2]}));
}

// Rows give the page height, the number of body lines, and the pages and totals position expected.
// A page holds max(1, height / 130) lines, each a step of height / that count.
void TestImpression::pages_data()
{
    QTest::addColumn<int>("hauteur");
    QTest::addColumn<int>("nbLignes");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("yTotaux"); // of the first total, on the last page

    // 3300 pixels: 25 lines of 132 on a page, 20 below the heading.
    QTest::newRow("3300, totals fit") << 3300 << 16 << 1 << 650 + 16 * 132 + 100;
    // At 3300, the 16th line ends at 2862, so totals at 2862 to 3062 plus a step fit. With 17
    // lines, 2994 + 200 + 132 passes 3300, so the totals move to a new page.
    QTest::newRow("3300, totals do not fit") << 3300 << 17 << 2 << 100;
    QTest::newRow("3300, first page full") << 3300 << 20 << 2 << 100;
    QTest::newRow("3300, no line") << 3300 << 0 << 1 << 750;
    QTest::newRow("3300, second page full") << 3300 << 45 << 3 << 100;
    // 20 lines on page 1, 25 each on pages 2 to 4, and the last 5 on page 5, followed by the
    // totals.
    QTest::newRow("3300, long report") << 3300 << 100 << 5 << 5 * 132 + 100;
    // 6600 pixels: 50 lines of 132, 45 below the heading.
    QTest::newRow("6600, totals fit") << 6600 << 40 << 1 << 650 + 40 * 132 + 100;
    QTest::newRow("6600, first page full") << 6600 << 45 << 2 << 100;
    // 45 lines on page 1, then 50 and 50, leaving 5 on page 4.
    QTest::newRow("6600, three pages") << 6600 << 150 << 4 << 5 * 132 + 100;
    // No line fits below the heading: the body starts on page 2.
    QTest::newRow("700") << 700 << 3 << 3 << 100;
    // Below 130 pixels: one line a page.
    QTest::newRow("100") << 100 << 3 << 5 << 100;
}

void TestImpression::pages()
{
    QFETCH(int, hauteur);
    QFETCH(int, nbLignes);
    QFETCH(int, pages);
    QFETCH(int, yTotaux);
    Banc banc;
    banc.imprimante.hauteurPage = hauteur;
    Imprimer(Ecrire(banc, QStringLiteral("jour.txt"), Jour(nbLignes)));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.documents.size(), 1);
    const ImprimanteTest::Document &document = banc.imprimante.documents[0];
    QCOMPARE(document.pages, pages);
    QCOMPARE(document.textes.size(), 3 + nbLignes + 3);

    // For example, 3300 / 130 = 25 lines of 3300 / 25 = 132. At 100 pixels, max(1, 0) = 1 line of
    // 100.
    const int parPage = std::max(1, hauteur / 130);
    const int pas = hauteur / parPage;
    // Every body line in order, each page filled from its top (650 on the
    // first), none of them past the bottom of its page.
    int page = 1;
    int y = 650;
    int surPage = 0;
    for (int i = 0; i < nbLignes; ++i) {
        const ImprimanteTest::Texte &t = document.textes[3 + i];
        // Each body text starts with six spaces then "L" and its row number, proving the order is
        // kept across pages.
        QCOMPARE(t.texte.mid(6, 1 + QString::number(i + 1).size()), QStringLiteral("L%1").arg(i + 1));
        if (t.page != page) {
            // Pages after the first are full before the next one begins.
            if (page > 1)
                QCOMPARE(surPage, parPage);
            // Pages are never skipped, and later pages start at y 0.
            QCOMPARE(t.page, page + 1);
            page = t.page;
            y = 0;
            surPage = 0;
        }
        QCOMPARE(t.x, 0);
        QCOMPARE(t.y, y);
        // A line is placed only where a whole step still fits on the page.
        QVERIFY2(t.y + pas <= hauteur, qPrintable(QStringLiteral("line %1 at %2").arg(i + 1).arg(t.y)));
        y += pas;
        ++surPage;
    }
    for (int k = 0; k < 3; ++k) {
        const ImprimanteTest::Texte &t = document.textes[3 + nbLignes + k];
        QCOMPARE(t.page, pages);
        QCOMPARE(t.y, yTotaux + 100 * k);
    }
    // On pages of at least 650 pixels, the three totals plus one step stay within the page; the
    // 100-pixel case is not checked.
    if (hauteur >= 650)
        QVERIFY(yTotaux + 200 + pas <= hauteur);
}

// The dialog's answer: an empty optional is a cancel, otherwise it gives the number of copies.
void TestImpression::copies_data()
{
    QTest::addColumn<std::optional<int>>("reponse");
    QTest::addColumn<int>("documents");
    QTest::newRow("cancel") << std::optional<int>() << 0;
    QTest::newRow("0 copies") << std::optional<int>(0) << 0;
    QTest::newRow("1 copy") << std::optional<int>(1) << 1;
    QTest::newRow("3 copies") << std::optional<int>(3) << 3;
}

void TestImpression::copies()
{
    QFETCH(std::optional<int>, reponse);
    QFETCH(int, documents);
    Banc banc;
    banc.imprimante.copies = reponse;
    // At 1500 pixels a step is 136, so page 1 takes 6 lines (650 to 1330) and the other 4 go on
    // page 2.
    banc.imprimante.hauteurPage = 1500;
    Imprimer(Ecrire(banc, QStringLiteral("jour.txt"), Jour(10)));
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.dialoguesMontres, 1);
    QCOMPARE(banc.imprimante.documents.size(), documents);
    // Each copy is a separate finished document, identical to the first, restarting from its
    // heading and from y 650.
    for (const ImprimanteTest::Document &document : banc.imprimante.documents) {
        // Each copy in full, from its heading.
        QVERIFY(document.termine);
        QCOMPARE(Releve(document), Releve(banc.imprimante.documents[0]));
        QCOMPARE(Releve(document).first(), QStringLiteral("1 100,100 Orvanel"));
        QCOMPARE(Releve(document)[3].left(8), QStringLiteral("1 0,650 "));
        QCOMPARE(document.pages, 2);
    }
}

// Each failure shows one error box with the given message. No print dialog is shown and no
// document is recorded.
void TestImpression::erreurs_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "absent.txt" << QByteArray() << "Fichier introuvable.";
    QTest::newRow("not a day file") << "lettre.txt" << QByteArray("Cher ami,\r\n") << "Saisie numérique incorrecte.";
    QTest::newRow("folder") << "dossier" << QByteArray() << "Accès au fichier refusé.";
}

void TestImpression::erreurs()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    Banc banc;
    const QString chemin = QDir(banc.Dossier()).filePath(nom);
    if (!contenu.isEmpty())
        Banc::EcrireFichier(chemin, contenu);
    // A folder of that name makes opening the path fail as refused access.
    if (nom == QStringLiteral("dossier"))
        QVERIFY(QDir().mkdir(chemin));
    Imprimer(chemin);
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.montrees[0].texte, message);
    QCOMPARE(banc.imprimante.dialoguesMontres, 0);
    QVERIFY(banc.imprimante.documents.isEmpty());
    // Clears the recorded box so the bench ends with no pending error.
    banc.boites.Acquitter();
}

// Printing from either window reads files only. The day's totals and file name in the state stay
// as they were, and the next save writes the same bytes.
void TestImpression::boutonsEtEtatInchange()
{
    Banc banc;
    Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));

    // Before the first save of the run the balance window has no file.
    Banc::Cliquer(FenBilan, QStringLiteral("BtnImpression"));
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    // This box stays recorded until the end, which is why one box is still counted after the later
    // prints.
    QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Nom de fichier incorrect."));
    QCOMPARE(banc.imprimante.dialoguesMontres, 0);

    // "Tc" at 10:30 saves today's file.
    Banc::Heure(10, 30, 0);
    Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
    const QByteArray jour = Banc::LireFichier(QStringLiteral("Bil-5-3-2004.txt"));
    QVERIFY(!jour.isEmpty());
    const EtatJournee avant = Etat();

    // Another day, consulted and printed from the consultation window.
    const QString autre =
        Ecrire(banc, QStringLiteral("Bil-4-3-2004.txt"), Tete(1, 6, "1234\r\n567\r\n 8.95000000000000E+0001\r\n"));
    // The bench's file dialog returns this path when consultation asks for a file.
    banc.dialogues.fichiers.append(autre);
    Banc::Cliquer(FenBilan, QStringLiteral("BtnConsult"));
    Banc::Cliquer(FenBilanC, QStringLiteral("BtnImpression"));
    QCOMPARE(banc.imprimante.documents.size(), 1);
    QCOMPARE(
        Releve(banc.imprimante.documents[0]),
        QStringList({"1 100,100 Orvanel", "1 100,300 " + autre, "1 0,500 " + EnTeteColonnes,
                     "1 100,750 Temps Total Utilisé =  0 h 21 mn.", "1 100,850 Temps Total Non Utilisé =  0 h 9 mn.",
                     "1 100,950 Recette jounalière =  89.50 DA."}));

    // The balance window prints today's file, by its bare name.
    Banc::Cliquer(FenBilan, QStringLiteral("BtnImpression"));
    QCOMPARE(banc.imprimante.documents.size(), 2);
    // The second text is the file name as stored, without a folder, and totals at 882 show one
    // body line.
    QCOMPARE(Releve(banc.imprimante.documents[1]).mid(1, 1), QStringList({"1 100,300 Bil-5-3-2004.txt"}));
    QCOMPARE(Releve(banc.imprimante.documents[1]).mid(4, 1),
             QStringList({"1 100,882 Temps Total Utilisé =  2 h 30 mn."}));
    QCOMPARE(banc.boites.montrees.size(), 1);
    banc.boites.Acquitter();

    QCOMPARE(Etat().TotalConnexion, avant.TotalConnexion);
    QCOMPARE(Etat().TotalDeconnexion, avant.TotalDeconnexion);
    QCOMPARE(Etat().RecetteJour, avant.RecetteJour);
    QCOMPARE(Etat().FichierJour, QStringLiteral("Bil-5-3-2004.txt"));
    // The next save writes the same day as before the prints.
    Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
    QCOMPARE(Banc::LireFichier(QStringLiteral("Bil-5-3-2004.txt")), jour);
}

// Prints straight to a real Qt printer writing a PDF, with the 12-point bold italic font. It
// checks that the PDF's page objects match the pages requested and that the page height is
// plausible.
void TestImpression::pdfReel()
{
    // Passes every call to the Qt printer and notes the page height and the
    // pages it asked for.
    struct Relais : ImprimanteRelais
    {
        int hauteur = 0;
        using ImprimanteRelais::ImprimanteRelais;
        int HauteurPage() override { return hauteur = cible.HauteurPage(); }
    };

    Banc banc;
    const QString chemin = Ecrire(banc, QStringLiteral("Bil-5-3-2004.txt"), Jour(120));
    const QString pdf = QDir(banc.Dossier()).filePath(QStringLiteral("bilan.pdf"));
    // With no bench printer and a PDF file set, Imprimante() gives the real printer. The scope
    // guard restores the bench printer even when a check returns early.
    DefinirImprimante(nullptr);
    DefinirFichierPdf(pdf);
    const auto retour = qScopeGuard([&banc] {
        DefinirFichierPdf(QString());
        DefinirImprimante(&banc.imprimante);
    });

    Relais relais(Imprimante());
    // ImprimerCopie is called directly, so no dialog or error box is involved; 120 body lines need
    // several pages.
    ImprimerCopie(relais, LireRapport(chemin), QStringLiteral("Times New Roman"), 12, StyleGras | StyleItalique);

    const QByteArray octets = Banc::LireFichier(pdf);
    QVERIFY(octets.startsWith("%PDF"));
    QVERIFY(relais.pages > 1);
    // Counts "/Type /Page" entries; the [^s] skips "/Type /Pages", which is not a page.
    const qsizetype pages = QString::fromLatin1(octets).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    QCOMPARE(pages, qsizetype(relais.pages));
    // A page of a 600-dpi printer, where a 12-point line (100 pixels) fits in
    // the 132-pixel step; at the 1200 dpi of a bare PDF it would not.
    QVERIFY2(relais.hauteur > 5000 && relais.hauteur < 7200, qPrintable(QString::number(relais.hauteur)));
}

QTEST_MAIN(TestImpression)
#include "TestImpression.moc"
