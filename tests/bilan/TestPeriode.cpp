/*
 * Checks the period summary window that opens from the daily summary: its button, totals, tables,
 * quick date choices, charts, opening a day, CSV export and printing. Each test makes a fresh
 * Banc, writes day files into its folder, opens the window through the real buttons and reads back
 * widgets, `Etat()` and what the bench recorded of message boxes, file dialogs and the printer.
 * The helpers in the unnamed namespace write day files, double-click a table row and flatten
 * tables and bar charts into lists for `QCOMPARE`. The quick-choice data implies the program's
 * clock stands on Friday 5 March 2004.
 */
#include "Banc.h"
#include "SessionsDeTest.h"

#include "app/TFenPrincipale.h"
#include "bilan/FichierJour.h"
#include "bilan/TFenBilan.h"
#include "bilan/TFenBilanC.h"
#include "bilan/TFenPeriode.h"
#include "state/EtatJournee.h"
#include "toolkit/Imprimante.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Writes the given bytes under `nom` inside the bench's own folder, so each test starts from its
// own day files.
void EcrireJour(const Banc &banc, const QString &nom, const QByteArray &octets)
{
    Banc::EcrireFichier(QDir(banc.Dossier()).filePath(nom), octets);
}

// March 2004: two runs on the 5th, one on the 6th, a damaged file on the 8th.
void EcrireMars(const Banc &banc)
{
    EcrireJour(banc, QStringLiteral("Bil-5-3-2004-1.txt"), Fichier({A1, A2}));
    EcrireJour(banc, QStringLiteral("Bil-5-3-2004.txt"), Fichier({B2}));
    EcrireJour(banc, QStringLiteral("Bil-6-3-2004.txt"), Fichier({B1}));
    // Not a day file the summary can read; `sommes` expects it listed as "Saisie numérique
    // incorrecte" and the day not counted as open.
    EcrireJour(banc, QStringLiteral("Bil-8-3-2004.txt"), "x\r\n");
    // Outside March, so only the year choice sees it: that is the fifth session of "cette année"
    // and the April bar of 116.67 in `graphiques`.
    EcrireJour(banc, QStringLiteral("Bil-1-4-2004.txt"), Fichier({Nuit}));
}

// "&Bilan journalier", then "Bilan de la &période".
void OuvrirPeriode()
{
    // Clicks the main window's button only while the daily window is hidden, so a second call in
    // one test reuses the daily window already open.
    if (!FenBilan->isVisible())
        Banc::Cliquer(FenPrincipale, QStringLiteral("BoutBilan"));
    Banc::Cliquer(FenBilan, QStringLiteral("BtnPeriode"));
}

// A double click as the mouse makes it: a click, then the second press.
void DoubleClic(QTableWidget *tableau, int ligne)
{
    // Aims at the centre of the row's first cell; the row must have an item in column 0, the total
    // row included.
    const QPoint centre = tableau->visualItemRect(tableau->item(ligne, 0)).center();
    QTest::mouseClick(tableau->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tableau->viewport(), Qt::LeftButton, {}, centre);
}

// Flattens a table into one string a row, its cells joined by '|', such as "Total|4|196|347.00";
// every cell must hold an item.
QStringList Lignes(QTableWidget *tableau)
{
    QStringList lignes;
    for (int r = 0; r < tableau->rowCount(); ++r) {
        QStringList cases;
        for (int c = 0; c < tableau->columnCount(); ++c)
            cases << tableau->item(r, c)->text();
        lignes << cases.join(u'|');
    }
    return lignes;
}

// Returns the bar values only when the chart has exactly one `QBarSeries` holding one bar set;
// otherwise an empty list, so a comparison fails instead of reading another series.
QList<qreal> Valeurs(QChartView *vue)
{
    const auto series = vue->chart()->series();
    if (series.size() != 1)
        return {};
    const auto *barres = qobject_cast<QBarSeries *>(series.first());
    if (!barres || barres->count() != 1)
        return {};
    QList<qreal> valeurs;
    for (int i = 0; i < barres->barSets().first()->count(); ++i)
        valeurs << barres->barSets().first()->at(i);
    return valeurs;
}

