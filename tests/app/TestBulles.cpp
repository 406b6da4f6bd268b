#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "tarifs/Prix.h"

#include <QAbstractButton>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// The posts at a glance: the tooltip of each post's picture on the main
// window, and the refusal to start a post during an outage.
class TestBulles : public QObject
{
    Q_OBJECT

private:
    // The tooltip the picture of post n shows when the pointer rests on it.
    static QString Survoler(int n)
    {
        QWidget *image = Banc::Controle(FenPrincipale, QStringLiteral("Image%1").arg(n + 1));
        QHelpEvent aide(QEvent::ToolTip, QPoint(10, 10), image->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(image, &aide);
        const QString texte = QToolTip::text();
        QToolTip::hideText();
        return texte;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { Pannes::Retirer(); }

    // Free, then busy with the time elapsed and the amount at the price of
    // the profile checked in the post's window; the tariff file is read once
    // per change, not per hover.
    void posteOccupe()
    {
        Banc banc;
        Banc::EcrireFichier(QStringLiteral("Prix"), Banc::Lignes({"60", "50", "120"}));
        int lectures = 0;
        Pannes::Definir([&](Pannes::Etape etape, const QString &nom) {
            if (etape == Pannes::Etape::Ouverture && nom.endsWith(QLatin1String("Prix")))
                ++lectures;
            return 0;
        });

        QCOMPARE(Survoler(7), QStringLiteral("Poste 7 : libre."));
        Banc::Heure(9, 5, 0);
        Banc::Poste(7, QStringLiteral("BoutReinit"));
        Banc::Heure(9, 30, 59);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Survoler(7),
                     QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Simple : 25.98 DA à ce jour."));
        QCOMPARE(lectures, 1);

        Banc::Controle<QAbstractButton>(Postes[7], QStringLiteral("RadioButton3"))->click();
        QCOMPARE(Survoler(7),
                 QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Privilégié : 51.97 DA à ce jour."));
        QCOMPARE(lectures, 1);

        // A new price list is read once, at the next hover.
        Banc::EcrireFichier(QStringLiteral("Prix"), Banc::Lignes({"60", "50", "1200"}));
        QCOMPARE(Survoler(7),
                 QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Privilégié : 519.67 DA à ce jour."));
        QCOMPARE(Survoler(7),
                 QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Privilégié : 519.67 DA à ce jour."));
        QCOMPARE(lectures, 2);
        // Showing changed nothing of the day.
        QCOMPARE(Etat().PrixPrivilegie, 0);
        QVERIFY(Etat().TextePrixPrivilegie.isEmpty());
        Postes[7]->hide();
    }

    // The tooltip reads the tariff file no further than the accounting does,
    // and shows what the accounting would make of it: a file of one endless
    // line (a sparse gibibyte here) costs one buffer, not the whole file.
    void prixLusCommeLaComptabilite_data()
    {
        QTest::addColumn<QByteArray>("debut"); // the file's first bytes
        QTest::addColumn<qint64>("taille");    // zeros after them up to this size
        QTest::addColumn<QString>("montant");
        QTest::addColumn<bool>("convertis"); // by the accounting
        const QString inconnu = QStringLiteral("montant inconnu (fichier des prix illisible).");
        const QString prix60 = QStringLiteral("25.98 DA à ce jour.");
        const qint64 gio = qint64(1) << 30;
        QTest::newRow("prix ordinaires") << Banc::Lignes({" 60", "50", "120"}) << qint64(0) << prix60 << true;
        QTest::newRow("un Gio sans fin de ligne") << QByteArray() << gio << inconnu << false;
        QTest::newRow("deuxième ligne d'un Gio") << QByteArray("60\r\n") << gio + 1 << inconnu << false;
        QTest::newRow("prix suivis d'un Gio") << Banc::Lignes({"60", "50", "120"}) << gio + 2 << prix60 << true;
        QTest::newRow("première ligne de 4098 espaces") << QByteArray(4098, ' ') + "60\r\n50\r\n120\r\n"
                                                        << qint64(0) << inconnu << false;
    }

    void prixLusCommeLaComptabilite()
    {
        QFETCH(QByteArray, debut);
        QFETCH(qint64, taille);
        QFETCH(QString, montant);
        QFETCH(bool, convertis);
        Banc banc;
        Banc::EcrireFichier(QStringLiteral("Prix"), debut);
        if (taille > 0) {
            QFile prix(QStringLiteral("Prix"));
            QVERIFY(prix.resize(taille));
        }
        Banc::Heure(9, 5, 0);
        Banc::Poste(7, QStringLiteral("BoutReinit"));
        Banc::Heure(9, 30, 59);
        int lectures = 0;
        Pannes::Definir([&](Pannes::Etape etape, const QString &nom) {
            if (etape == Pannes::Etape::Lecture && nom.endsWith(QLatin1String("Prix")))
                ++lectures;
            return 0;
        });

        QCOMPARE(Survoler(7), QStringLiteral("Poste 7 : occupé depuis 9 h 05 (25 mn).\nProfil Simple : ") + montant);
        // One 64 KiB buffer and the end of the file at most.
        QVERIFY2(lectures <= 2, qPrintable(QString::number(lectures)));

        // The accounting's own reading of the same file.
        ChargePrix();
        bool converti = true;
        try {
            ConvertitPrix();
        } catch (const ErreurConversion &) {
            converti = false;
        }
        QCOMPARE(converti, convertis);
        if (converti)
            QCOMPARE(Etat().PrixSimple, 60);
        Postes[7]->hide();
    }

    // During an outage every post's tooltip says so, and a refused start
    // gives the reason in a second sentence.
    void pendantUneCoupure()
    {
        Banc banc;
        Banc::Interruption(QStringLiteral("Button1"));
        for (int n : {1, 18})
            QCOMPARE(Survoler(n),
                     QStringLiteral("Poste %1 : libre.\nUne coupure de la connexion est en cours.").arg(n));
        Banc::Poste(3, QStringLiteral("BoutReinit"));
        QCOMPARE(banc.boites.Prendre(),
                 QStringList{QStringLiteral(" Le poste ne peut être fonctionnel puisqu'il y a une déconnexion, ou bien "
                                            "vous avez oublier de comptabiliser! Une coupure de la connexion est en "
                                            "cours.")});
        QVERIFY(!Etat().Sessions[3].Occupe);
        Banc::Interruption(QStringLiteral("Button2"));
        QCOMPARE(Survoler(3), QStringLiteral("Poste 3 : libre."));
        Postes[3]->hide();
        FenInter->hide();
    }
};

QTEST_MAIN(TestBulles)
#include "TestBulles.moc"
