// Subscribers who pay in advance, against the logic library alone: the code
// looked up, the debit's arithmetic, the debit recorded with the session in
// the ledger and applied to the subscriber table, and a kill at each step.

#include "DossierDeTravail.h"
#include "abonnes/DebitAbonne.h"
#include "abonnes/TableAbonnes.h"
#include "bilan/BilanJour.h"
#include "bilan/Registre.h"
#include "postes/ComptabilisationPoste.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Journal.h"
#include "state/ModeleGrille.h"
#include "tarifs/Prix.h"
#include "tarifs/Reglages.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTime>

#include <memory>

namespace {

// A fixed day, so every instant, the day files and the catch-up range from the day before to this
// day are the same on each run.
const QDate Jour(2004, 3, 5);

// An `Instant` at h:m on that day; tests use it whole or only its utc part.
Instant A(int h, int m)
{
    return InstantDe(QDateTime(Jour, QTime(h, m)));
}

// Time fields hold a `QTime` inside a `QVariant`, so this builds the same shape.
QVariant H(int h, int m, int s = 0)
{
    return QTime(h, m, s);
}

// A null `QVariant`, which stands for an empty field in a record or balance.
QVariant Vide()
{
    return {};
}

// A full record: code at 0, name at 1, and at 2 the text the warnings print after the name
// ("Benali Ali"). Then a time of 10:00 at 3, 1000.0 at 4, and the four balance fields at 5 to 8.
ValeursAbonne Abonne(int code, const QString &nom, const SoldeAbonne &solde)
{
    ValeursAbonne v;
    v[0] = code;
    v[1] = nom;
    v[2] = QStringLiteral("Ali");
    v[3] = H(10, 0);
    v[4] = 1000.0;
    v[5] = solde.TempsConsomme;
    v[6] = solde.SommeConsommee;
    v[7] = solde.TempsRestant;
    v[8] = solde.SommeRestante;
    return v;
}

// Flattens a balance into four space-separated tokens so one string comparison checks all of it.
// Null gives '-', a time gives H:mm:ss, a double gives two decimals, and anything else is wrapped
// in «». For example, {H(1,0), 100.0, null, null} gives "1:00:00 100.00 - -".
QString Texte(const SoldeAbonne &s)
{
    const auto t = [](const QVariant &v) {
        if (v.isNull())
            return QStringLiteral("-");
        if (v.metaType() == QMetaType::fromType<QTime>())
            return v.toTime().toString(QStringLiteral("H:mm:ss"));
        if (v.metaType() == QMetaType::fromType<double>())
            return QString::number(v.toDouble(), 'f', 2);
        return QStringLiteral("«%1»").arg(v.toString());
    };
    return QStringList{t(s.TempsConsomme), t(s.SommeConsommee), t(s.TempsRestant), t(s.SommeRestante)}.join(u' ');
}

// Writes the settings with only the last field varying: the switch that turns subscriber debits on
// or off.
void Reglage(bool debiter)
{
    EnregistrerReglages(
        {QStringLiteral("Cybercafé"), QStringLiteral("jamais"), QStringLiteral("80"), QString(), debiter});
}

// One value of the ledger.
QVariant Valeur(const QString &sql)
{
    // The query runs on the ledger's own named connection, not on the default connection.
    QSqlQuery requete(QSqlDatabase::database(NomConnexionRegistre()));
    // A failed query, or one with no row, gives the marker text, so a missing table compares
    // unequal instead of stopping the test.
    if (!requete.exec(sql) || !requete.next())
        return QStringLiteral("<aucune>");
    return requete.value(0);
}

} // namespace

// Lets `SoldeAbonne` be a `QTest` data column, as in calcul_data.
Q_DECLARE_METATYPE(SoldeAbonne)