// Labels of the first horizontal axis, or an empty list when there is none or it is not a
// `QBarCategoryAxis`.
QStringList Categories(QChartView *vue)
{
    const auto axes = vue->chart()->axes(Qt::Horizontal);
    auto *axe = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    return axe ? axe->categories() : QStringList();
}

} // namespace

// QTest runs each private slot as a test, in declaration order; each `x_data` slot supplies the
// rows of the `x` slot of the same name.
class TestPeriode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bouton();
    void sommes_data();
    void sommes();
    void choixRapides_data();
    void choixRapides();
    void bornesInversees();
    void dateTapee();
    void relectureALaMontree();
    void graphiques();
    void consulterUnJour();
    void consulterUnJourDeDeuxDemarrages();
    void exporter();
    void imprimer();
    void imprimerUneAnnee();
    void pdfReel();
};

// One button in the free space right of OK, outside the Tab order; it shows
// the summary of this month.
void TestPeriode::bouton()
{
    Banc banc;
    auto *bouton = Banc::Controle<QPushButton>(FenBilan, QStringLiteral("BtnPeriode"));
    QCOMPARE(bouton->text(), QStringLiteral("Bilan de la &période"));
    // Exact place and size: 121 by 25 at (416, 368) in the daily window.
    QCOMPARE(bouton->geometry(), QRect(416, 368, 121, 25));
    QCOMPARE(bouton->focusPolicy(), Qt::NoFocus);
    // The button lies inside the window and overlaps no visible direct child; the failure message
    // names the child.
    QVERIFY(QRect(QPoint(0, 0), FenBilan->size()).contains(bouton->geometry()));
    for (QWidget *autre : FenBilan->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (autre != bouton && autre->isVisibleTo(FenBilan))
            QVERIFY2(!autre->geometry().intersects(bouton->geometry()), qPrintable(autre->objectName()));
    }
    QVERIFY(!FenPeriode->isVisible());
    // Made at start-up without its controls: the charts cost at the first
    // showing only.
    QVERIFY(FenPeriode->findChildren<QChartView *>().isEmpty());

    OuvrirPeriode();
    QVERIFY(FenPeriode->isVisible());
    QVERIFY(FenBilan->isVisible());
    QCOMPARE(FenPeriode->windowTitle(), QStringLiteral("Bilan de la période"));
    // With no choice made, the range is the current month, 1 to 31 March 2004.
    QCOMPARE(FenPeriode->DateDebut->text(), QStringLiteral("01/03/2004"));
    QCOMPARE(FenPeriode->DateFin->text(), QStringLiteral("31/03/2004"));
    QVERIFY(FenPeriode->DateDebut->calendarPopup());
    QCOMPARE(FenPeriode->DateDebut->locale().language(), QLocale::French);
    // No day file was written in this test, so every total is zero and no box appears.
    QCOMPARE(Banc::Texte(FenPeriode, QStringLiteral("LabelTotaux")),
             QStringLiteral("Sessions : 0      Temps : 0 mn (0 h 0 mn)      Recette : 0.00 DA      Jours ouverts : 0"));
    QVERIFY(banc.boites.montrees.isEmpty());

    // `BitBtn1` closes the period window and leaves the daily one open.
    Banc::Cliquer(FenPeriode, QStringLiteral("BitBtn1"));
    QVERIFY(!FenPeriode->isVisible());
}

void TestPeriode::sommes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("recette");
    // Runs `sommes` under the "C" locale, with a point in amounts, and under fr_FR, with a comma.
    QTest::newRow("point") << "C"
                           << "347.00";
    QTest::newRow("virgule") << "fr_FR"
                             << "347,00";
}

