// Receipts from the post window: what each mode does after an accounting,
// the PDF kept when no printer exists, a folder that cannot take it, and a
// receipt printed again by its number.

#include "Banc.h"
#include "SurModale.h"

#include "app/TFenPrincipale.h"
#include "bilan/Registre.h"
#include "postes/TPoste.h"
#include "recus/ImpressionRecus.h"
#include "recus/ImprimerTicket.h"
#include "runtime/Erreur.h"
#include "state/EtatJournee.h"
#include "tarifs/Reglages.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>

namespace {

// %1 is the receipt number and %2 the file name under "Reçus".
const QString SansImprimante = QStringLiteral("Aucune imprimante n'est installée : le reçu n° %1 est enregistré dans "
                                              "le fichier « Reçus/%2 ».");

// Saves the settings with the café name, the given mode and roll width, an empty fourth field and
// false.
void Regler(const QString &mode, const QString &largeur = QStringLiteral("80"))
{
    EnregistrerReglages({QStringLiteral("Cybercafé du Port"), mode, largeur, QString(), false});
}

// A session of post 3 of 30 minutes from `debut` minutes after 9:00,
// accounted with the post window.
void Session(int debut = 0)
{
    // Worked example: debut = 40 starts at 9:40 and ends at 9 + 70/60 = 10 h, 70 % 60 = 10 mn, so
    // 10:10. At 30 minutes the price checked is 30.00 DA.
    Banc::Heure(9 + debut / 60, debut % 60, 0);
    Banc::Poste(3, QStringLiteral("BoutReinit"));
    Banc::Heure(9 + (debut + 30) / 60, (debut + 30) % 60, 0);
    Banc::Poste(3, QStringLiteral("BoutCompt"));
    QCOMPARE(Banc::Texte(Postes[3], QStringLiteral("PrixCon")), QStringLiteral("30.00 DA"));
}

// File names in the receipts folder, sorted by name, so comparisons do not depend on creation
// order.
QStringList Recus()
{
    return QDir(DossierTickets()).entryList(QDir::Files, QDir::Name);
}

// A PDF is recognised only by its "%PDF-" header.
bool EstPdf(const QString &nom)
{
    return Banc::LireFichier(nom).startsWith("%PDF-");
}

} // namespace

class TestImpressionRecus : public QObject
{
    Q_OBJECT

    std::unique_ptr<Banc> m_banc;

private Q_SLOTS:
    // The test is skipped when a printer exists, because the receipts would then not be saved as
    // PDF. Otherwise each test gets a fresh bench, the three-line price file and an open register;
    // an empty message from OuvrirRegistre means it opened.
    void init()
    {
        // Offscreen, with no print system: the receipts go to PDF.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("une imprimante est installée ici : les reçus ne seraient pas enregistrés en PDF");
        m_banc = std::make_unique<Banc>();
        Banc::EcrireFichier(QStringLiteral("Prix"), "60\r\n90\r\n120\r\n");
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
    }
    // The register is closed before the bench is destroyed.
    void cleanup()
    {
        FermerRegistre();
        m_banc.reset();
    }

