/*
 * Drives the price window through the Banc bench: the main window's BoutConfig button opens
 * FenConfig, which loads three prices from the file "Prix" into the edits PUHS, PUHA and PUHP and
 * writes them back on OK as CRLF lines. Message boxes shown during a slot are recorded in
 * banc.boites, and font dialogs are answered from banc.dialogues, except in dialoguePolice, which
 * uses the real QFontDialog. The slots cover loading and writing the file, cancel paths, refused
 * prices and writes, the chosen font reaching the state and the printed report, keyboard and close
 * behaviour, and the settings window opened from FenConfig. Each slot builds its own Banc before
 * opening any window.
 */
#include "Banc.h"
#include "SurModale.h"

#include "app/TFenPrincipale.h"
#include "bilan/ImprimerBilan.h"
#include "runtime/StylePolice.h"
#include "state/EtatJournee.h"
#include "tarifs/Reglages.h"
#include "tarifs/TFenConfig.h"
#include "tarifs/TFenReglages.h"
#include "toolkit/Execution.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Looks up FenConfig's line edit by its object name.
QLineEdit *Edition(const char *nom)
{
    return Banc::Controle<QLineEdit>(FenConfig, QLatin1String(nom));
}

QStringList Editions()
{
    // Same order as the lines of "Prix": PUHS first, PUHA second, PUHP third, as the file written
    // in premierLancement shows.
    return {Edition("PUHS")->text(), Edition("PUHA")->text(), Edition("PUHP")->text()};
}

void Ouvrir()
{
    // Clicking while FenConfig is already open brings it forward without reloading, as
    // annulerPuisRouvrir checks.
    Banc::Cliquer(FenPrincipale, QStringLiteral("BoutConfig"));
}

// Replaces the whole text as a user would, key by key, so the edit's own input handling sees every
// key.
void Taper(const char *nom, const QString &texte)
{
    QLineEdit *edition = Edition(nom);
    edition->selectAll();
    // Deleting first means an empty string leaves the edit empty instead of keeping the old text.
    QTest::keyClick(edition, Qt::Key_Delete);
    QTest::keyClicks(edition, texte);
}