class TestDebitAbonne : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;
    std::unique_ptr<ModeleGrille> m_grille;
    // Built from `*m_grille`; cleanup resets it before the grid it was built from.
    std::unique_ptr<BilanJour> m_bilan;
    std::unique_ptr<TableAbonnes> m_table;

    // Records a launch at 08:00 on the fixed day in the shared state. Then it builds a 2-row,
    // 6-column grid and the day balance over it.
    void Lancer()
    {
        const Instant lancement = A(8, 0);
        Etat().JourLancement = lancement.jour;
        Etat().SecLancement = SecondesJour(lancement.h, lancement.m, lancement.s);
        Etat().LancementUtc = lancement.utc;
        m_grille = std::make_unique<ModeleGrille>();
        m_grille->DefinirNbColonnes(6);
        m_grille->DefinirNbLignes(2);
        m_bilan = std::make_unique<BilanJour>(*m_grille);
    }

    // The subscriber's four fields as the table holds them now.
    SoldeAbonne Solde(qint64 rowid) const
    {
        for (const EnregistrementAbonne &e : m_table->Lire())
            if (e.rowid == rowid)
                return {e.valeurs[5], e.valeurs[6], e.valeurs[7], e.valeurs[8]};
        return {QStringLiteral("<absent>"), {}, {}, {}};
    }

    // A start after a kill: the ledger opened again and given the sessions
    // of the day files it lacks, then the debits settled.
    QStringList Redemarrer()
    {
        // The order matters: the ledger is closed and reopened, sessions present only in day files
        // are caught up, and only then are debits settled. This lets a session the ledger never
        // saw still be debited.
        FermerRegistre();
        const QStringList ouverture = OuvrirRegistre(NomRegistre());
        // An opening error ends the restart at once and is returned in place of the settling
        // warnings.
        if (!ouverture.isEmpty())
            return ouverture;
        RattraperRegistre(Jour.addDays(-1), Jour);
        return ReglerDebitsDemarrage();
    }

