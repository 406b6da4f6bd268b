/*
 * Checks how the operator's guide is found and opened. F1 in each top-level Fenetre and the about
 * box's Guide button must each send the guide's file URL to the bench's browser double, which
 * records it in banc.navigateur.adresses. PremierGuideExistant returns the first existing file
 * from a list of locations, and EmplacementsGuide lists the installed place first. The tests check
 * that choice, the build guide's pictures and internal links, the about box layout, and the error
 * box shown when the double opens no browser.
 */
#include "Banc.h"

#include "app/TAboutBox.h"
#include "app/TFenPrincipale.h"
#include "bilan/TFenPeriode.h"
#include "postes/TPoste.h"
#include "toolkit/Fenetre.h"
#include "toolkit/Guide.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#if !defined(TAVELIS_CONSTRUCTION)
#error "TAVELIS_CONSTRUCTION (the build folder) comes from tests/CMakeLists.txt"
#endif

// F1 and the about box open the operator's guide, in HTML, through the
// browser's double.
class TestGuide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f1DansChaqueFenetre();
    void guideDeLaConstruction();
    void premierGuideExistant_data();
    void premierGuideExistant();
    void boutonDeLaBoiteAPropos();
    void sansNavigateur();
};

// Every window of the program, shown and active, with the focus where it
// falls: F1 opens the guide once.
void TestGuide::f1DansChaqueFenetre()
{
    Banc banc;
    // The configuration window would report the missing tariff file.
    Banc::EcrireFichier(QStringLiteral("Prix"), Banc::Lignes({"60", "50", "40"}));
    // The expected URL comes from the same functions the program uses, so the test holds whichever
    // location is found.
    const QUrl guide = QUrl::fromLocalFile(PremierGuideExistant(EmplacementsGuide()));
    QStringList essayees;
    // Windows are taken from all top-level widgets, so a new Fenetre is covered without being
    // listed here. The list checked after the loop only makes sure the known windows were among
    // them.
    for (QWidget *haut : QApplication::topLevelWidgets()) {
        auto *fenetre = qobject_cast<Fenetre *>(haut);
        if (!fenetre)
            continue;
        // Comparing the count before and after F1 shows that exactly one address is added per key
        // press.
        const qsizetype avant = banc.navigateur.adresses.size();
        fenetre->Montrer();
        QVERIFY2(QTest::qWaitForWindowActive(fenetre), qPrintable(fenetre->objectName()));
        // The key goes where Qt would deliver it, to the focused child or else the window itself.
        // A child that swallowed F1 would therefore fail the test.
        QWidget *cible = fenetre->focusWidget() ? fenetre->focusWidget() : fenetre;
        QTest::keyClick(cible, Qt::Key_F1);
        QCOMPARE(banc.navigateur.adresses.size(), avant + 1);
        QCOMPARE(banc.navigateur.adresses.constLast(), guide);
        // Every window except the main one is hidden again after its check.
        if (fenetre != FenPrincipale)
            fenetre->hide();
        essayees << fenetre->objectName();
    }
    for (QWidget *attendue : {static_cast<QWidget *>(FenPrincipale), static_cast<QWidget *>(Postes[1]),
                              static_cast<QWidget *>(Postes[NbPostes]), static_cast<QWidget *>(FenPeriode),
                              static_cast<QWidget *>(AboutBox)})
        QVERIFY2(essayees.contains(attendue->objectName()), qPrintable(attendue->objectName()));
    // No box may have appeared for any window, which is why the tariff file is written first.
    QCOMPARE(banc.boites.Prendre(), QStringList());
}

// Not installed, the program opens the build's guide; its pictures are
// beside it and its table of contents leads to its sections.
void TestGuide::guideDeLaConstruction()
{
    const QStringList emplacements = EmplacementsGuide();
    // The installed location is checked first. When run from the build, it does not exist, so the
    // build's docs/guide.html is chosen.
    QCOMPARE(emplacements.size(), 2);
    QCOMPARE(
        emplacements.at(0),
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/tavelis/guide.html")));
    const QString guide = PremierGuideExistant(emplacements);
    QCOMPARE(guide, QStringLiteral(TAVELIS_CONSTRUCTION "/docs/guide.html"));
    QFile fichier(guide);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(fichier.readAll());
    // The charset declaration and the title with its em dash check that the guide is written and
    // declared as UTF-8.
    QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(html.contains(QStringLiteral("<title>Tavelis — guide de l'exploitant</title>")));

    QStringList images;
    // Every img src is resolved against the guide's own folder and must be a non-empty file.
    for (const QRegularExpressionMatch &m :
         QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html))
        images << m.captured(1);
    QVERIFY(images.contains(QStringLiteral("captures/principale.png")));
    for (const QString &image : std::as_const(images))
        QVERIFY2(QFileInfo(QFileInfo(guide).dir().filePath(image)).size() > 0, qPrintable(image));

    QStringList liens;
    // Every '#' link must match an id in the same page. The named anchor holds an accented letter,
    // so the comparison works on the UTF-8 decoded text.
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html))
        liens << m.captured(1);
    QVERIFY(liens.contains(QStringLiteral("9-le-bilan-de-la-période")));
    for (const QString &lien : std::as_const(liens))
        QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(lien)), qPrintable(lien));
}