// The tables, the totals and the unreadable file of a month.
void TestPeriode::sommes()
{
    QFETCH(QString, locale);
    QFETCH(QString, recette);
    Banc banc;
    // Sets the process-wide default `QLocale`, which decides the decimal separator of the amounts
    // shown.
    QLocale::setDefault(QLocale(locale));
    EcrireMars(banc);
    OuvrirPeriode();

    // Four sessions: three on the 5th (A1 and A2 in the "-1" file, B2 in the other) and B1 on the
    // 6th. 136 + 60 = 196 mn, that is 3 h 16 mn; 197 + 150 = 347 DA. The damaged 8th leaves 2 open
    // days.
    QCOMPARE(Banc::Texte(FenPeriode, QStringLiteral("LabelTotaux")),
             QStringLiteral("Sessions : 4      Temps : 196 mn (3 h 16 mn)      Recette : %1 DA      Jours ouverts : 2")
                 .arg(recette));
    // Gives the expected amount text for the row's locale by swapping '.' for ',' outside "C".
    const auto centimes = [&locale](const char *texte) {
        return locale == QStringLiteral("C") ? QString::fromLatin1(texte)
                                             : QString::fromLatin1(texte).replace(u'.', u',');
    };
    QCOMPARE(Lignes(FenPeriode->TabJours),
             QStringList({"ven. 05/03/2004|3|136|" + centimes("197.00"), "sam. 06/03/2004|1|60|" + centimes("150.00"),
                          "Total|4|196|" + centimes("347.00")}));
    const QStringList postes = Lignes(FenPeriode->TabPostes);
    // One row for each post, then the total row.
    QCOMPARE(postes.size(), NbPostes + 1);
    QCOMPARE(postes[0], "Poste 1|1|60|" + centimes("150.00"));
    QCOMPARE(postes[2], "Poste 3|1|76|" + centimes("126.17"));
    QCOMPARE(postes[3], "Poste 4|0|0|" + centimes("0.00"));
    QCOMPARE(postes[17], "Poste 18|1|30|" + centimes("50.83"));
    QCOMPARE(postes.last(), "Total|4|196|" + centimes("347.00"));
    QCOMPARE(Lignes(FenPeriode->TabProfils),
             QStringList({"Simple|2|106|" + centimes("177.00"), "Abonné|1|30|" + centimes("20.00"),
                          "Privilégié|1|60|" + centimes("150.00"), "Total|4|196|" + centimes("347.00")}));
    QCOMPARE(Lignes(FenPeriode->TabIllisibles), QStringList({"Bil-8-3-2004.txt|Saisie numérique incorrecte"}));
    // Tab 3 shows the number of unreadable files in its title.
    QCOMPARE(FenPeriode->Onglets->tabText(3), QStringLiteral("Fichiers &illisibles (1)"));
    QVERIFY(FenPeriode->LabelAvis->isVisible());
    QVERIFY(FenPeriode->LabelAvis->text().contains(QStringLiteral("1 fichier(s) illisible(s)")));
    // A day run in two starts lists both of its files in the tooltip, the "-1" file first.
    QCOMPARE(FenPeriode->TabJours->item(0, 0)->toolTip(), QStringLiteral("Bil-5-3-2004-1.txt\nBil-5-3-2004.txt"));
    // Never an error box: the damaged file is listed.
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestPeriode::choixRapides_data()
{
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<qint64>("sessions");
    // From 5 March 2004: today alone holds 3 sessions; Monday 1 to Sunday 7 covers the 5th and 6th
    // (4); February 2004 ends on the 29th and holds nothing; the year adds the 1 April file (5).
    QTest::newRow("aujourd'hui") << "BtnAujourdhui"
                                 << "05/03/2004"
                                 << "05/03/2004" << qint64(3);
    QTest::newRow("cette semaine") << "BtnSemaine"
                                   << "01/03/2004"
                                   << "07/03/2004" << qint64(4);
    QTest::newRow("ce mois") << "BtnMois"
                             << "01/03/2004"
                             << "31/03/2004" << qint64(4);
    QTest::newRow("le mois dernier") << "BtnMoisDernier"
                                     << "01/02/2004"
                                     << "29/02/2004" << qint64(0);
    QTest::newRow("cette année") << "BtnAnnee"
                                 << "01/01/2004"
                                 << "31/12/2004" << qint64(5);
}

// Each quick choice sets both fields from the program's clock and sums.
void TestPeriode::choixRapides()
{
    QFETCH(QString, bouton);
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(qint64, sessions);
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    Banc::Cliquer(FenPeriode, bouton);
    QCOMPARE(FenPeriode->DateDebut->text(), debut);
    QCOMPARE(FenPeriode->DateFin->text(), fin);
    // The sum is taken from the model behind the window, not from the label.
    QCOMPARE(FenPeriode->Bilan().Total.Sessions, sessions);
}

// Dates typed the wrong way round are swapped, not refused.
void TestPeriode::bornesInversees()
{
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    // Start after end; Actualiser puts them in order, and the 5th and 6th give 4 sessions.
    FenPeriode->DateDebut->setDate(QDate(2004, 3, 6));
    FenPeriode->DateFin->setDate(QDate(2004, 3, 5));
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnActualiser"));
    QCOMPARE(FenPeriode->DateDebut->date(), QDate(2004, 3, 5));
    QCOMPARE(FenPeriode->DateFin->date(), QDate(2004, 3, 6));
    QCOMPARE(FenPeriode->Bilan().Total.Sessions, 4);
}

// A date typed then Enter sums the new range and leaves the window open.
void TestPeriode::dateTapee()
{
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    FenPeriode->DateDebut->setFocus();
    FenPeriode->DateDebut->setDate(QDate(2004, 3, 6));
    // Return in the date field sums again from the 6th: only B1 is left, since the 8th is
    // unreadable.
    QTest::keyClick(FenPeriode->DateDebut, Qt::Key_Return);
    QVERIFY(FenPeriode->isVisible());
    QCOMPARE(FenPeriode->Bilan().Debut, QDate(2004, 3, 6));
    QCOMPARE(FenPeriode->Bilan().Total.Sessions, 1);
    // Elsewhere, Enter is still the OK button.
    FenPeriode->TabJours->setFocus();
    QTest::keyClick(FenPeriode->TabJours, Qt::Key_Return);
    QVERIFY(!FenPeriode->isVisible());
}

// Showing the window again reads the day files again: a session accounted
// meanwhile shows.
void TestPeriode::relectureALaMontree()
{
    // The bench's clock starts at 9:00 on 5 March 2004.
    Banc banc(QDateTime(QDate(2004, 3, 5), QTime(9, 0, 0)));
    EcrireMars(banc);
    OuvrirPeriode();
    QCOMPARE(FenPeriode->Bilan().Total.Sessions, 4);
    Banc::Cliquer(FenPeriode, QStringLiteral("BitBtn1"));

    // Writes the "Prix" file, three lines of 60, before the post is used.
    Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n60\r\n60\r\n");
    // Post 2 reset at 9:00 and accounted at 9:30: a 30-minute session written into the day file.
    Banc::Poste(2, QStringLiteral("BoutReinit"));
    Banc::Heure(9, 30, 0);
    Banc::Poste(2, QStringLiteral("BoutCompt"));
    OuvrirPeriode();
    // 4 + 1 = 5: showing the window again reread the day files.
    QCOMPARE(FenPeriode->Bilan().Total.Sessions, 5);
    QCOMPARE(FenPeriode->Bilan().Postes[2].Minutes, 30);
    QVERIFY(banc.boites.montrees.isEmpty());
}

// The revenue of each day of the month, and the busy posts of each hour.
void TestPeriode::graphiques()
{
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    QStringList jours;
    // One category for each day of March, labelled "1" to "31".
    for (int d = 1; d <= 31; ++d)
        jours << QString::number(d);
    QCOMPARE(Categories(FenPeriode->GraphRecette), jours);
    // Index 4 is the 5th (197 DA) and index 5 the 6th (150 DA); every other day is 0.
    QList<qreal> recettes(31, 0.0);
    recettes[4] = 197.0;
    recettes[5] = 150.0;
    QCOMPARE(Valeurs(FenPeriode->GraphRecette), recettes);
    QCOMPARE(FenPeriode->GraphRecette->chart()->title(), QStringLiteral("Recette par jour (DA)"));

    // One bar for each hour of the day, from "0" to "23".
    const QList<qreal> heures = Valeurs(FenPeriode->GraphHeures);
    QCOMPARE(heures.size(), 24);
    QCOMPARE(Categories(FenPeriode->GraphHeures).first(), QStringLiteral("0"));
    // 14:00 to 15:00 on the 6th, over two open days.
    QCOMPARE(heures[14], 0.5);
    QCOMPARE(heures[3], 0.0);

    // A year: a bar a month.
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnAnnee"));
    QCOMPARE(Categories(FenPeriode->GraphRecette).size(), 12);
    QCOMPARE(Valeurs(FenPeriode->GraphRecette)[2], 347.0);
    QCOMPARE(Valeurs(FenPeriode->GraphRecette)[3], 116.67);
}

// A double click on a day shows its day file in the consultation window.
void TestPeriode::consulterUnJour()
{
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    QTableWidget *jours = FenPeriode->TabJours;
    // Row 1 is the 6th, which has one file, so it opens without asking which file.
    DoubleClic(jours, 1);
    QVERIFY(FenBilanC->isVisible());
    QCOMPARE(Etat().FichierConsulte, QStringLiteral("Bil-6-3-2004.txt"));
    QCOMPARE(Banc::CellulesDonnees(*FenBilanC->TabBilanC), Cellules(B1));

    // The total line opens nothing.
    FenBilanC->hide();
    // Row 2 is the total row of March.
    DoubleClic(jours, 2);
    QVERIFY(!FenBilanC->isVisible());
    QVERIFY(banc.boites.montrees.isEmpty());
}

// A day run in two starts counts both files: the operator picks which one
// to see, among those two only.
void TestPeriode::consulterUnJourDeDeuxDemarrages()
{
    Banc banc;
    EcrireJour(banc, QStringLiteral("Bil-5-3-2004-1.txt"), Fichier({A1}));
    EcrireJour(banc, QStringLiteral("Bil-5-3-2004.txt"), Fichier({B1}));
    OuvrirPeriode();
    // Queues the name the bench's file dialog will answer with on the next double click.
    banc.dialogues.fichiers << QStringLiteral("Bil-5-3-2004-1.txt");
    DoubleClic(FenPeriode->TabJours, 0);
    // The dialog's filter names the day and both of its files, and offers no others.
    QCOMPARE(banc.dialogues.filtresFichier,
             QStringList{QStringLiteral("Bilans du 5/3/2004 (Bil-5-3-2004-1.txt Bil-5-3-2004.txt)")});
    QVERIFY(FenBilanC->isVisible());
    QCOMPARE(Etat().FichierConsulte, QStringLiteral("Bil-5-3-2004-1.txt"));
    QCOMPARE(Banc::CellulesDonnees(*FenBilanC->TabBilanC), Cellules(A1));
    FenBilanC->hide();

    // Cancelled: nothing opens.
    DoubleClic(FenPeriode->TabJours, 0);
    QVERIFY(!FenBilanC->isVisible());
    QVERIFY(banc.boites.montrees.isEmpty());
}

// Through the save dialog; cancelling it writes nothing.
void TestPeriode::exporter()
{
    Banc banc;
    EcrireMars(banc);
    OuvrirPeriode();
    // No path is queued, so the save dialog is cancelled; its title, filter and proposed name are
    // still recorded, and no CSV file appears.
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnExporter"));
    QCOMPARE(banc.dialogues.titresEnregistrement, QStringList{"Exporter le bilan de la période"});
    QCOMPARE(banc.dialogues.filtresEnregistrement, QStringList{"Fichiers CSV (*.csv)"});
    QCOMPARE(banc.dialogues.nomsProposes, QStringList{"Bilan-01-03-2004-au-31-03-2004.csv"});
    QVERIFY(QDir(banc.Dossier()).entryList({QStringLiteral("*.csv")}).isEmpty());

    const QString chemin = QDir(banc.Dossier()).filePath(QStringLiteral("mars.csv"));
    banc.dialogues.enregistrements.append(chemin);
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnExporter"));
    const QByteArray octets = Banc::LireFichier(chemin);
    // The file begins with the UTF-8 byte order mark, then the header row.
    QVERIFY(octets.startsWith("\xEF\xBB\xBF"
                              "Date;Poste;"));
    // One line for each session, ending with the day file it came from, lines ending in CRLF.
    QVERIFY(octets.contains("05/03/2004;3;09:05:03;10:20:45;76;Simple;126,17;Bil-5-3-2004-1.txt\r\n"));
    QVERIFY(octets.endsWith("Total;4;196;347,00\r\n"));
    QVERIFY(banc.boites.montrees.isEmpty());

    // A file that cannot be written: the error box, nothing else.
    banc.dialogues.enregistrements.append(QDir(banc.Dossier()).filePath(QStringLiteral("absent/mars.csv")));
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnExporter"));
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Nom de fichier incorrect."));
    // Clears the recorded box so the bench ends with none pending.
    banc.boites.Acquitter();
}

// The printed summary: in the chosen font, both charts, every table, within
// the page.
void TestPeriode::imprimer()
{
    Banc banc;
    EcrireMars(banc);
    // The font is set in the state before the window opens and prints.
    Etat().PoliceNom = QStringLiteral("Liberation Serif");
    Etat().PoliceTaille = 12;
    OuvrirPeriode();

    // A printer dialog that returns no copy count means cancelled: the dialog is shown once and
    // nothing is printed.
    banc.imprimante.copies = std::nullopt;
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
    QCOMPARE(banc.imprimante.dialoguesMontres, 1);
    QVERIFY(banc.imprimante.documents.isEmpty());

    banc.imprimante.copies = 2;
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
    // Two copies give two whole documents.
    QCOMPARE(banc.imprimante.documents.size(), 2);
    const ImprimanteTest::Document &document = banc.imprimante.documents.first();
    QVERIFY(document.termine);
    QStringList textes;
    for (const ImprimanteTest::Texte &t : document.textes) {
        textes << t.texte;
        QCOMPARE(t.police, QStringLiteral("Liberation Serif"));
        QCOMPARE(t.points, 12);
        // The text must fit within the page, using a bound of 48 units a character in width and
        // 144 in height.
        QVERIFY2(t.x >= 0 && t.x + t.texte.size() * 48 <= banc.imprimante.largeurPage, qPrintable(t.texte));
        QVERIFY2(t.y >= 0 && t.y + 144 <= banc.imprimante.hauteurPage, qPrintable(t.texte));
    }
    QCOMPARE(textes.first(), QStringLiteral("Bilan de la période du 01/03/2004 au 31/03/2004"));
    for (const char *attendu :
         {"Sessions : 4", "Recette : 347.00 DA", "Par profil", "Par poste", "Par jour", "05/03/2004", "197.00",
          "Poste 18", "Privilégié", "Bil-8-3-2004.txt : Saisie numérique incorrecte"})
        QVERIFY2(textes.contains(QString::fromUtf8(attendu)), attendu);
    // Both charts are printed as images, wider than tall and within the page width.
    QCOMPARE(document.images.size(), 2);
    for (const ImprimanteTest::Image &image : document.images) {
        QVERIFY(!image.image.isNull());
        QVERIFY(image.place.width() > image.place.height());
        QVERIFY(image.place.left() >= 0 && image.place.right() < banc.imprimante.largeurPage);
    }
    // The charts do not overlap each other nor the texts.
    QVERIFY(!document.images[0].place.intersects(document.images[1].place));
    // On the second chart's page, no text starts inside the chart.
    for (const ImprimanteTest::Texte &t : document.textes) {
        if (t.page == document.images[1].page)
            QVERIFY2(!document.images[1].place.contains(t.x, t.y), qPrintable(t.texte));
    }
}

// A year of days runs over several pages, the table heading again on each.
void TestPeriode::imprimerUneAnnee()
{
    Banc banc;
    // A file holding A1 for every day of 2004, named by `NomFichierJour`.
    for (QDate d(2004, 1, 1); d.year() == 2004; d = d.addDays(1))
        EcrireJour(banc, NomFichierJour(d), Fichier({A1}));
    OuvrirPeriode();
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnAnnee"));
    // 2004 is a leap year: 366 days.
    QCOMPARE(FenPeriode->Bilan().Jours.size(), 366);
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
    const ImprimanteTest::Document &document = banc.imprimante.documents.first();
    QVERIFY(document.pages > 3);
    QSet<int> pagesEntete;
    QSet<int> pagesDeJours;
    for (const ImprimanteTest::Texte &t : document.textes) {
        if (t.texte == QStringLiteral("Date"))
            pagesEntete.insert(t.page);
        if (t.texte.endsWith(QStringLiteral("/2004")) && t.texte.size() == 10)
            pagesDeJours.insert(t.page);
        QVERIFY(t.y + 120 <= banc.imprimante.hauteurPage);
    }
    QVERIFY(pagesDeJours.size() >= 3);
    // `QSet::contains` with a set is a superset test: each page that holds day dates also holds a
    // "Date" heading.
    QVERIFY(pagesEntete.contains(pagesDeJours));
}

// Through the Qt printer to a PDF file: the pages it asked for, the charts
// as pictures, the texts within the page; two copies give every page twice.
void TestPeriode::pdfReel()
{
    // Forwards printing to `cible` and records how many images were drawn and whether any text or
    // image passed the page edges; the print dialog just returns `copies`.
    struct Relais : ImprimanteRelais
    {
        int images = 0;
        bool dehors = false;
        int copies = 1;
        using ImprimanteRelais::ImprimanteRelais;
        std::optional<int> DialogueImpression(QWidget *) override { return copies; }
        void Ecrire(int x, int y, const QString &texte) override
        {
            const QSize taille = cible.TailleTexte(texte);
            // `dehors` stays true once anything has gone out of the page.
            dehors = dehors || x < 0 || x + taille.width() > cible.LargeurPage() ||
                y + taille.height() > cible.HauteurPage();
            cible.Ecrire(x, y, texte);
        }
        void DessinerImage(const QRect &place, const QImage &image) override
        {
            ++images;
            dehors = dehors || place.right() >= cible.LargeurPage() || place.bottom() >= cible.HauteurPage();
            cible.DessinerImage(place, image);
        }
    };

    Banc banc;
    for (QDate d(2004, 3, 1); d.month() == 3; d = d.addDays(1))
        EcrireJour(banc, NomFichierJour(d), Fichier({A1, A2, B1}));
    OuvrirPeriode();
    const QString pdf = QDir(banc.Dossier()).filePath(QStringLiteral("periode.pdf"));
    // The PDF file is set before `Imprimante()` is called, and the relay wrapping that printer is
    // then installed.
    DefinirImprimante(nullptr);
    DefinirFichierPdf(pdf);
    Relais relais(Imprimante());
    DefinirImprimante(&relais);
    // Puts back the bench's printer and clears the PDF file even when a check fails and leaves the
    // function early.
    const auto retour = qScopeGuard([&banc] {
        DefinirFichierPdf(QString());
        DefinirImprimante(&banc.imprimante);
    });
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
    QVERIFY(banc.boites.montrees.isEmpty());

    const QByteArray octets = Banc::LireFichier(pdf);
    QVERIFY(octets.startsWith("%PDF"));
    QVERIFY(relais.pages > 1);
    // Counts page objects: "/Type /Page" not followed by 's', so the "/Pages" tree nodes are left
    // out.
    const qsizetype pages = QString::fromLatin1(octets).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    QCOMPARE(pages, qsizetype(relais.pages));
    QCOMPARE(relais.images, 2);
    QVERIFY(octets.contains("/Subtype /Image"));
    QVERIFY(!relais.dehors);

    relais.copies = 2;
    Banc::Cliquer(FenPeriode, QStringLiteral("BtnImprimer"));
    const QByteArray deux = Banc::LireFichier(pdf);
    // Two copies: twice the pages, and 2 + 2 × 2 = 6 images in total for the relay.
    QCOMPARE(QString::fromLatin1(deux).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 2 * pages);
    QCOMPARE(relais.images, 2 + 4);
}

// Creates the application object and runs the test class; the moc include follows because
// `Q_OBJECT` is declared in this file.
QTEST_MAIN(TestPeriode)
#include "TestPeriode.moc"