private Q_SLOTS:
    void init()
    {
        // A new `DossierDeTravail` is created before any file is written, so the price file and
        // ledger of one test never reach the next.
        m_dossier = std::make_unique<DossierDeTravail>();
        QLocale::setDefault(QLocale::c());
        ReinitialiserEtat();
        ReinitialiserReglages();
        Lancer();
        QFile prix(QStringLiteral("Prix"));
        QVERIFY(prix.open(QIODevice::WriteOnly));
        // The three-line price file that the price loading reads; `repriseApresArret` calls
        // `ChargePrix` directly.
        prix.write("60\r\n90\r\n120\r\n");
        prix.close();
        ActiverJournal(NomJournal());
        m_table = std::make_unique<TableAbonnes>();
        // Installed after the table exists.
        InstallerDebitAbonnes();
    }
    void cleanup()
    {
        // Cleanup undoes init step by step and resets the shared state and settings before the
        // working folder goes.
        Pannes::Retirer();
        FermerRegistre();
        RelireCodesRetenus();
        DefinirSuiteSeance(nullptr);
        DesactiverJournal();
        m_table.reset();
        m_bilan.reset();
        m_grille.reset();
        ReinitialiserEtat();
        ReinitialiserReglages();
        m_dossier.reset();
    }

    // rang is the index, among the records added in `recherche`, whose rowid must be found. -1
    // means no match and a non-empty message, which is compared only when the row gives one.
    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("issue");
        QTest::addColumn<int>("rang");
        QTest::addColumn<QString>("message");

        QTest::newRow("connu") << "12" << int(IssueRecherche::Trouve) << 0 << "";
        // The search trims blanks around the code, although field input refuses "12 " for a code.
        QTest::newRow("connu, espaces autour") << " 12 " << int(IssueRecherche::Trouve) << 0 << "";
        QTest::newRow("négatif connu") << "-5" << int(IssueRecherche::Trouve) << 3 << "";
        QTest::newRow("inconnu")
            << "7" << int(IssueRecherche::Inconnu) << -1
            << "Aucun abonné n'a le code 7. Vérifiez le code tapé ; aucun code n'est retenu pour le poste.";
        // The two records that share code 3 are reported by their count, and neither is chosen.
        QTest::newRow("en double") << "3" << int(IssueRecherche::EnDouble) << -1
                                   << "2 abonnés ont le code 3 : donnez à chacun un code différent dans la liste des "
                                      "abonnés, puis tapez-le de nouveau. Aucun code n'est retenu pour le poste.";
        QTest::newRow("un mot") << "Benali" << int(IssueRecherche::PasUnCode) << -1
                                << "« Benali » n'est pas un code d'abonné : tapez un nombre entier de -32768 à 32767. "
                                   "Aucun code n'est retenu pour le poste.";
        QTest::newRow("vide") << "" << int(IssueRecherche::PasUnCode) << -1
                              << "«  » n'est pas un code d'abonné : tapez un nombre entier de -32768 à 32767. Aucun "
                                 "code n'est retenu pour le poste.";
        // A decimal or an out-of-range number is not a code; only the outcome is checked.
        QTest::newRow("décimal") << "1.5" << int(IssueRecherche::PasUnCode) << -1 << "";
        QTest::newRow("hors du champ") << "40000" << int(IssueRecherche::PasUnCode) << -1 << "";
    }
    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(int, issue);
        QFETCH(int, rang);
        QFETCH(QString, message);
        const SoldeAbonne vide;
        QList<EnregistrementAbonne> abonnes;
        // Index 0 holds code 12, indexes 1 and 2 share code 3, and index 3 holds -5. The names
        // Nom0 to Nom3 come from the list size.
        for (const int code : {12, 3, 3, -5}) {
            abonnes << m_table->Ajouter(Abonne(code, QStringLiteral("Nom%1").arg(abonnes.size()), vide));
        }
        // A record without a code is nobody's.
        ValeursAbonne sansCode = Abonne(0, QStringLiteral("Sans"), vide);
        // A record with no code must never match, even for a search that finds nothing else.
        sansCode[0] = QVariant();
        abonnes << m_table->Ajouter(sansCode);

        const RechercheAbonne r = ChercherAbonne(m_table->Lire(), texte);
        QCOMPARE(int(r.Issue), issue);
        if (rang >= 0) {
            QCOMPARE(r.Rowid, abonnes[rang].rowid);
            QVERIFY(r.Message.isEmpty());
        } else {
            QVERIFY(!r.Message.isEmpty());
            if (!message.isEmpty())
                QCOMPARE(r.Message, message);
        }
    }

    void calcul_data()
    {
        QTest::addColumn<SoldeAbonne>("avant");
        QTest::addColumn<double>("montant");
        QTest::addColumn<int>("secondes");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<bool>("consommeBorne");
        QTest::addColumn<bool>("restantBorne");

        // 30 minutes for 45.0: consumed time goes 1:00 to 1:30 and the consumed sum 100 to 145,
        // while remaining time goes 5:00 to 4:30 and the remaining sum 400 to 355.
        QTest::newRow("tout rempli") << SoldeAbonne{H(1, 0), 100.0, H(5, 0), 400.0} << 45.0 << 1800
                                     << "1:30:00 145.00 4:30:00 355.00" << false << false;
        // Empty remaining fields stay empty; only the consumed side grows.
        QTest::newRow("sans restant") << SoldeAbonne{H(1, 0), 100.0, Vide(), Vide()} << 45.0 << 1800
                                      << "1:30:00 145.00 - -" << false << false;
        // An empty record counts from zero: 500 s gives 0:08:20, and the sum gives 12.50.
        QTest::newRow("fiche vide") << SoldeAbonne{} << 12.5 << 500 << "0:08:20 12.50 - -" << false << false;
        // The remaining sum may go below zero (10 - 45 = -35) without raising either flag.
        QTest::newRow("somme sous zéro") << SoldeAbonne{H(0, 0), 0.0, H(2, 0), 10.0} << 45.0 << 1800
                                         << "0:30:00 45.00 1:30:00 -35.00" << false << false;
        // Remaining time 0:10 minus 0:30 stops at 0:00:00 and sets `RestantBorne`.
        QTest::newRow("temps restant épuisé") << SoldeAbonne{H(0, 0), 0.0, H(0, 10), 100.0} << 45.0 << 1800
                                              << "0:30:00 45.00 0:00:00 55.00" << false << true;
        // 23:50 plus 0:30 would pass midnight, so consumed time stops at 23:59:59 and sets
        // `ConsommeBorne`.
        QTest::newRow("temps consommé à sa borne")
            << SoldeAbonne{H(23, 50), 0.0, Vide(), Vide()} << 45.0 << 1800 << "23:59:59 45.00 - -" << true << false;
        // 23:30 plus 1799 s lands exactly on 23:59:59 with no flag, and remaining 0:30 minus 1799
        // s leaves 0:00:01.
        QTest::newRow("juste à la borne") << SoldeAbonne{H(23, 30), 0.0, H(0, 30), Vide()} << 45.0 << 1799
                                          << "23:59:59 45.00 0:00:01 -" << false << false;
        // Unreadable text fields are left as they were while the sums still move: 5 + 45 = 50 and
        // 50 - 45 = 5.
        QTest::newRow("valeur illisible laissée") << SoldeAbonne{QStringLiteral("2 h"), 5.0, QStringLiteral("x"), 50.0}
                                                  << 45.0 << 1800 << "«2 h» 50.00 «x» 5.00" << false << false;
    }
    void calcul()
    {
        QFETCH(SoldeAbonne, avant);
        QFETCH(double, montant);
        QFETCH(int, secondes);
        QFETCH(QString, apres);
        QFETCH(bool, consommeBorne);
        QFETCH(bool, restantBorne);
        const CalculDebit calcul = CalculerDebit(avant, montant, secondes);
        QCOMPARE(Texte(calcul.Apres), apres);
        QCOMPARE(calcul.ConsommeBorne, consommeBorne);
        QCOMPARE(calcul.RestantBorne, restantBorne);
    }

    // The code kept for a post survives a restart; an unknown code keeps
    // nothing; the setting off shows none.
    void codeRetenu()
    {
        Reglage(true);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        m_table->Ajouter(Abonne(12, QStringLiteral("Benali"), {}));
        // An unknown code leaves the post with no kept code.
        QCOMPARE(int(ChoisirAbonne(4, QStringLiteral("99"), A(9, 0).utc).Issue), int(IssueRecherche::Inconnu));
        QCOMPARE(CodeRetenu(4), std::nullopt);
        QCOMPARE(int(ChoisirAbonne(4, QStringLiteral("12"), A(9, 0).utc).Issue), int(IssueRecherche::Trouve));
        QCOMPARE(CodeRetenu(4), std::optional<int>(12));
        // Codes are kept per post; post 5 never had one.
        QCOMPARE(CodeRetenu(5), std::nullopt);
        QVERIFY(Redemarrer().isEmpty());
        QCOMPARE(CodeRetenu(4), std::optional<int>(12));
        // With the setting off, the kept code is no longer reported.
        Reglage(false);
        QCOMPARE(CodeRetenu(4), std::nullopt);
    }

    // The accounting of an "Abonné" session with a kept code debits the
    // subscriber with it, once; without a code, or under another profile,
    // the session is not debited; the setting off changes nothing at all.
    void comptabilisation_data()
    {
        QTest::addColumn<bool>("reglage");
        QTest::addColumn<bool>("code");
        QTest::addColumn<int>("profil");
        QTest::addColumn<QString>("fiche");
        QTest::addColumn<QString>("messages");

        const QString avant = QStringLiteral("1:00:00 100.00 2:00:00 20.00");
        // A session from 10:00 to 10:30 costs 45.00. The remaining sum 20 - 45 = -25, and the
        // warning reports that debt.
        QTest::newRow("débitée") << true << true << int(Profil::Abonne) << "1:30:00 145.00 1:30:00 -25.00"
                                 << "L'abonné n° 12 (Benali Ali) a dépassé son avance : après la séance du poste 4, "
                                    "il doit 25.00 DA au café (« Somme restante (DA) » : -25.00).";
        QTest::newRow("sans code") << true << false << int(Profil::Abonne) << avant << "";
        QTest::newRow("profil simple") << true << true << int(Profil::Simple) << avant << "";
        QTest::newRow("réglage éteint") << false << true << int(Profil::Abonne) << avant << "";
    }
    void comptabilisation()
    {
        QFETCH(bool, reglage);
        QFETCH(bool, code);
        QFETCH(int, profil);
        QFETCH(QString, fiche);
        QFETCH(QString, messages);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const qint64 rowid =
            m_table->Ajouter(Abonne(12, QStringLiteral("Benali"), {H(1, 0), 100.0, H(2, 0), 20.0})).rowid;
        // The code is chosen with the setting on, and then the row's setting applies. The "réglage
        // éteint" row therefore has a kept code but the setting off at accounting time.
        Reglage(true);
        if (code)
            ChoisirAbonne(4, QStringLiteral("12"), A(9, 0).utc);
        Reglage(reglage);

        DemarrerSession(Etat(), 4, A(10, 0));
        const ComptabilisationPoste r = ComptabiliserPoste(Etat(), *m_bilan, 4, Profil(profil), A(10, 30));
        QCOMPARE(Texte(Solde(rowid)), fiche);
        QCOMPARE(r.AvertissementsAbonne.join(u'\n'), messages);
        // Whether the session was debited is inferred from the record having changed.
        const bool debitee = fiche != Texte(SoldeAbonne{H(1, 0), 100.0, H(2, 0), 20.0});
        QCOMPARE(r.CodeAbonne, debitee ? std::optional<int>(12) : std::nullopt);
        QCOMPARE(r.SommeRestanteAbonne, debitee ? std::optional<double>(-25.0) : std::nullopt);
        // The ledger's session carries the code only when debited; otherwise the column reads
        // empty.
        QCOMPARE(Valeur(QStringLiteral("SELECT code_abonne FROM seances")).toString(),
                 debitee ? QStringLiteral("12") : QString());
        if (!reglage) {
            // Not a trace of the debits in the ledger's sessions.
            QCOMPARE(Valeur(QStringLiteral("SELECT count(*) FROM debits_abonnes")).toInt(), 0);
            return;
        }
        // The code went with the session.
        QCOMPARE(CodeRetenu(4), std::nullopt);
        // Started again: nothing more.
        QVERIFY(Redemarrer().isEmpty());
        // A second start must not debit the session again.
        QCOMPARE(Texte(Solde(rowid)), fiche);
    }

    // Never on: the ledger and the subscriber table are as they always were.
    void jamaisActive()
    {
        // `Reglage` is never called, so the setting stays as `ReinitialiserReglages` left it.
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const SoldeAbonne avant{H(1, 0), 100.0, H(2, 0), 200.0};
        const qint64 rowid = m_table->Ajouter(Abonne(12, QStringLiteral("Benali"), avant)).rowid;
        DemarrerSession(Etat(), 4, A(10, 0));
        const ComptabilisationPoste r = ComptabiliserPoste(Etat(), *m_bilan, 4, Profil::Abonne, A(10, 30));
        QVERIFY(Redemarrer().isEmpty());
        QCOMPARE(Texte(Solde(rowid)), Texte(avant));
        QCOMPARE(r.CodeAbonne, std::nullopt);
        QVERIFY(r.AvertissementsAbonne.isEmpty());
        // Neither the code table nor the debit table exists in the ledger.
        QCOMPARE(Valeur(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name IN ('codes_abonnes', 'debits_abonnes')")),
                 QVariant(0));
    }

    // A kill at each step of a debit, then a start (twice): the subscriber
    // debited once, the ledger's session carrying the code.
    void repriseApresArret_data()
    {
        QTest::addColumn<QString>("arret");
        QTest::newRow("avant le registre") << "registre";
        QTest::newRow("après le registre, avant la fiche") << "fiche";
        QTest::newRow("après la fiche, avant sa marque") << "marque";
        QTest::newRow("après tout") << "fin";
    }
    void repriseApresArret()
    {
        QFETCH(QString, arret);
        Reglage(true);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const SoldeAbonne avant{H(1, 0), 100.0, H(2, 0), 200.0};
        const qint64 rowid = m_table->Ajouter(Abonne(12, QStringLiteral("Benali"), avant)).rowid;
        QCOMPARE(int(ChoisirAbonne(4, QStringLiteral("12"), A(9, 0).utc).Issue), int(IssueRecherche::Trouve));
        DemarrerSession(Etat(), 4, A(10, 0));
        NoterJournal();

        // The ledger is closed before accounting, so the session reaches only the day file; the
        // restart's catch-up must bring it in.
        if (arret == QLatin1String("registre")) {
            // The day file has the session, the ledger not.
            FermerRegistre();
            ComptabiliserPoste(Etat(), *m_bilan, 4, Profil::Abonne, A(10, 30));
        } else if (arret == QLatin1String("fin")) {
            ComptabiliserPoste(Etat(), *m_bilan, 4, Profil::Abonne, A(10, 30));
        } else {
            // The ledger's transaction made, nothing after it.
            ChargePrix();
            ConvertitPrix();
            Comptabiliser(Etat(), 4, A(10, 30), Profil::Abonne);
            SeanceRegistre seance;
            const SessionPoste &s = Etat().Sessions[4];
            seance.Poste = 4;
            seance.DebutUtc = s.DebutUtc;
            seance.FinUtc = s.FinUtc;
            seance.Minutes = 30;
            seance.CoupureDeduite = 0;
            seance.Profil = QStringLiteral("Abonné");
            seance.PrixHeure = 90;
            seance.Somme = s.Somme;
            QVERIFY(NoterSeance(seance).isEmpty());
            QCOMPARE(Texte(Solde(rowid)), Texte(avant));
            // The record is given its debited values by hand, as if it had been written without
            // its mark. The restart must then treat it as applied, not debit again: 200 - 45 =
            // 155.
            if (arret == QLatin1String("marque")) {
                EnregistrementAbonne lu = m_table->Lire().front();
                ValeursAbonne v = lu.valeurs;
                v[5] = H(1, 30);
                v[6] = 145.0;
                v[7] = H(1, 30);
                v[8] = 155.0;
                m_table->Remplacer(lu, v);
            }
        }
        DesactiverJournal();

        // The one outcome expected at every kill point: 1:00 + 0:30, 100 + 45, 2:00 - 0:30 and 200
        // - 45.
        const QString attendu = QStringLiteral("1:30:00 145.00 1:30:00 155.00");
        // The second start must find nothing left to do and change nothing.
        for (int fois = 0; fois < 2; ++fois) {
            QVERIFY(Redemarrer().isEmpty());
            QCOMPARE(Texte(Solde(rowid)), attendu);
            QCOMPARE(Valeur(QStringLiteral("SELECT code_abonne FROM seances WHERE poste = 4")).toString(),
                     QStringLiteral("12"));
            // Exactly one debit row, with state 1.
            QCOMPARE(Valeur(QStringLiteral("SELECT group_concat(etat) FROM debits_abonnes")).toString(),
                     QStringLiteral("1"));
            QCOMPARE(CodeRetenu(4), std::nullopt);
        }
    }

    // The record changed by hand between the ledger and the table: nothing
    // written, the operator told, never asked again.
    void ficheChangeeEntreTemps()
    {
        Reglage(true);
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const qint64 rowid =
            m_table->Ajouter(Abonne(12, QStringLiteral("Benali"), {H(1, 0), 100.0, H(2, 0), 200.0})).rowid;
        ChoisirAbonne(4, QStringLiteral("12"), A(9, 0).utc);
        DemarrerSession(Etat(), 4, A(10, 0));
        Comptabiliser(Etat(), 4, A(10, 30), Profil::Abonne);
        SeanceRegistre seance;
        seance.Poste = 4;
        seance.DebutUtc = Etat().Sessions[4].DebutUtc;
        seance.FinUtc = Etat().Sessions[4].FinUtc;
        seance.Minutes = 30;
        seance.Profil = QStringLiteral("Abonné");
        seance.Somme = 45.0;
        QVERIFY(NoterSeance(seance).isEmpty());
        EnregistrementAbonne lu = m_table->Lire().front();
        ValeursAbonne v = lu.valeurs;
        // The remaining sum is changed by hand after the ledger recorded the debit but before the
        // record received it.
        v[8] = 500.0;
        m_table->Remplacer(lu, v);

        QCOMPARE(Redemarrer(),
                 QStringList{
                     QStringLiteral("L'abonné n° 12 (Benali Ali) : sa fiche a été changée depuis le débit de la séance "
                                    "du poste 4 (45.00 DA, 0:30:00), qui ne lui est donc pas appliqué. Vérifiez sa "
                                    "fiche et portez-y ce débit à la main.")});
        // The hand-written 500.00 is kept, and the debit is not applied over it.
        QCOMPARE(Texte(Solde(rowid)), QStringLiteral("1:00:00 100.00 2:00:00 500.00"));
        // The warning is given once: the next start reports nothing.
        QVERIFY(Redemarrer().isEmpty());
    }
};

// Runs with a `QCoreApplication`; the grid and day balance are used without widgets.
QTEST_GUILESS_MAIN(TestDebitAbonne)
#include "TestDebitAbonne.moc"