// Typed as keys carrying their text: also digits that no key code names.
void TaperTexte(const char *nom, const QString &texte)
{
    QLineEdit *edition = Edition(nom);
    edition->selectAll();
    QTest::keyClick(edition, Qt::Key_Delete);
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, edition, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A day file of one session, to see which font the report uses.
const QByteArray JourUneSession = "2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n"
                                  "         1\r\n  8  h 0  mn 0  s\r\n  9  h 0  mn 0  s\r\n"
                                  "               60\r\n      Simple\r\n          150.00\r\n";

// QFont's constructor takes family, point size, weight and italic; underline and strike-out need
// their own setters.
QFont Police(const QString &famille, int points, int poids, bool italique, bool souligne, bool barre)
{
    QFont police(famille, points, poids, italique);
    police.setUnderline(souligne);
    police.setStrikeOut(barre);
    return police;
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void premierLancement();
    void valider_data();
    void valider();
    void annulerPuisRouvrir_data();
    void annulerPuisRouvrir();
    void prixRefuse_data();
    void prixRefuse();
    void ecritureRefusee();
    void policeAtteintImpression();
    void stylesPolice_data();
    void stylesPolice();
    void dialoguePolice_data();
    void dialoguePolice();
    void clavierEtFermeture();
    void boutonReglagesALEcart();
    void reglages_data();
    void reglages();
};

void TestConfig::premierLancement()
{
    Banc banc;
    Ouvrir();
    // With no "Prix" file, opening shows one error box and still shows the window, with three
    // empty edits.
    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Fichier introuvable."));
    QVERIFY(FenConfig->isVisible());
    QCOMPARE(Editions(), QStringList({QString(), QString(), QString()}));

    Taper("PUHS", QStringLiteral("150"));
    Taper("PUHA", QStringLiteral("120"));
    Taper("PUHP", QStringLiteral("100"));
    Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
    // The prices are written as typed, each line ending in CRLF.
    QCOMPARE(Banc::LireFichier(QStringLiteral("Prix")), QByteArray("150\r\n120\r\n100\r\n"));
    QVERIFY(!FenConfig->isVisible());
    // Still one box: the write raised none.
    QCOMPARE(banc.boites.montrees.size(), 1);

    // Reopening shows what was written.
    Ouvrir();
    QCOMPARE(Editions(), QStringList({"150", "120", "100"}));
    // This time the file was found, so no further box.
    QCOMPARE(banc.boites.montrees.size(), 1);
    banc.boites.Acquitter();
}

void TestConfig::valider_data()
{
    QTest::addColumn<bool>("parEntree");
    QTest::addColumn<QStringList>("tapes");
    QTest::addColumn<QByteArray>("attendu");
    // Prices are written exactly as typed: a leading space, a '$' or '0x' prefix and a minus sign
    // all pass at OK and are not rewritten.
    QTest::newRow("bouton OK") << false << QStringList({"200", " 7", "$64"}) << QByteArray("200\r\n 7\r\n$64\r\n");
    QTest::newRow("Entrée dans une case")
        << true << QStringList({"200", "-50", "0x64"}) << QByteArray("200\r\n-50\r\n0x64\r\n");
}

void TestConfig::valider()
{
    QFETCH(bool, parEntree);
    QFETCH(QStringList, tapes);
    QFETCH(QByteArray, attendu);
    Banc banc;
    // Four lines: the fourth goes at the next write.
    Banc::EcrireFichier(QStringLiteral("Prix"), "1\r\n2\r\n3\r\n4\r\n");
    Ouvrir();
    // Only the first three lines are loaded into the edits.
    QCOMPARE(Editions(), QStringList({"1", "2", "3"}));
    Taper("PUHS", tapes[0]);
    Taper("PUHA", tapes[1]);
    Taper("PUHP", tapes[2]);
    // Enter in an edit validates like OK.
    if (parEntree)
        QTest::keyClick(Edition("PUHA"), Qt::Key_Return);
    else
        Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
    // The old fourth line is gone: the write replaces the file with exactly three lines.
    QCOMPARE(Banc::LireFichier(QStringLiteral("Prix")), attendu);
    QVERIFY(!FenConfig->isVisible());
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestConfig::annulerPuisRouvrir_data()
{
    QTest::addColumn<bool>("parEchap");
    QTest::addColumn<bool>("effacer");
    QTest::addColumn<QStringList>("rouvert");
    QTest::addColumn<int>("boites");
    // Annuler and Escape close without writing; reopening reloads the edits from the file, so the
    // typed 9, 8, 7 are lost.
    QTest::newRow("Annuler") << false << false << QStringList({"150", "120", "100"}) << 0;
    QTest::newRow("Echap") << true << false << QStringList({"150", "120", "100"}) << 0;
    // The file cannot be read: the edits keep what was typed.
    QTest::newRow("fichier effacé") << false << true << QStringList({"9", "8", "7"}) << 1;
}

void TestConfig::annulerPuisRouvrir()
{
    QFETCH(bool, parEchap);
    QFETCH(bool, effacer);
    QFETCH(QStringList, rouvert);
    QFETCH(int, boites);
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), "150\r\n120\r\n100\r\n");
    Ouvrir();
    Taper("PUHS", QStringLiteral("9"));
    Taper("PUHA", QStringLiteral("8"));
    Taper("PUHP", QStringLiteral("7"));
    if (parEchap)
        QTest::keyClick(Edition("PUHP"), Qt::Key_Escape);
    else
        Banc::Cliquer(FenConfig, QStringLiteral("AnnulerBtn"));
    QVERIFY(!FenConfig->isVisible());
    // Cancelling left the file unchanged.
    QCOMPARE(Banc::LireFichier(QStringLiteral("Prix")), QByteArray("150\r\n120\r\n100\r\n"));
    // Without the file, the next opening's read fails: the edits keep what was typed and one
    // "Fichier introuvable." box is added.
    if (effacer)
        QVERIFY(QFile::remove(QStringLiteral("Prix")));

    Ouvrir();
    QVERIFY(FenConfig->isVisible());
    QCOMPARE(Editions(), rouvert);
    QCOMPARE(banc.boites.montrees.size(), boites);
    if (boites)
        QCOMPARE(banc.boites.montrees[0].texte, QStringLiteral("Fichier introuvable."));

    // Pressed again while open: brought to the front, nothing reloaded.
    Taper("PUHS", QStringLiteral("55"));
    Ouvrir();
    QCOMPARE(Edition("PUHS")->text(), QStringLiteral("55"));
    QCOMPARE(banc.boites.montrees.size(), boites);
    banc.boites.Acquitter();
}