void TestGuide::premierGuideExistant_data()
{
    // Each entry of presents is created as a file holding '<html>', or as a folder when it ends in
    // '/'. The search always looks at 'installe' and then 'construit'.
    QTest::addColumn<QStringList>("presents");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("installé et construit") << QStringList{"installe", "construit"} << "installe";
    QTest::newRow("construit seul") << QStringList{"construit"} << "construit";
    // With nothing present, the expected result is an empty QString, not a path.
    QTest::newRow("aucun") << QStringList{} << "";
    // A folder of that name is no guide.
    QTest::newRow("dossier installé") << QStringList{"installe/", "construit"} << "construit";
}

void TestGuide::premierGuideExistant()
{
    QFETCH(QStringList, presents);
    QFETCH(QString, attendu);
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    for (const QString &present : std::as_const(presents)) {
        if (present.endsWith(u'/'))
            QVERIFY(QDir(dossier.path()).mkdir(present.chopped(1)));
        else
            Banc::EcrireFichier(dossier.filePath(present), "<html>");
    }
    const QString trouve = PremierGuideExistant(
        {dossier.filePath(QStringLiteral("installe")), dossier.filePath(QStringLiteral("construit"))});
    // The expected path is built from the same temporary folder, so only the chosen name is
    // compared.
    QCOMPARE(trouve, attendu.isEmpty() ? QString() : dossier.filePath(attendu));
}

// The about box offers the guide beside its OK button, which keeps its place.
void TestGuide::boutonDeLaBoiteAPropos()
{
    Banc banc;
    Banc::Cliquer(FenPrincipale, QStringLiteral("APropos"));
    // Sizes and positions are compared exactly, so the Guide button must be added without moving
    // the panel or OK, and OK stays the default button.
    QCOMPARE(AboutBox->size(), QSize(298, 213));
    QCOMPARE(Banc::Controle(AboutBox, QStringLiteral("Panel1"))->geometry(), QRect(8, 8, 281, 161));
    auto *ok = Banc::Controle<QPushButton>(AboutBox, QStringLiteral("OKButton"));
    QCOMPARE(ok->geometry(), QRect(111, 178, 75, 25));
    QVERIFY(ok->isDefault());
    auto *guide = Banc::Controle<QPushButton>(AboutBox, QStringLiteral("BoutGuide"));
    QCOMPARE(guide->text(), QStringLiteral("&Guide"));
    QVERIFY(guide->isVisible());
    // Guide may overlap neither OK nor the panel and must lie wholly inside the box.
    QVERIFY(!guide->geometry().intersects(ok->geometry()));
    QVERIFY(!guide->geometry().intersects(Banc::Controle(AboutBox, QStringLiteral("Panel1"))->geometry()));
    QVERIFY(AboutBox->rect().contains(guide->geometry()));

    Banc::Cliquer(AboutBox, QStringLiteral("BoutGuide"));
    // One click gives exactly one address, and the box stays open until OK is clicked.
    QCOMPARE(banc.navigateur.adresses, QList<QUrl>{QUrl::fromLocalFile(PremierGuideExistant(EmplacementsGuide()))});
    QVERIFY(AboutBox->isVisible());
    Banc::Cliquer(AboutBox, QStringLiteral("OKButton"));
}

// No browser starts: the error box says where the guide is.
void TestGuide::sansNavigateur()
{
    Banc banc;
    // With the double set not to open, F1 still records one address. A single error box must then
    // give the guide's path, so the operator can open it.
    banc.navigateur.ouvert = false;
    // The main window must be active for the key press to reach it.
    QVERIFY(QTest::qWaitForWindowActive(FenPrincipale));
    QTest::keyClick(FenPrincipale, Qt::Key_F1);
    QCOMPARE(banc.navigateur.adresses.size(), 1);
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees.constFirst().genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.Prendre(),
             QStringList{QStringLiteral("Aucun navigateur n'a pu ouvrir le guide de l'exploitant : ouvrez vous-même "
                                        "le fichier %1.")
                             .arg(QStringLiteral(TAVELIS_CONSTRUCTION "/docs/guide.html"))});
}

QTEST_MAIN(TestGuide)
#include "TestGuide.moc"
