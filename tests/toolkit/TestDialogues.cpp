/*
 * Opens the real dialogs modally and reads what the operator would see, through a SurModale
 * callback that runs while each dialog is up and then closes it. Textes gathers a window's visible
 * texts. TextesImpression first unfolds the print dialog's options, then reads each of its tabs.
 * Confirmer ends a dialog through its OK button, and Fermer ends it with reject(). francais checks
 * each dialog's texts against Qt's French translation, impressionSansPlage checks which print
 * controls are offered, and copiesDansUnPdf checks that the chosen number of copies ends up as
 * pages of one PDF.
 */
#include "Banc.h"
#include "SurModale.h"

#include "app/Application.h"
#include "bilan/ImprimerBilan.h"
#include "toolkit/Dialogues.h"
#include "toolkit/Execution.h"
#include "toolkit/Imprimante.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>

#include <optional>

namespace {

// What the operator sees of a window: its title and the texts of its visible
// buttons, labels, frames, tabs, column headers and list cells.
QStringList Textes(QWidget *fenetre)
{
    // The title comes first, so a box whose only shared text is its title still matches, such as
    // the overwrite question with 'Imprimer'.
    QStringList textes{fenetre->windowTitle()};
    for (QWidget *controle : fenetre->findChildren<QWidget *>()) {
        // isVisibleTo is judged against the window, not the screen, so controls on a hidden tab or
        // inside folded options are skipped. That is why TextesImpression switches tabs and
        // unfolds the options before reading.
        if (!controle->isVisibleTo(fenetre))
            continue;
        // The casts are tried in order and the first match wins. QHeaderView is itself a
        // QAbstractItemView, so it must be tested before the generic view, or its headers would be
        // read as model cells.
        if (auto *bouton = qobject_cast<QAbstractButton *>(controle))
            textes << bouton->text();
        else if (auto *etiquette = qobject_cast<QLabel *>(controle))
            textes << etiquette->text();
        else if (auto *cadre = qobject_cast<QGroupBox *>(controle))
            textes << cadre->title();
        else if (auto *onglets = qobject_cast<QTabWidget *>(controle))
            for (int i = 0; i < onglets->count(); ++i)
                textes << onglets->tabText(i);
        else if (auto *entete = qobject_cast<QHeaderView *>(controle); entete && entete->model())
            for (int i = 0; i < entete->count(); ++i)
                textes << entete->model()->headerData(i, entete->orientation()).toString();
        else if (auto *vue = qobject_cast<QAbstractItemView *>(controle); vue && vue->model())
            for (int r = 0; r < vue->model()->rowCount(vue->rootIndex()); ++r)
                for (int c = 0; c < vue->model()->columnCount(vue->rootIndex()); ++c)
                    textes << vue->model()->index(r, c, vue->rootIndex()).data().toString();
    }
    // Untitled frames and text-less buttons add empty strings. Dropping them keeps them out of the
    // '|'-joined list that francais prints on failure.
    textes.removeAll(QString());
    return textes;
}

// The print dialog with its options shown.
void DeplierOptions(QWidget *dialogue)
{
    // The Options button toggles, so it is clicked only while the 'copies' control is still
    // hidden. Calling this again leaves the options open instead of folding them back.
    for (QPushButton *bouton : dialogue->findChildren<QPushButton *>())
        if (bouton->text().contains(QStringLiteral("Options")) &&
            !dialogue->findChild<QWidget *>(QStringLiteral("copies"))->isVisibleTo(dialogue))
            bouton->click();
}

// Every text of the print dialog, on both of its tabs.
QStringList TextesImpression(QWidget *dialogue)
{
    DeplierOptions(dialogue);
    // The tab widget is found by its object name. Each tab is made current in turn, because Textes
    // skips widgets on a hidden page.
    auto *onglets = dialogue->findChild<QTabWidget *>(QStringLiteral("tabs"));
    QStringList textes;
    for (int i = 0; i < onglets->count(); ++i) {
        onglets->setCurrentIndex(i);
        textes << Textes(dialogue);
    }
    // The first tab is restored, so the dialog is left as it opened before the caller closes or
    // confirms it.
    onglets->setCurrentIndex(0);
    return textes;
}

// Presses the dialog's confirming button, as the operator does: Qt checks the
// output file there, not in accept().
void Confirmer(QWidget *dialogue)
{
    dialogue->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

void Fermer(QWidget *modale)
{
    // Each caller then asserts that the dialog function returned a false value, which is how the
    // rejection shows from outside.
    qobject_cast<QDialog *>(modale)->reject();
}

// The day report read by copiesDansUnPdf. It is written byte for byte, with its CRLF line ends
// kept.
const QByteArray JourUneSession = "2\r\n6\r\n0\r\n0\r\n 1.50000000000000E+0002\r\n"
                                  "         1\r\n  8  h 0  mn 0  s\r\n  9  h 0  mn 0  s\r\n"
                                  "               60\r\n      Simple\r\n          150.00\r\n";

} // namespace

// The real dialogs, as the program opens them, under Qt's French translation.
class TestDialogues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void francais_data();
    void francais();
    void impressionSansPlage();
    void copiesDansUnPdf_data();
    void copiesDansUnPdf();
};