// A price that the accounting would refuse is refused at OK with the
// accounting's message: nothing is written and the window stays, on the bad
// price.
void TestConfig::prixRefuse_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("tape");
    // Arabic-Indic and extended Arabic-Indic digits are refused too.
    QTest::newRow("chiffres arabes") << "PUHS" << QStringLiteral("١٥٠");
    QTest::newRow("chiffres persans") << "PUHP" << QStringLiteral("۱۵۰");
    QTest::newRow("vide") << "PUHA"
                          << "";
    QTest::newRow("décimale") << "PUHA"
                              << "100.5";
    // A trailing space is refused, although valider shows a leading one is accepted.
    QTest::newRow("espace après") << "PUHP"
                                  << "100 ";
    QTest::newRow("unité") << "PUHA"
                           << "100 DA";
    // 2147483648 is one more than the largest 32-bit int and is refused.
    QTest::newRow("hors des 32 bits") << "PUHS"
                                      << "2147483648";
}

void TestConfig::prixRefuse()
{
    QFETCH(QString, champ);
    QFETCH(QString, tape);
    Banc banc;
    const QByteArray avant = "150\r\n120\r\n100\r\n";
    Banc::EcrireFichier(QStringLiteral("Prix"), avant);
    Ouvrir();
    // All three edits first get valid prices, so the refusal can only come from the field
    // overwritten next.
    Taper("PUHS", QStringLiteral("90"));
    Taper("PUHA", QStringLiteral("80"));
    Taper("PUHP", QStringLiteral("70"));
    TaperTexte(qPrintable(champ), tape);
    Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));

    QCOMPARE(banc.boites.montrees.size(), 1);
    QCOMPARE(banc.boites.montrees[0].genre, GenreBoite::Erreur);
    // The message quotes the refused text between single quotes, so an empty entry shows as ''.
    QCOMPARE(banc.boites.montrees[0].texte, u'\'' + tape + QStringLiteral("' n'est pas une valeur entière correcte."));
    // Nothing is written: the file keeps its earlier content, not the valid 90, 80 and 70.
    QCOMPARE(Banc::LireFichier(QStringLiteral("Prix")), avant);
    QVERIFY(FenConfig->isVisible());
    QCOMPARE(Edition(qPrintable(champ))->text(), tape);
    // Focus is moved to the refused edit.
    QCOMPARE(FenConfig->focusWidget(), Edition(qPrintable(champ)));
    banc.boites.Acquitter();
}

void TestConfig::ecritureRefusee()
{
    Banc banc;
    // A folder named "Prix" can be neither read nor replaced.
    QVERIFY(QDir().mkdir(QStringLiteral("Prix")));
    Ouvrir();
    Taper("PUHS", QStringLiteral("150"));
    Taper("PUHA", QStringLiteral("120"));
    Taper("PUHP", QStringLiteral("100"));
    Banc::Cliquer(FenConfig, QStringLiteral("OkBtn"));
    // Two boxes: index 0 from the read at opening, index 1 from the refused write.
    QCOMPARE(banc.boites.montrees.size(), 2);
    QCOMPARE(banc.boites.montrees[1].texte, QStringLiteral("Accès au fichier refusé."));
    QVERIFY(FenConfig->isVisible());
    // The window stays open with the typed values, and the folder is left as it was.
    QCOMPARE(Edition("PUHS")->text(), QStringLiteral("150"));
    QVERIFY(QFileInfo(QStringLiteral("Prix")).isDir());
    // The read at the opening met the same refusal.
    QCOMPARE(banc.boites.Prendre(), QStringList(2, QStringLiteral("Accès au fichier refusé.")));
}

