#include "reseau/AffichagePoste.h"
#include "runtime/Erreur.h"

#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(LiaisonPoste::Lien)

namespace {

constexpr qint64 Debut = 1797500000000LL;

} // namespace

class TestAffichagePoste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Time and amount so far, by the profile's price; an outage stops the
    // time at its start.
    void session_data()
    {
        QTest::addColumn<int>("ecoule"); // seconds since the start
        QTest::addColumn<int>("profil");
        QTest::addColumn<int>("coupure"); // outage start in seconds after the session's, -1 none
        QTest::addColumn<QString>("temps");
        QTest::addColumn<QString>("montant");
        QTest::newRow("début") << 0 << 0 << -1 << "Temps : 0 h 0 mn"
                               << "Montant : 0.00 DA";
        QTest::newRow("25 mn au prix simple") << 25 * 60 + 59 << 0 << -1 << "Temps : 0 h 26 mn"
                                              << "Montant : 25.98 DA";
        QTest::newRow("1 h 12 abonné") << 72 * 60 << 1 << -1 << "Temps : 1 h 12 mn"
                                       << "Montant : 60.00 DA";
        QTest::newRow("privilégié") << 3600 << 2 << -1 << "Temps : 1 h 0 mn"
                                    << "Montant : 120.00 DA";
        QTest::newRow("coupure après 10 mn") << 3600 << 0 << 600 << "Temps : 0 h 10 mn"
                                             << "Montant : 10.00 DA";
        // A clock behind the counter's: no negative time.
        QTest::newRow("horloge en retard") << -30 << 0 << -1 << "Temps : 0 h 0 mn"
                                           << "Montant : 0.00 DA";
    }
    void session()
    {
        QFETCH(int, ecoule);
        QFETCH(int, profil);
        QFETCH(int, coupure);
        QFETCH(QString, temps);
        QFETCH(QString, montant);
        EtatAgent etat;
        etat.verrouille = false;
        etat.debut = Debut;
        etat.prix = {60, 50, 120};
        etat.profil = profil;
        etat.coupure = coupure < 0 ? 0 : Debut + coupure * 1000LL;
        const TextesSession textes = TextesSessionPoste(etat, Debut + ecoule * 1000LL);
        QCOMPARE(textes.temps, temps);
        QCOMPARE(textes.montant, montant);
        QCOMPARE(textes.coupure,
                 coupure < 0 ? QString() : QStringLiteral("Coupure de la connexion : le temps n'est pas compté."));
    }

    void lien_data()
    {
        QTest::addColumn<LiaisonPoste::Lien>("lien");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("relié") << LiaisonPoste::Lien::Connecte << QString();
        QTest::newRow("injoignable") << LiaisonPoste::Lien::Deconnecte
                                     << "Comptoir injoignable : nouvel essai en cours.";
        QTest::newRow("appariement") << LiaisonPoste::Lien::Appariement
                                     << "Code de liaison : 042 917\nLe comptoir doit afficher le même code.";
        QTest::newRow("autre certificat")
            << LiaisonPoste::Lien::CertificatRefuse
            << "Un autre ordinateur a répondu à la place du comptoir : ce poste l'ignore.\nPrévenez le responsable.";
    }
    void lien()
    {
        QFETCH(LiaisonPoste::Lien, lien);
        QFETCH(QString, attendu);
        QCOMPARE(TexteLienPoste(lien, QStringLiteral("042917")), attendu);
    }

    // The agent's line on its standard error.
    void ligneEtat_data()
    {
        QTest::addColumn<bool>("verrouille");
        QTest::addColumn<LiaisonPoste::Lien>("lien");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("verrouillé, relié")
            << true << LiaisonPoste::Lien::Connecte << "poste 7 : verrouillé, comptoir relié";
        QTest::newRow("déverrouillé, injoignable")
            << false << LiaisonPoste::Lien::Deconnecte << "poste 7 : déverrouillé, comptoir injoignable";
        QTest::newRow("appariement") << true << LiaisonPoste::Lien::Appariement
                                     << "poste 7 : verrouillé, liaison en attente du comptoir";
        QTest::newRow("autre certificat")
            << true << LiaisonPoste::Lien::CertificatRefuse << "poste 7 : verrouillé, autre certificat refusé";
    }
    void ligneEtat()
    {
        QFETCH(bool, verrouille);
        QFETCH(LiaisonPoste::Lien, lien);
        QFETCH(QString, attendu);
        QCOMPARE(LigneEtatPoste(7, verrouille, lien), attendu);
    }

    void titres()
    {
        QCOMPARE(TitreVerrou(7), QStringLiteral("Tavelis \u2014 poste 7"));
        QCOMPARE(TitreSession(18), QStringLiteral("Tavelis \u2014 poste 18 \u2014 session"));
    }

    // The command line; an empty `erreur` means accepted.
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("poste");
        QTest::addColumn<QString>("dossier");
        QTest::newRow("complet") << QStringList{"--comptoir", "comptoir:48000", "--poste", "3", "--dossier", "/d"}
                                 << QString() << "comptoir" << 48000 << 3 << "/d";
        QTest::newRow("avec =") << QStringList{"--poste=18", "--comptoir=10.0.0.1"} << QString() << "10.0.0.1" << 47800
                                << 18 << QString();
        QTest::newRow("sans poste") << QStringList{"--comptoir", "c"} << "l'option --poste manque" << QString() << 0
                                    << 0 << QString();
        QTest::newRow("sans comptoir") << QStringList{"--poste", "2"} << "l'option --comptoir manque" << QString() << 0
                                       << 0 << QString();
        QTest::newRow("poste 0") << QStringList{"--comptoir", "c", "--poste", "0"}
                                 << "numéro de poste invalide : « 0 » (de 1 à 99)" << QString() << 0 << 0 << QString();
        QTest::newRow("poste 03") << QStringList{"--comptoir", "c", "--poste", "03"}
                                  << "numéro de poste invalide : « 03 » (de 1 à 99)" << QString() << 0 << 0
                                  << QString();
        QTest::newRow("valeur manquante") << QStringList{"--comptoir", "c", "--poste"}
                                          << "l'option --poste attend une valeur" << QString() << 0 << 0 << QString();
        QTest::newRow("deux fois") << QStringList{"--comptoir", "c", "--comptoir", "d", "--poste", "1"}
                                   << "option donnée deux fois : --comptoir" << QString() << 0 << 0 << QString();
        QTest::newRow("inconnue") << QStringList{"--comptoir", "c", "--poste", "1", "-x"} << "option inconnue : « -x »"
                                  << QString() << 0 << 0 << QString();
        QTest::newRow("adresse invalide")
            << QStringList{"--comptoir", "c:0", "--poste", "1"}
            << "adresse du comptoir invalide : « c:0 » (HOTE ou HOTE:PORT)" << QString() << 0 << 0 << QString();
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, erreur);
        QFETCH(QString, hote);
        QFETCH(int, port);
        QFETCH(int, poste);
        QFETCH(QString, dossier);
        if (!erreur.isEmpty()) {
            try {
                LireOptionsPoste(arguments);
                QFAIL("accepted");
            } catch (const Erreur &e) {
                QCOMPARE(e.message(), erreur);
            }
            return;
        }
        const OptionsPoste options = LireOptionsPoste(arguments);
        QCOMPARE(options.action, OptionsPoste::Action::Lancer);
        QCOMPARE(options.hote, hote);
        QCOMPARE(int(options.port), port);
        QCOMPARE(options.poste, poste);
        QCOMPARE(options.dossier, dossier);
    }

    // Help and version stop the reading, whatever follows.
    void aideEtVersion()
    {
        QCOMPARE(LireOptionsPoste({"--help", "--nimporte"}).action, OptionsPoste::Action::Aide);
        QCOMPARE(LireOptionsPoste({"-h"}).action, OptionsPoste::Action::Aide);
        QCOMPARE(LireOptionsPoste({"--version"}).action, OptionsPoste::Action::Version);
        QVERIFY(AidePoste().startsWith("Usage : tavelis-poste --comptoir HOTE[:PORT] --poste N [--dossier DOSSIER]\n"));
    }
};

QTEST_GUILESS_MAIN(TestAffichagePoste)
#include "TestAffichagePoste.moc"