void TestDialogues::francais_data()
{
    // Each row names a dialog and the texts that must all be among those seen. Only containment is
    // checked, so extra texts do no harm.
    QTest::addColumn<QString>("dialogue");
    QTest::addColumn<QStringList>("attendus");
    QTest::newRow("police") << "police"
                            << QStringList({"Choisir une police", "&Police", "St&yle de police", "&Taille", "Effets",
                                            "&Barré", "&Souligné", "Exemple", "&Système d'écriture", "OK", "Annuler"});
    QTest::newRow("fichier") << "fichier"
                             << QStringList({"Boîte de dialogue des fichiers à consulter:", "Voir dans :",
                                             "&Nom de fichier :", "Fichiers de type :", "&Ouvrir", "Annuler", "Nom",
                                             "Taille", "Type", "Dernière modification", "Dossier"});
    QTest::newRow("impression") << "impression"
                                << QStringList({"Imprimer", "Imprimante",
                                                "&Nom :", "Emplacement :", "Type :", "&Fichier de sortie :", "Copies",
                                                "Options", "Copies :", "Ordre inverse", "Mode de couleur",
                                                "Impression recto verso", "Désactivée", "Reliure bord long",
                                                "Reliure bord court", "Im&primer", "Annuler"});
    // The overwrite message is added to this row inside francais, because it holds the bench
    // folder's path, which is known only once a Banc exists.
    QTest::newRow("fichier existant") << "écrasement" << QStringList({"Imprimer", "&Oui", "&Non"});
}

void TestDialogues::francais()
{
    QFETCH(QString, dialogue);
    QFETCH(QStringList, attendus);
    Banc banc;
    // Translations are installed before any dialog is built, so Qt's own strings come out in
    // French.
    QVERIFY(InstallerTraductions());
    DefinirDialogues(nullptr);
    DefinirImprimante(nullptr);
    // The guard runs on every exit, including a failed QVERIFY that returns early, so a PDF target
    // set by one row never leaks into the next test.
    const auto retour = qScopeGuard([] { DefinirFichierPdf(QString()); });

    QStringList vus;
    if (dialogue == QStringLiteral("police")) {
        SurModale surDialogue([&](QWidget *modale) {
            vus = Textes(modale);
            Fermer(modale);
        });
        QVERIFY(!Dialogues().ChoisirPolice(nullptr, QFont(QStringLiteral("Times New Roman"), 10)));
        QVERIFY(surDialogue.Vue());
    } else if (dialogue == QStringLiteral("fichier")) {
        // mkdir fails if 'sous' already exists, so the row needs a working folder without it. The
        // callback then waits for that entry, up to 3000 ms.
        QVERIFY(QDir().mkdir(QStringLiteral("sous")));
        SurModale surDialogue([&](QWidget *modale) {
            // The folder's type comes once the folder has been read.
            QVERIFY(QTest::qWaitFor([&] { return Textes(modale).contains(QStringLiteral("sous")); }, 3000));
            vus = Textes(modale);
            Fermer(modale);
        });
        // The caption passed here is also the first expected text, so the dialog must show it as
        // given.
        QVERIFY(!Dialogues().OuvrirFichier(nullptr, QStringLiteral("Boîte de dialogue des fichiers à consulter:"),
                                           QStringLiteral("Fichiers Textes (*.txt)")));
        QVERIFY(surDialogue.Vue());
    } else if (dialogue == QStringLiteral("impression")) {
        SurModale surDialogue([&](QWidget *modale) {
            vus = TextesImpression(modale);
            Fermer(modale);
        });
        QVERIFY(!Imprimante().DialogueImpression(nullptr));
        QVERIFY(surDialogue.Vue());
    } else {
        // Printing to a file that exists asks before replacing it.
        const QString pdf = QDir(banc.Dossier()).filePath(QStringLiteral("bilan.pdf"));
        Banc::EcrireFichier(pdf, "x");
        DefinirFichierPdf(pdf);
        // The question box only appears from inside the print dialog, so its watcher is built in
        // the first callback. std::optional lets it be created there and checked after both boxes
        // have closed.
        std::optional<SurModale> surQuestion;
        SurModale surDialogue([&](QWidget *impression) {
            surQuestion.emplace(
                [&](QWidget *question) {
                    vus = Textes(question);
                    // Answering No must leave the existing file untouched, which the check on its
                    // content below confirms.
                    qobject_cast<QMessageBox *>(question)->button(QMessageBox::No)->click();
                },
                impression);
            // Pressing OK is what makes the question appear. After the No answer the print dialog
            // is still up, so Fermer rejects it.
            Confirmer(impression);
            Fermer(impression);
        });
        QVERIFY(!Imprimante().DialogueImpression(nullptr));
        QVERIFY(surDialogue.Vue());
        QVERIFY(surQuestion && surQuestion->Vue());
        // The message holds the full path and a no-break space before the question mark.
        attendus << QStringLiteral("%1 existe.\nVoulez-vous l'écraser\u00a0?").arg(pdf);
        // The file still holds its single byte 'x', which shows that No kept it.
        QCOMPARE(Banc::LireFichier(pdf), QByteArray("x"));
    }
    for (const QString &attendu : attendus)
        QVERIFY2(vus.contains(attendu), qPrintable(attendu + QStringLiteral(" absent de: ") + vus.join(u'|')));
}