void TestConfig::policeAtteintImpression()
{
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), "150\r\n120\r\n100\r\n");
    // A report printed from this day file shows which font its texts use.
    Banc::EcrireFichier(QStringLiteral("jour.txt"), JourUneSession);
    Ouvrir();

    const QFont choisie = Police(QStringLiteral("Times New Roman"), 12, QFont::Bold, false, false, false);
    // The bench's font dialog returns this font at the next opening.
    banc.dialogues.polices.append(choisie);
    Banc::Cliquer(FenConfig, QStringLiteral("BoutPolice"));
    // Neither the window's Annuler nor a cancelled dialog undoes the choice.
    Banc::Cliquer(FenConfig, QStringLiteral("AnnulerBtn"));
    Ouvrir();
    Banc::Cliquer(FenConfig, QStringLiteral("BoutPolice")); // cancelled
    Banc::Cliquer(FenConfig, QStringLiteral("BoutPolice")); // cancelled

    // The dialog opened on its own font, then on the confirmed one each time.
    QCOMPARE(banc.dialogues.policesInitiales.size(), 3);
    const QFont premiere = banc.dialogues.policesInitiales[0];
    QCOMPARE(premiere.family(), QStringLiteral("Times New Roman"));
    // The first opening starts from the state's reset font: Times New Roman, 10 points, normal
    // weight, not italic.
    QCOMPARE(premiere.pointSize(), 10);
    QCOMPARE(premiere.weight(), QFont::Normal);
    QVERIFY(!premiere.italic());
    QCOMPARE(banc.dialogues.policesInitiales[1], choisie);
    QCOMPARE(banc.dialogues.policesInitiales[2], choisie);

    // The report is printed with a null parent and must raise no box.
    Executer([] { ImprimerBilan(QStringLiteral("jour.txt"), nullptr); });
    QVERIFY(banc.boites.montrees.isEmpty());
    QCOMPARE(banc.imprimante.documents.size(), 1);
    // Every text of the single printed document uses the confirmed font: Times New Roman at 12
    // points, bold only.
    for (const ImprimanteTest::Texte &texte : banc.imprimante.documents[0].textes) {
        QCOMPARE(texte.police, QStringLiteral("Times New Roman"));
        QCOMPARE(texte.points, 12);
        QCOMPARE(texte.style, unsigned(StyleGras));
    }
}

void TestConfig::stylesPolice_data()
{
    QTest::addColumn<QFont>("police");
    QTest::addColumn<int>("taille");
    QTest::addColumn<unsigned>("style");
    // Each row maps a QFont to the state: family as given, size in whole points, and style bits
    // for bold, italic, underline and strike-out.
    QTest::newRow("regular 10") << Police("Arial", 10, QFont::Normal, false, false, false) << 10 << 0u;
    QTest::newRow("14 italic") << Police("Arial", 14, QFont::Normal, true, false, false) << 14
                               << unsigned(StyleItalique);
    QTest::newRow("6 underline strike") << Police("Courier New", 6, QFont::Normal, false, true, true) << 6
                                        << unsigned(StyleSouligne | StyleBarre);
    // Medium and Black weights set StyleGras; Normal and Light do not.
    QTest::newRow("medium counts as bold")
        << Police("Arial", 9, QFont::Medium, false, false, false) << 9 << unsigned(StyleGras);
    QTest::newRow("light is regular") << Police("Arial", 9, QFont::Light, false, false, false) << 9 << 0u;
    QTest::newRow("all four") << Police("Arial", 11, QFont::Black, true, true, true) << 11
                              << unsigned(StyleGras | StyleItalique | StyleSouligne | StyleBarre);
    // A font set in pixels has no point size of its own; 16 pixels must be stored as 12 points.
    QFont pixels(QStringLiteral("Arial"));
    pixels.setPixelSize(16);
    QTest::newRow("given in pixels") << pixels << 12 << 0u;
    QFont demi(QStringLiteral("Arial"));
    // 10.5 points is rounded to 11 for the state's integer size.
    demi.setPointSizeF(10.5);
    QTest::newRow("half point") << demi << 11 << 0u;
}

void TestConfig::stylesPolice()
{
    QFETCH(QFont, police);
    QFETCH(int, taille);
    QFETCH(unsigned, style);
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), "1\r\n2\r\n3\r\n");
    Ouvrir();
    banc.dialogues.polices.append(police);
    Banc::Cliquer(FenConfig, QStringLiteral("BoutPolice"));
    // The state changes as soon as the dialog returns: no OK of FenConfig is needed.
    QCOMPARE(Etat().PoliceNom, police.family());
    QCOMPARE(Etat().PoliceTaille, taille);
    QCOMPARE(Etat().PoliceStyle, style);
}

// The real font dialog opens on the family that draws "Times New Roman" here
// (it lists no alias), and OK without another choice keeps that name.
void TestConfig::dialoguePolice_data()
{
    QTest::addColumn<QString>("famille"); // chosen at 12 points; empty: the font shown is kept
    QTest::addColumn<bool>("confirme");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("taille");
    QTest::newRow("OK sans changer") << "" << true << "Times New Roman" << 10;
    QTest::newRow("autre famille") << "Liberation Sans" << true << "Liberation Sans" << 12;
    QTest::newRow("annulé") << "Liberation Sans" << false << "Times New Roman" << 10;
}

