// "&Comptabiliser" as one logic function, against the logic library alone:
// what a failing tariff file keeps, what a failing save keeps, and the day
// file saved before the journal.

#include "DossierDeTravail.h"
#include "bilan/BilanJour.h"
#include "postes/ComptabilisationPoste.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Journal.h"
#include "state/ModeleGrille.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

const QDate Jour(2004, 3, 5);

Instant A(int h, int m)
{
    return InstantDe(QDateTime(Jour, QTime(h, m)));
}

void EcrirePrix(const QByteArray &octets)
{
    QFile prix(QStringLiteral("Prix"));
    if (!prix.open(QIODevice::WriteOnly) || prix.write(octets) != octets.size())
        qFatal("Prix");
}

} // namespace

class TestComptabilisationPoste : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;
    std::unique_ptr<ModeleGrille> m_grille;
    std::unique_ptr<BilanJour> m_bilan;

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        ReinitialiserEtat();
        m_grille = std::make_unique<ModeleGrille>();
        m_grille->DefinirNbColonnes(6);
        m_grille->DefinirNbLignes(2);
        m_bilan = std::make_unique<BilanJour>(*m_grille);
        ActiverJournal(NomJournal());
    }
    void cleanup()
    {
        Pannes::Retirer();
        DesactiverJournal();
        m_bilan.reset();
        m_grille.reset();
        ReinitialiserEtat();
        m_dossier.reset();
    }

    // Post 3 from 9:00, with an outage of 10 minutes confirmed; the first
    // attempt at 9:30 under `premier`, a retry at 9:45 under Privilégié
    // (60, 90 and 120 DA an hour).
    void ordre_data()
    {
        QTest::addColumn<QByteArray>("prix"); // the tariff file at the first attempt
        QTest::addColumn<QString>("panne");   // a save that fails: "Bil-" or ""
        QTest::addColumn<QString>("erreur");  // raised, or carried for after the labels
        QTest::addColumn<bool>("occupe");     // after the first attempt
        QTest::addColumn<int>("lignes");      // rows of the day file
        QTest::addColumn<int>("attente");     // sessions the journal keeps for a save
        QTest::addColumn<QString>("retry");   // the retry's price text, "" when none

        const QByteArray bons = "60\r\n90\r\n120\r\n";
        QTest::newRow("compté et enregistré") << bons << ""
                                              << "" << false << 1 << 0 << "";
        QTest::newRow("prix absents: la fin retenue") << QByteArray() << ""
                                                      << "Fichier introuvable" << true << -1 << 0 << "40.00 DA";
        QTest::newRow("prix illisibles: la fin retenue, prix du nouveau profil")
            << QByteArray("abc\r\n") << ""
            << "'abc' n'est pas une valeur entière correcte" << true << -1 << 0 << "40.00 DA";
        QTest::newRow("sauvegarde refusée: compté, gardé au journal") << bons << "Bil-"
                                                                      << "Disque plein" << false << -1 << 1 << "";
    }
    void ordre()
    {
        QFETCH(QByteArray, prix);
        QFETCH(QString, panne);
        QFETCH(QString, erreur);
        QFETCH(bool, occupe);
        QFETCH(int, lignes);
        QFETCH(int, attente);
        QFETCH(QString, retry);
        if (!prix.isEmpty())
            EcrirePrix(prix);
        EtatJournee &etat = Etat();
        const Instant lancement = A(8, 0);
        etat.JourLancement = lancement.jour;
        etat.SecLancement = SecondesJour(lancement.h, lancement.m, lancement.s);
        etat.LancementUtc = lancement.utc;
        DemarrerSession(etat, 3, A(9, 0));
        etat.TempsInter[3] = 600;
        etat.InterSignalee[3] = true;
        // The replacements, in their order.
        QStringList remplaces;
        Pannes::Definir([&](Pannes::Etape etape, const QString &nom) {
            if (etape != Pannes::Etape::Renommage)
                return 0;
            if (!panne.isEmpty() && nom.startsWith(panne))
                return ENOSPC;
            remplaces << nom;
            return 0;
        });

        QString message;
        ComptabilisationPoste resultat;
        try {
            resultat = ComptabiliserPoste(etat, *m_bilan, 3, Profil::Simple, A(9, 30));
            if (resultat.EchecSauvegarde)
                std::rethrow_exception(resultat.EchecSauvegarde);
        } catch (const Erreur &e) {
            message = e.message();
        }
        QCOMPARE(message, erreur);
        QCOMPARE(etat.Sessions[3].Occupe, occupe);
        QCOMPARE(resultat.Compte.Faite, !occupe);
        const LectureJournal journal = LireJournal(NomJournal());
        QCOMPARE(journal.issue, LectureJournal::Lu);
        QCOMPARE(journal.contenu.Comptes.size(), attente);
        if (occupe) {
            // Nothing counted; the journal keeps the session with its end.
            QCOMPARE(etat.NbSessions, 0);
            QCOMPARE(journal.contenu.Postes.size(), 1);
            QVERIFY(journal.contenu.Postes[0].FinRetenue);
            QCOMPARE(journal.contenu.Postes[0].SecFinTentee, 9 * 3600 + 30 * 60);
            QCOMPARE(remplaces, QStringList{NomJournal()});
        } else {
            QCOMPARE(resultat.Compte.TexteDuree, QStringLiteral("20 mn"));
            QCOMPARE(resultat.Compte.TextePrix, QStringLiteral("20.00 DA"));
            QVERIFY(journal.contenu.Postes.isEmpty());
            // The day file first, then the journal.
            QCOMPARE(remplaces,
                     panne.isEmpty() ? (QStringList{QStringLiteral("Bil-5-3-2004.txt"), NomJournal()})
                                     : QStringList{NomJournal()});
            // A failed save keeps the outage mark, a save that went through
            // clears it.
            QCOMPARE(etat.InterSignalee[3], !panne.isEmpty());
        }
        if (lignes >= 0)
            QCOMPARE(LignesDuJour(), lignes);
        else
            QVERIFY(!QFile::exists(QStringLiteral("Bil-5-3-2004.txt")));

        if (retry.isEmpty())
            return;
        // Mended, retried later under another profile: billed to the first
        // attempt's end, at the price of the profile checked now.
        Pannes::Retirer();
        EcrirePrix("60\r\n90\r\n120\r\n");
        resultat = ComptabiliserPoste(etat, *m_bilan, 3, Profil::Privilegie, A(9, 45));
        QVERIFY(!resultat.EchecSauvegarde);
        QCOMPARE(resultat.Compte.TexteFin, QStringLiteral("9  h 30  mn 0  s"));
        QCOMPARE(resultat.Compte.TextePrix, retry);
        QCOMPARE(LignesDuJour(), 1);
    }

private:
    // Session rows of the day file, from its head.
    static int LignesDuJour()
    {
        LecteurTexte lecteur(QStringLiteral("Bil-5-3-2004.txt"));
        return lecteur.LireEntier() - 1;
    }
};

QTEST_GUILESS_MAIN(TestComptabilisationPoste)
#include "TestComptabilisationPoste.moc"