// The report prints every page: no page range, no selection, no page set.
void TestDialogues::impressionSansPlage()
{
    Banc banc;
    DefinirImprimante(nullptr);
    QStringList montres;
    SurModale surDialogue([&](QWidget *modale) {
        DeplierOptions(modale);
        // These object names cover the copy count and every range, selection and page-set control
        // that the print dialog might offer.
        for (const char *nom : {"copies", "gbPrintRange", "printRange", "pagesRadioButton", "printSelection",
                                "printCurrentPage", "pageSetCombo"}) {
            auto *controle = modale->findChild<QWidget *>(QLatin1String(nom));
            // A control that does not exist counts as not shown.
            if (controle && controle->isVisibleTo(modale))
                montres << QLatin1String(nom);
        }
        Fermer(modale);
    });
    QVERIFY(!Imprimante().DialogueImpression(nullptr));
    QVERIFY(surDialogue.Vue());
    // The comparison is exact, so any range, selection or page-set control left visible would add
    // a name and fail.
    QCOMPARE(montres, QStringList{QStringLiteral("copies")});
}

// Copies printed to a PDF file follow each other in one document: one page
// each for a day of one session.
void TestDialogues::copiesDansUnPdf_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
}

void TestDialogues::copiesDansUnPdf()
{
    QFETCH(int, copies);
    Banc banc;
    // The day file is written into the bench folder, and its path is passed to ImprimerBilan
    // below.
    const QString jour = QDir(banc.Dossier()).filePath(QStringLiteral("Bil-5-3-2004.txt"));
    Banc::EcrireFichier(jour, JourUneSession);
    const QString pdf = QDir(banc.Dossier()).filePath(QStringLiteral("bilan.pdf"));
    DefinirImprimante(nullptr);
    DefinirFichierPdf(pdf);
    const auto retour = qScopeGuard([] { DefinirFichierPdf(QString()); });

    // The callback sets the copy count and presses OK without Fermer, so the printing goes on to
    // the PDF file set above.
    SurModale surDialogue([&](QWidget *modale) {
        DeplierOptions(modale);
        modale->findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(copies);
        Confirmer(modale);
    });
    // The printing runs through Executer, as in the program. An error would show up as a box, so
    // the recorded boxes must stay empty.
    Executer([&] { ImprimerBilan(jour, nullptr); });
    QVERIFY(surDialogue.Vue());
    QVERIFY(banc.boites.montrees.isEmpty());

    // fromLatin1 maps each byte to one character, so the binary PDF can be searched as text.
    const QString octets = QString::fromLatin1(Banc::LireFichier(pdf));
    QVERIFY(octets.startsWith(QStringLiteral("%PDF")));
    // A single %%EOF means one document, not one per copy. '/Type /Page' followed by a character
    // other than 's' skips the '/Pages' tree node, so 3 copies must give exactly 3 page objects.
    QCOMPARE(octets.count(QStringLiteral("%%EOF")), qsizetype(1));
    QCOMPARE(octets.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), qsizetype(copies));
}

QTEST_MAIN(TestDialogues)
#include "TestDialogues.moc"