void TestConfig::dialoguePolice()
{
    QFETCH(QString, famille);
    QFETCH(bool, confirme);
    QFETCH(QString, nom);
    QFETCH(int, taille);
    Banc banc;
    // BoutPolice now opens a real QFontDialog, answered by repondre.
    DefinirDialogues(nullptr);
    Banc::EcrireFichier(QStringLiteral("Prix"), "1\r\n2\r\n3\r\n");
    Ouvrir();

    // The family Qt actually draws for "Times New Roman" on this machine, which is what the real
    // dialog shows.
    const QString dessinee = QFontInfo(QFont(QStringLiteral("Times New Roman"))).family();
    QStringList ouvertures;
    // Run by SurModale on the modal dialog: records the font it opened on, selects famille at 12
    // points when one is given, then accepts or rejects.
    auto repondre = [&](QWidget *modale) {
        auto *dialogue = qobject_cast<QFontDialog *>(modale);
        QVERIFY(dialogue);
        const QFont courante = dialogue->currentFont();
        ouvertures << courante.family() + u' ' + QString::number(courante.pointSize());
        if (!famille.isEmpty())
            dialogue->setCurrentFont(QFont(famille, 12));
        confirme ? dialogue->accept() : dialogue->reject();
    };
    // Two openings: the first as the row says, the second confirmed unchanged, which must keep the
    // name and size left by the first.
    for (int fois = 0; fois < 2; ++fois) {
        SurModale surDialogue(repondre);
        Banc::Cliquer(FenConfig, QStringLiteral("BoutPolice"));
        QVERIFY(surDialogue.Vue());
        // On "OK sans changer" the name stays "Times New Roman" even though the dialog showed
        // dessinee.
        QCOMPARE(Etat().PoliceNom, nom);
        QCOMPARE(Etat().PoliceTaille, taille);
        // Opened again and confirmed as it shows.
        famille.clear();
        confirme = true;
    }
    // The second opening starts from the state's font as drawn: Liberation Sans 12 for "autre
    // famille", dessinee 10 otherwise.
    QCOMPARE(ouvertures,
             QStringList(
                 {dessinee + QStringLiteral(" 10"), QFontInfo(QFont(nom)).family() + u' ' + QString::number(taille)}));
    QVERIFY(banc.boites.montrees.isEmpty());
}

