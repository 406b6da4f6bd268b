#include "Banc.h"
#include "app/TFenPrincipale.h"
#include "postes/LiaisonComptoir.h"
#include "postes/TFenTableau.h"
#include "postes/TPoste.h"
#include "reseau/AffichagePoste.h"
#include "reseau/LiaisonPoste.h"
#include "reseau/ServeurPostes.h"
#include "toolkit/Boites.h"

#include <QFileInfo>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>
#include <utility>

namespace {

// A port free on loopback a moment ago.
quint16 PortLibre()
{
    QTcpServer essai;
    essai.listen(QHostAddress::LocalHost, 0);
    return essai.serverPort();
}

QString Situation()
{
    return Banc::Texte(FenTableau, QStringLiteral("Situation"));
}

} // namespace

// The counter as the agents meet it: the operator's answer to a pairing, a
// session that unlocks the post and an accounting that locks it again, the
// board's link states; loopback only.
class TestLiaisonComptoir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apparierPuisPiloter()
    {
        Banc banc;
        Banc::EcrireFichier("Prix", "60\r\n90\r\n120\r\n");
        const quint16 port = PortLibre();
        LiaisonComptoir liaison(port, QHostAddress::LocalHost);
        DefinirLiaisonComptoir(&liaison);
        liaison.Demarrer();
        QCOMPARE(Situation(), QStringLiteral("Les postes se relient au port %1 de ce comptoir.").arg(port));
        // Readable by its owner alone (the test runs as that owner).
        QCOMPARE(QFile::permissions(QStringLiteral("comptoir-cle.pem")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

        QTemporaryDir dossierAgent;
        std::optional<LiaisonPoste> agent;
        agent.emplace(QStringLiteral("127.0.0.1"), port, 3, dossierAgent.path());
        QString codeAgent;
        connect(&*agent, &LiaisonPoste::lienChange, this, [&] {
            if (!agent->Code().isEmpty())
                codeAgent = agent->Code();
        });
        banc.boites.reponses << true; // "Relier"
        agent->Demarrer();
        QTRY_VERIFY_WITH_TIMEOUT(agent->EtatLien() == LiaisonPoste::Lien::Connecte, 10000);
        QCOMPARE(banc.boites.montrees.size(), 1);
        const auto boite = banc.boites.montrees.takeFirst();
        QCOMPARE(boite.genre, GenreBoite::Appariement);
        QCOMPARE(boite.titre, TitreApplication()); // "Tavelis" for the program itself
        QVERIFY(boite.texte.contains(QStringLiteral("Le poste 3 demande")));
        QVERIFY(!codeAgent.isEmpty());
        QVERIFY2(boite.texte.contains(QStringLiteral("Code affiché sur le poste : ") + CodeLisible(codeAgent) + '\n'),
                 qPrintable(boite.texte + " / " + codeAgent));
        QTRY_COMPARE(FenTableau->Liaison(3), EtatLiaison::Relie);
        QVERIFY(agent->Etat().verrouille);

        // The counter's session unlocks the post, with its start and prices.
        Banc::Heure(9, 0, 0);
        Banc::Poste(3, QStringLiteral("RadioButton3"));
        Banc::Poste(3, QStringLiteral("BoutReinit"));
        QTRY_VERIFY_WITH_TIMEOUT(!agent->Etat().verrouille, 3000);
        QCOMPARE(agent->Etat().prix, (std::array<std::int32_t, 3>{60, 90, 120}));
        QCOMPARE(agent->Etat().profil, 2);
        QCOMPARE(agent->Etat().debut, Etat().Sessions[3].DebutUtc * 1000);

        // An outage reaches it, then its end.
        Banc::Interruption(QStringLiteral("Button1"));
        QTRY_VERIFY_WITH_TIMEOUT(agent->Etat().coupure != 0, 3000);
        Banc::Interruption(QStringLiteral("Button2"));
        QTRY_COMPARE_WITH_TIMEOUT(agent->Etat().coupure, qint64(0), 3000);
        Banc::Interruption(QStringLiteral("BitBtn1"));

        Banc::Heure(9, 30, 0);
        Banc::Poste(3, QStringLiteral("BoutCompt"));
        QTRY_VERIFY_WITH_TIMEOUT(agent->Etat().verrouille, 3000);

        // The agent gone while its post is busy: flagged within five seconds.
        Banc::Poste(3, QStringLiteral("BoutReinit"));
        QTRY_VERIFY_WITH_TIMEOUT(!agent->Etat().verrouille, 3000);
        agent.reset();
        QTRY_COMPARE_WITH_TIMEOUT(FenTableau->Liaison(3), EtatLiaison::Injoignable, 5000);
        QVERIFY(FenPrincipale->BullePoste(3).endsWith(QStringLiteral("\nLe poste ne répond plus au comptoir.")));
        Banc::Heure(9, 45, 0);
        Banc::Poste(3, QStringLiteral("BoutCompt"));
        Postes[3]->hide();
        DefinirLiaisonComptoir(nullptr);
    }

    // The question stays open while the operator walks to the post: the
    // event loop runs under it, the post that asked may leave meanwhile and
    // another may ask. Nothing of that reaches a socket being read.
    void questionOuverte()
    {
        Banc banc;
        const quint16 port = PortLibre();
        LiaisonComptoir liaison(port, QHostAddress::LocalHost);
        liaison.Demarrer();
        QTemporaryDir dossier4, dossier5;
        std::optional<LiaisonPoste> agent4;
        std::optional<LiaisonPoste> agent5;
        agent4.emplace(QStringLiteral("127.0.0.1"), port, 4, dossier4.path());

        // A box that is open for five seconds, as the operator takes them.
        struct BoiteLente : IBoites
        {
            std::function<void()> pendant;
            QStringList textes;
            bool Montrer(GenreBoite, QWidget *, const QString &, const QString &texte) override
            {
                textes << texte;
                if (pendant)
                    std::exchange(pendant, nullptr)();
                QTest::qWait(5000);
                return true;
            }
        } boite;
        boite.pendant = [&] {
            QTest::qWait(300);
            agent4.reset();
            agent5.emplace(QStringLiteral("127.0.0.1"), port, 5, dossier5.path());
            agent5->Demarrer();
        };
        DefinirBoites(&boite);
        agent4->Demarrer();
        QTRY_VERIFY_WITH_TIMEOUT(!boite.textes.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(boite.pendant == nullptr && boite.textes.size() >= 1, 5000);
        // The first question answered: post 4 is gone, nothing is paired for
        // it; post 5 was sent away while it was open, and asks again.
        QTRY_VERIFY_WITH_TIMEOUT(boite.textes.size() >= 2, 15000);
        QVERIFY(boite.textes.first().contains(QStringLiteral("Le poste 4 demande")));
        QVERIFY(boite.textes.last().contains(QStringLiteral("Le poste 5 demande")));
        QTRY_VERIFY_WITH_TIMEOUT(agent5->Apparie(), 10000);
        QCOMPARE(FenTableau->Liaison(4), EtatLiaison::NonRelie);
        DefinirBoites(&banc.boites);
    }

    // "Refuser" pairs nothing: the agent stays locked and unpaired.
    void refuser()
    {
        Banc banc;
        const quint16 port = PortLibre();
        LiaisonComptoir liaison(port, QHostAddress::LocalHost);
        liaison.Demarrer();
        QTemporaryDir dossierAgent;
        LiaisonPoste agent(QStringLiteral("127.0.0.1"), port, 5, dossierAgent.path());
        banc.boites.reponses << false;
        agent.Demarrer();
        QTRY_VERIFY_WITH_TIMEOUT(!banc.boites.montrees.isEmpty(), 10000);
        QCOMPARE(banc.boites.montrees.takeFirst().genre, GenreBoite::Appariement);
        QTest::qWait(300);
        QVERIFY(!agent.Apparie());
        QCOMPARE(FenTableau->Liaison(5), EtatLiaison::NonRelie);
        // It asks again later; the test ends before an answer is needed.
        banc.boites.montrees.clear();
        banc.boites.reponses.clear();
    }

    // Port 0, or a port already taken: said on the board, never in a box.
    void sansEcoute()
    {
        Banc banc;
        {
            LiaisonComptoir liaison(0, QHostAddress::LocalHost);
            liaison.Demarrer();
            QCOMPARE(Situation(), QStringLiteral("Liaison des postes désactivée (port 0)."));
            QVERIFY(!QFileInfo::exists(QStringLiteral("comptoir-cle.pem")));
        }
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        LiaisonComptoir liaison(occupant.serverPort(), QHostAddress::LocalHost);
        liaison.Demarrer();
        QVERIFY2(Situation().startsWith(QStringLiteral("Les postes ne peuvent pas se relier : le port %1 est refusé")
                                            .arg(occupant.serverPort())),
                 qPrintable(Situation()));
        QVERIFY(banc.boites.montrees.isEmpty());
    }
};

QTEST_MAIN(TestLiaisonComptoir)
#include "TestLiaisonComptoir.moc"