    // "jamais": no box, no file, as without settings; "demander": the
    // question, then the receipt or nothing; "toujours": printed at once.
    void modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("reponse");
        QTest::addColumn<QStringList>("boites");
        QTest::addColumn<QStringList>("fichiers");
        const QString question = QStringLiteral("Imprimer le reçu ?");
        const QString enregistre = SansImprimante.arg(1).arg(QStringLiteral("Reçu-1.pdf"));
        QTest::newRow("jamais") << "jamais" << true << QStringList{} << QStringList{};
        QTest::newRow("demander, non") << "demander" << false << QStringList{question} << QStringList{};
        QTest::newRow("demander, oui") << "demander" << true << QStringList{question, enregistre}
                                       << QStringList{"Reçu-1.pdf"};
        QTest::newRow("toujours") << "toujours" << true << QStringList{enregistre} << QStringList{"Reçu-1.pdf"};
    }
    void modes()
    {
        QFETCH(QString, mode);
        QFETCH(bool, reponse);
        QFETCH(QStringList, boites);
        QFETCH(QStringList, fichiers);
        Regler(mode);
        // The answer is queued before the session, since the question appears during accounting.
        m_banc->boites.reponses << reponse;
        Session();
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Banc::Texte(Postes[3], QStringLiteral("PrixCon")), QStringLiteral("30.00 DA"));
        // The shown boxes are copied before Prendre, so the kind and title checks below do not
        // depend on what Prendre does to the list.
        const QList<BoitesTest::Boite> montrees = m_banc->boites.montrees;
        QCOMPARE(m_banc->boites.Prendre(), boites);
        if (!boites.isEmpty() && mode == QLatin1String("demander")) {
            QCOMPARE(montrees[0].genre, GenreBoite::OuiNon);
            QCOMPARE(montrees[0].titre, QStringLiteral("Reçu"));
        }
        // The receipts folder must exist only when a file is expected, so "jamais" and "demander,
        // non" must not create it.
        QCOMPARE(QFileInfo::exists(DossierTickets()), !fichiers.isEmpty());
        QCOMPARE(Recus(), fichiers);
        for (const QString &fichier : fichiers)
            QVERIFY(EstPdf(DossierTickets() + u'/' + fichier));
    }

    // The next receipts follow; an earlier file of the same name is kept.
    void jamaisRemplace()
    {
        // The 58-mm roll is used here; the folder is created ahead so that an unrelated Reçu-2.pdf
        // can sit in it.
        Regler(QStringLiteral("toujours"), QStringLiteral("58"));
        QVERIFY(QDir().mkdir(DossierTickets()));
        Banc::EcrireFichier(QStringLiteral("Reçus/Reçu-2.pdf"), "ancien");
        Session(0);
        // The sessions run 9:00 to 9:30 and 9:40 to 10:10, giving receipts 1 and 2.
        Session(40);
        QCOMPARE(m_banc->boites.Prendre(),
                 QStringList({SansImprimante.arg(1).arg(QStringLiteral("Reçu-1.pdf")),
                              SansImprimante.arg(2).arg(QStringLiteral("Reçu-2-1.pdf"))}));
        // Reçu-2-1.pdf sorts before Reçu-2.pdf because '-' comes before '.' in the name order.
        QCOMPARE(Recus(), QStringList({"Reçu-1.pdf", "Reçu-2-1.pdf", "Reçu-2.pdf"}));
        QCOMPARE(Banc::LireFichier(QStringLiteral("Reçus/Reçu-2.pdf")), QByteArray("ancien"));
        // The pictures of the guide, when asked for.
        const QString garder = qEnvironmentVariable("TAVELIS_GARDER_RECUS");
        // With TAVELIS_GARDER_RECUS set, the 58-mm receipt is copied into that folder.
        if (!garder.isEmpty())
            QFile::copy(QStringLiteral("Reçus/Reçu-1.pdf"), garder + QStringLiteral("/recu-58.pdf"));
    }

    // "Reçus" that cannot hold the file: the operator is told, the session
    // stays accounted.
    void dossierImpossible()
    {
        Regler(QStringLiteral("toujours"));
        // A plain file takes the folder's name, so the receipt cannot be written there; its
        // content is checked unchanged afterwards.
        Banc::EcrireFichier(DossierTickets(), "un fichier");
        Session();
        QCOMPARE(Etat().NbSessions, 1);
        QCOMPARE(Banc::Texte(Postes[3], QStringLiteral("PrixCon")), QStringLiteral("30.00 DA"));
        QCOMPARE(m_banc->boites.montrees.size(), 1);
        QCOMPARE(m_banc->boites.montrees[0].genre, GenreBoite::Avertissement);
        QCOMPARE(m_banc->boites.Prendre(),
                 QStringList{"Le reçu n° 1 n'a pu être ni imprimé ni enregistré : « Reçus » n'est pas un dossier."});
        QCOMPARE(Banc::LireFichier(DossierTickets()), QByteArray("un fichier"));
    }

    // A receipt printed again by its number, marked as a duplicata; an
    // unknown number or a text that is not one is refused.
    void reimpression_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QStringList>("boites");
        QTest::addColumn<QStringList>("fichiers");
        QTest::newRow("reçu 2")
            << "2"
            << QStringList{"Aucune imprimante n'est installée : le duplicata du reçu n° 2 est enregistré dans le "
                           "fichier « Reçus/Reçu-2-duplicata.pdf »."}
            << QStringList{"Reçu-2-duplicata.pdf"};
        QTest::newRow("inconnu") << " 3 " << QStringList{"Aucun reçu ne porte le n° 3."} << QStringList{};
        QTest::newRow("zéro") << "0" << QStringList{"Aucun reçu ne porte le n° 0."} << QStringList{};
        QTest::newRow("pas un nombre") << "abc" << QStringList{"'abc' n'est pas une valeur entière correcte."}
                                       << QStringList{};
        QTest::newRow("annulé") << "" << QStringList{} << QStringList{};
    }
    void reimpression()
    {
        QFETCH(QString, saisie);
        QFETCH(QStringList, boites);
        QFETCH(QStringList, fichiers);
        // In "jamais" mode the two sessions give receipts 1 and 2 without writing any file, so
        // only a reprint can create one.
        Regler(QStringLiteral("jamais"), QStringLiteral("80"));
        Session(0);
        Session(40);
        QVERIFY(!QFileInfo::exists(DossierTickets()));
        // The callback runs on the modal dialog once it is shown: it fills the number, then
        // presses Cancel for an empty entry or OK otherwise.
        SurModale surDialogue([&](QWidget *dialogue) {
            QCOMPARE(dialogue->windowTitle(), QStringLiteral("Réimprimer un reçu"));
            Banc::Controle<QLineEdit>(dialogue, QStringLiteral("EditNumeroRecu"))->setText(saisie);
            // A look at the dialog as drawn, when asked for (under a real display).
            const QString garder = qEnvironmentVariable("TAVELIS_GARDER_RECUS");
            if (!garder.isEmpty() && saisie == QLatin1String("2"))
                QProcess::execute(
                    QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"), garder + QStringLiteral("/reimpression.png")});
            QTest::mouseClick(Banc::Controle<QWidget>(dialogue,
                                                      saisie.isEmpty() ? QStringLiteral("BitBtnAnnuler")
                                                                       : QStringLiteral("BitBtnOk")),
                              Qt::LeftButton);
        });
        // A refusal thrown as Erreur is passed to RapportErreur, so its text can be compared with
        // the boxes below.
        try {
            DemanderReimpressionRecu(FenPrincipale);
        } catch (const Erreur &erreur) {
            RapportErreur(erreur.message());
        }
        // This fails if the dialog never appeared, in which case the checks inside the callback
        // would not have run.
        QVERIFY(surDialogue.Vue());
        QCOMPARE(m_banc->boites.Prendre(), boites);
        QCOMPARE(Recus(), fichiers);
        for (const QString &fichier : fichiers)
            QVERIFY(EstPdf(DossierTickets() + u'/' + fichier));
        const QString garder = qEnvironmentVariable("TAVELIS_GARDER_RECUS");
        if (!garder.isEmpty() && !fichiers.isEmpty())
            QFile::copy(DossierTickets() + u'/' + fichiers[0], garder + QStringLiteral("/recu-80.pdf"));
    }
};

QTEST_MAIN(TestImpressionRecus)
#include "TestImpressionRecus.moc"