void TestConfig::clavierEtFermeture()
{
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), "1\r\n2\r\n3\r\n");
    Ouvrir();
    // Focus and Tab presses need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(FenConfig));
    // No button in the title bar: neither close nor minimise.
    QVERIFY(!(FenConfig->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(FenConfig->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(FenConfig->windowFlags() & Qt::WindowSystemMenuHint));

    auto *annuler = Banc::Controle<QPushButton>(FenConfig, QStringLiteral("AnnulerBtn"));
    annuler->setFocus();
    QStringList ordre;
    // Seven presses visit the seven controls in this order and bring focus back to AnnulerBtn.
    for (int i = 0; i < 7; ++i) {
        ordre << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(ordre, QStringList({"AnnulerBtn", "OkBtn", "PUHS", "PUHA", "PUHP", "BoutPolice", "BoutReglages"}));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("AnnulerBtn"));

    // The window manager's close is refused.
    QCloseEvent fermeture;
    // Marked spontaneous so the window treats it as coming from the window system, not from a
    // close() call in code.
    QSpontaneKeyEvent::setSpontaneous(&fermeture);
    // notify delivers the event at once; the window ignoring it is what keeps it open.
    QApplication::instance()->notify(FenConfig, &fermeture);
    QVERIFY(!fermeture.isAccepted());
    QVERIFY(FenConfig->isVisible());

    // Enter on the focused Annuler presses Annuler: nothing is written.
    Taper("PUHS", QStringLiteral("77"));
    annuler->setFocus();
    // Enter goes to the focused push button instead of validating as it does in an edit.
    QTest::keyClick(annuler, Qt::Key_Return);
    QVERIFY(!FenConfig->isVisible());
    QCOMPARE(Banc::LireFichier(QStringLiteral("Prix")), QByteArray("1\r\n2\r\n3\r\n"));
}

// The settings button sits in the window beside its controls, over none.
void TestConfig::boutonReglagesALEcart()
{
    Banc banc;
    Ouvrir();
    // No "Prix" was written, so opening raised the "Fichier introuvable." box, acknowledged before
    // the layout checks.
    banc.boites.Acquitter();
    auto *bouton = Banc::Controle<QPushButton>(FenConfig, QStringLiteral("BoutReglages"));
    // Exact position and size, then containment in the window and no overlap with any direct
    // child; nested widgets are not compared.
    QCOMPARE(bouton->geometry(), QRect(264, 204, 121, 25));
    QVERIFY(FenConfig->rect().contains(bouton->geometry()));
    for (QWidget *autre : FenConfig->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (autre != bouton)
            QVERIFY2(!autre->geometry().intersects(bouton->geometry()), qPrintable(autre->objectName()));
    Banc::Cliquer(FenConfig, QStringLiteral("AnnulerBtn"));
}

// "Réglages…" opens the settings in force; OK writes a valid set and puts it
// in force, and refuses a bad name with its message, the window staying open.
void TestConfig::reglages_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("refus");
    QTest::newRow("valable") << "Le Palmier"
                             << "";
    QTest::newRow("nom vide") << ""
                              << "Le nom du café ne peut pas être vide.";
}

void TestConfig::reglages()
{
    QFETCH(QString, nom);
    QFETCH(QString, refus);
    Banc banc;
    Banc::EcrireFichier(QStringLiteral("Prix"), "1\r\n2\r\n3\r\n");
    Ouvrir();
    Banc::Cliquer(FenConfig, QStringLiteral("BoutReglages"));
    QVERIFY(FenReglages->isVisible());
    auto *edition = Banc::Controle<QLineEdit>(FenReglages, QStringLiteral("EditNomCafe"));
    auto *mode = Banc::Controle<QComboBox>(FenReglages, QStringLiteral("ComboModeRecus"));
    auto *largeur = Banc::Controle<QComboBox>(FenReglages, QStringLiteral("ComboLargeur"));
    auto *debiter = Banc::Controle<QCheckBox>(FenReglages, QStringLiteral("CaseDebiter"));
    // Before any change the settings window shows the defaults: Cybercafé, receipts "jamais",
    // width 80, debit unchecked.
    QCOMPARE(edition->text(), QStringLiteral("Cybercafé"));
    QCOMPARE(mode->currentText(), QStringLiteral("jamais"));
    QCOMPARE(largeur->currentText(), QStringLiteral("80"));
    QVERIFY(!debiter->isChecked());

    edition->selectAll();
    QTest::keyClick(edition, Qt::Key_Delete);
    QTest::keyClicks(edition, nom);
    mode->setCurrentText(QStringLiteral("demander"));
    largeur->setCurrentText(QStringLiteral("58"));
    debiter->setChecked(true);
    Banc::Cliquer(FenReglages, QStringLiteral("OkBtn"));
    // A refused name shows only its message, writes no settings file and leaves ReglagesCourants
    // equal to a default Reglages().
    if (!refus.isEmpty()) {
        QCOMPARE(banc.boites.Prendre(), QStringList{refus});
        QVERIFY(FenReglages->isVisible());
        QVERIFY(!QFile::exists(NomReglages()));
        QCOMPARE(ReglagesCourants(), Reglages());
        Banc::Cliquer(FenReglages, QStringLiteral("AnnulerBtn"));
    } else {
        QVERIFY(banc.boites.montrees.isEmpty());
        QVERIFY(!FenReglages->isVisible());
        QCOMPARE(ReglagesCourants().NomCafe, nom);
        QCOMPARE(ReglagesCourants().Recus, ModeRecus::Demander);
        QCOMPARE(ReglagesCourants().LargeurRecu, 58);
        QVERIFY(ReglagesCourants().DebiterAbonnes);
        // The file is searched for each key=value line, so their order and any other content do
        // not matter.
        const QByteArray fichier = Banc::LireFichier(NomReglages());
        QVERIFY2(fichier.contains("Nom=Le Palmier") && fichier.contains("Mode=demander") &&
                     fichier.contains("Largeur=58") && fichier.contains("Debiter=true"),
                 fichier.constData());
    }
    // In both cases FenConfig stays open behind the settings window and is closed by its own
    // Annuler.
    QVERIFY(FenConfig->isVisible());
    Banc::Cliquer(FenConfig, QStringLiteral("AnnulerBtn"));
}

// QTEST_MAIN creates the application object the widgets need.
QTEST_MAIN(TestConfig)
#include "TestConfig.moc"
