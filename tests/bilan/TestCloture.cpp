// The cash close against the logic library alone: the figures of a shift from
// a ledger, a close and the next shift, across days and runs, the cash counted
// as typed, a failing ledger and a kill around the close's commit, the
// closing ticket and the shifts in the period summary's export.

#include "DossierDeTravail.h"
#include "bilan/BilanPeriode.h"
#include "bilan/Cloture.h"
#include "bilan/ExportPeriode.h"
#include "bilan/Registre.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

namespace {

// Day that Utc and the ledger rows default to; tests that cross midnight use Jour.addDays(1)
// beside it.
const QDate Jour(2004, 3, 5);

// A QDateTime built from a date and a time is in local time, so despite the name these are the
// seconds since the epoch of that local hour.
qint64 Utc(int h, int m, const QDate &jour = Jour)
{
    return QDateTime(jour, QTime(h, m)).toSecsSinceEpoch();
}

// A session recorded as an accounting records it.
void Noter(int poste, qint64 debut, qint64 fin, const QString &profil, double somme)
{
    SeanceRegistre s;
    s.Poste = poste;
    s.DebutUtc = debut;
    s.FinUtc = fin;
    // Minutes come from the span, truncated: 9:00 to 9:45 gives 45. The sum is passed apart from
    // PrixHeure, so a test can give an amount the rate would not make, such as 126.165 for 45
    // minutes at 60.
    s.Minutes = int((fin - debut) / 60);
    s.CoupureDeduite = 0;
    s.Profil = profil;
    s.PrixHeure = 60;
    s.Somme = somme;
    // NoterSeance reports a failure as a non-empty message; QVERIFY in a void helper only returns
    // from the helper, so the caller's test goes on after a failed insert.
    QVERIFY(NoterSeance(s).isEmpty());
}

// A row written straight into the ledger: one of an older program (no
// shift), or one debited from a subscriber.
void Ecrire(int poste, qint64 debut, const QString &profil, double somme, const QVariant &code, const QVariant &service)
{
    // Bypasses NoterSeance, so the program gives the row no shift: `service` is bound as given (a
    // null int for an older program's row, 1 to put it in the first shift) and `code` is a
    // subscriber code or null.
    QSqlQuery requete(BaseRegistre());
    QVERIFY(requete.prepare(
        QStringLiteral("INSERT INTO seances (id, poste, debut_utc, fin_utc, minutes, profil, montant, code_abonne, "
                       "service) VALUES (?, ?, ?, ?, 30, ?, ?, ?, ?)")));
    // Binds in the column order of the INSERT; the id comes from IdentiteSeance of post and start,
    // and the end is 1800 seconds after the start to match the fixed 30 minutes.
    for (const QVariant &v :
         QVariantList{IdentiteSeance(poste, debut), poste, debut, debut + 1800, profil, somme, code, service})
        requete.addBindValue(v);
    QVERIFY(requete.exec());
}

int Compter(const QString &table)
{
    QSqlQuery requete(BaseRegistre());
    // Returns -1 when the query fails, so a missing table is told apart from an empty one in the
    // comparisons.
    if (!requete.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !requete.next())
        return -1;
    return requete.value(0).toInt();
}

QString Message(const std::function<void()> &action)
{
    // Returns the message of an Erreur thrown by `action`, or an empty string when none is thrown,
    // so an expected empty message means success.
    try {
        action();
    } catch (const Erreur &erreur) {
        return erreur.message();
    }
    return {};
}

// Child: closes the open shift of the ledger in its working folder and is
// killed just before the commit ("avant") or just after it ("apres").
int EnfantTue(const char *moment)
{
    // Exit code 3 when the ledger does not open; the parent then sees a normal exit instead of the
    // crash it checks for.
    if (!OuvrirRegistre(NomRegistre()).isEmpty())
        return 3;
    const ServiceCaisse service = LireServiceOuvert();
    const bool avant = std::strcmp(moment, "avant") == 0;
    // For "avant" a fault hook kills the process at the ledger's write step inside Cloturer, so
    // the commit never ends; the hook returns 0 for every other step and lets it go on.
    if (avant)
        Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
            if (etape == Pannes::Etape::Ecriture && nom == NomRegistre())
                std::raise(SIGKILL);
            return 0;
        });
    Cloturer(service, QStringLiteral("100"), QStringLiteral("Karim"), QString(), Utc(20, 0));
    // Reached for "apres" once Cloturer has returned with its commit done; the kill stops the
    // process without closing the ledger, so return 4 is never reached.
    std::raise(SIGKILL);
    return 4;
}

} // namespace

class TestCloture : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    void init()
    {
        // A fresh working folder for each test function, with the ledger opened inside it, so
        // shift numbers start at 1 every time.
        m_dossier = std::make_unique<DossierDeTravail>();
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
    }
    void cleanup()
    {
        // The fault hook goes first, and the ledger is closed before its folder is removed, so no
        // hook or open file carries into the next test.
        Pannes::Retirer();
        FermerRegistre();
        m_dossier.reset();
    }

    // Sessions of an older ledger (no shift) and sessions recorded now make
    // the first shift; subscriber sessions count in the takings, and apart
    // as not in the till; a profile the program does not know keeps its row.
    void chiffres()
    {
        // Shift 1 opens at the earliest session, 8:10 on this older-program row with a null
        // service, which the reader still counts in the open shift.
        Ecrire(1, Utc(8, 10), QStringLiteral("Simple"), 30.0, {}, QVariant(QMetaType(QMetaType::Int)));
        Noter(2, Utc(9, 0), Utc(10, 0), QStringLiteral("Simple"), 60.0);
        // 126.165 DA counts as 12617 centimes, rounded half up.
        Noter(3, Utc(9, 0), Utc(9, 45), QStringLiteral("Privilégié"), 126.165);
        // Code 17 marks a subscriber debit: 45.50 DA counts in the takings and in CentimesAbonnes,
        // but not in the expected cash.
        Ecrire(4, Utc(11, 0), QStringLiteral("Abonné"), 45.5, 17, 1);
        // A profile the program does not know: its row stays and gets its own profile line after
        // the known ones.
        Ecrire(5, Utc(12, 0), QStringLiteral("Stagiaire"), 10.0, {}, 1);
        // An accounting writes its session into the open shift.
        QSqlQuery services(BaseRegistre());
        // Recorded sessions have ids of the form post-start; both land in shift 1 and no other.
        QVERIFY(services.exec(
            QStringLiteral("SELECT DISTINCT service FROM seances WHERE id IN ('2-%1', '3-%1')").arg(Utc(9, 0))));
        QVERIFY(services.next());
        QCOMPARE(services.value(0).toInt(), 1);
        QVERIFY(!services.next());

        const ServiceCaisse s = LireServiceOuvert();
        QCOMPARE(s.Numero, 1);
        QCOMPARE(s.OuvertUtc, std::optional<qint64>(Utc(8, 10)));
        QCOMPARE(s.Seances, qint64(5));
        // Takings count every session whatever its kind: 3000 + 6000 + 12617 + 4550 + 1000 = 27167
        // centimes.
        QCOMPARE(s.Centimes, qint64(3000 + 6000 + 12617 + 4550 + 1000));
        // Simple gathers the old row and the recorded one, 3000 + 6000 = 9000; the order compared
        // is the one LireServiceOuvert produces.
        const QList<ProfilService> profils = {{QStringLiteral("Simple"), 2, 9000},
                                              {QStringLiteral("Abonné"), 1, 4550},
                                              {QStringLiteral("Privilégié"), 1, 12617},
                                              {QStringLiteral("Stagiaire"), 1, 1000}};
        QCOMPARE(s.Profils, profils);
        QCOMPARE(s.SeancesAbonnes, qint64(1));
        QCOMPARE(s.CentimesAbonnes, qint64(4550));
        // Expected cash is the takings less the subscriber debits: 27167 - 4550 = 22617.
        QCOMPARE(s.EspecesAttendues(), qint64(3000 + 6000 + 12617 + 1000));
        QCOMPARE(TexteEcart(s, QStringLiteral("226,17"), QLocale::c()), QStringLiteral("0.00 DA"));
        // The gap is counted minus expected: 23000 - 22617 gives +3.83 with its sign, and 20050 -
        // 22617 gives -25.67. Text that is not an amount gives an empty string rather than an
        // exception.
        QCOMPARE(TexteEcart(s, QStringLiteral("230"), QLocale::c()), QStringLiteral("+3.83 DA"));
        QCOMPARE(TexteEcart(s, QStringLiteral("200.5"), QLocale::c()), QStringLiteral("-25.67 DA"));
        QCOMPARE(TexteEcart(s, QStringLiteral("abc"), QLocale::c()), QString());
    }

    // A close writes the shift once and the next one opens empty; the shift
    // spans days and runs, and what it wrote reads back the same.
    void clotureEtSuivant()
    {
        // A late session on the first day, then the ledger is closed and reopened: the shift goes
        // on across runs and past midnight.
        Noter(1, Utc(21, 0, Jour), Utc(22, 0, Jour), QStringLiteral("Simple"), 60.0);
        CloreRegistre();
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const QDate lendemain = Jour.addDays(1);
        Noter(2, Utc(9, 0, lendemain), Utc(9, 30, lendemain), QStringLiteral("Abonné"), 25.0);
        // Only this row is a subscriber debit (code 4); the Abonné session recorded above has no
        // code and counts as cash.
        Ecrire(3, Utc(10, 0, lendemain), QStringLiteral("Abonné"), 20.0, 4, 1);

        const ServiceCaisse ouvert = LireServiceOuvert();
        QCOMPARE(ouvert.Seances, qint64(3));
        // 6000 + 2500 + 2000 = 10500 centimes.
        QCOMPARE(ouvert.Centimes, qint64(10500));
        // Cloturer trims and collapses blanks in the operator and remark, and reads the count in
        // the locale given: " 84,5 " in French is 8450 centimes.
        const ServiceClos clos =
            Cloturer(ouvert, QStringLiteral(" 84,5 "), QStringLiteral("  Samia  Haddad "),
                     QStringLiteral("Billet   déchiré"), Utc(12, 0, lendemain), QLocale(QLocale::French));
        QCOMPARE(clos.Chiffres, ouvert);
        QCOMPARE(clos.Operateur, QStringLiteral("Samia Haddad"));
        QCOMPARE(clos.Remarque, QStringLiteral("Billet déchiré"));
        QCOMPARE(clos.Compte, qint64(8450));
        // Expected cash is 10500 - 2000 = 8500, so the gap is 8450 - 8500 = -50.
        QCOMPARE(clos.Ecart, qint64(8450 - (10500 - 2000)));

        // Reopening checks that the close was stored and not only kept in memory.
        CloreRegistre();
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        ServiceCaisse suivant = LireServiceOuvert();
        QCOMPARE(suivant.Numero, 2);
        // The next shift opens at the previous close, not at a session, and still lists three
        // profiles with no session at all.
        QCOMPARE(suivant.OuvertUtc, std::optional<qint64>(Utc(12, 0, lendemain)));
        QCOMPARE(suivant.Seances, qint64(0));
        QCOMPARE(suivant.Centimes, qint64(0));
        QCOMPARE(suivant.Profils.size(), qsizetype(3));
        Noter(4, Utc(13, 0, lendemain), Utc(14, 0, lendemain), QStringLiteral("Simple"), 60.0);
        suivant = LireServiceOuvert();
        QCOMPARE(suivant.Seances, qint64(1));
        QCOMPARE(suivant.Centimes, qint64(6000));

        // The shift opened on Jour but closed the next day, and a range ending on Jour leaves it
        // out: ranges select shifts by their close.
        QCOMPARE(DernierServiceClos(), std::optional<ServiceClos>(clos));
        QCOMPARE(ServicesClos(lendemain, lendemain), QList<ServiceClos>{clos});
        QCOMPARE(ServicesClos(Jour.addDays(-3), Jour), QList<ServiceClos>());
        QCOMPARE(Compter(QStringLiteral("services")), 1);
        // Sessions stay in seances after the close: three in the closed shift plus one in the new
        // one.
        QCOMPARE(Compter(QStringLiteral("seances")), 4);
    }

    // The cash counted as typed, in a French and an English locale.
    void especes_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("langue");
        QTest::addColumn<qint64>("centimes");
        // An empty refusal means the text must read as `centimes`.
        QTest::addColumn<QString>("refus");
        // Non-breaking and narrow non-breaking spaces, used by French number formatting for
        // thousands, must group digits like a plain space.
        const QString nbsp = QString(QChar(0x00A0));
        const QString etroit = QString(QChar(0x202F));
        QTest::newRow("espace") << "1 234,50"
                                << "fr" << qint64(123450) << "";
        QTest::newRow("point") << "1234.5"
                               << "fr" << qint64(123450) << "";
        QTest::newRow("insécable") << "1" + nbsp + "234,50"
                                   << "fr" << qint64(123450) << "";
        QTest::newRow("insécable étroite") << "1" + etroit + "234,50"
                                           << "fr" << qint64(123450) << "";
        // With both marks the last one is decimal: 1.234,50 is 1234.50 even in French.
        QTest::newRow("deux marques") << "1.234,50"
                                      << "fr" << qint64(123450) << "";
        // In English the comma groups thousands and the point is decimal.
        QTest::newRow("anglais") << "1,234.50"
                                 << "en" << qint64(123450) << "";
        QTest::newRow("entier") << "  700 "
                                << "en" << qint64(70000) << "";
        QTest::newRow("zéro") << "0"
                              << "fr" << qint64(0) << "";
        // No integer part: ,05 is 5 centimes.
        QTest::newRow("centimes seuls") << ",05"
                                        << "fr" << qint64(5) << "";
        // The largest count accepted, 99999999999 centimes; the énorme row shows the refusal past
        // it.
        QTest::newRow("au plus") << "999999999,99"
                                 << "fr" << qint64(99999999999) << "";
        QTest::newRow("lettres") << "abc"
                                 << "fr" << qint64(0)
                                 << "« abc » n'est pas un montant : tapez l'argent compté en DA, par exemple 1234,50 "
                                    "ou 1234.50.";
        QTest::newRow("vide") << "  "
                              << "fr" << qint64(0) << "Tapez l'argent compté dans la caisse, en DA.";
        QTest::newRow("négatif") << "-5"
                                 << "fr" << qint64(0) << "L'argent compté ne peut pas être négatif (« -5 »).";
        QTest::newRow("trois décimales") << "12,345"
                                         << "fr" << qint64(0)
                                         << "« 12,345 » a plus de deux décimales : l'argent compté se tape au "
                                            "centime près.";
        QTest::newRow("énorme") << "12345678901234567890"
                                << "fr" << qint64(0)
                                << "« 12345678901234567890 » est trop grand pour l'argent d'une caisse (au plus "
                                   "999999999,99 DA).";
        QTest::newRow("deux virgules") << "1,2,3"
                                       << "fr" << qint64(0)
                                       << "« 1,2,3 » n'est pas un montant : tapez l'argent compté en DA, par exemple "
                                          "1234,50 ou 1234.50.";
        QTest::newRow("signe seul") << "-"
                                    << "fr" << qint64(0)
                                    << "« - » n'est pas un montant : tapez l'argent compté en DA, par exemple 1234,50 "
                                       "ou 1234.50.";
    }
    void especes()
    {
        QFETCH(QString, texte);
        QFETCH(QString, langue);
        QFETCH(qint64, centimes);
        QFETCH(QString, refus);
        // "fr" maps to French in France, any other value to English in the United States.
        const QLocale locale(langue == QLatin1String("fr") ? QLocale::French : QLocale::English,
                             langue == QLatin1String("fr") ? QLocale::France : QLocale::UnitedStates);
        // Starts at -1 so a success that left it unset would show; it is compared only when no
        // refusal is expected.
        qint64 lu = -1;
        QCOMPARE(Message([&] { lu = LireEspeces(texte, locale); }), refus);
        if (refus.isEmpty())
            QCOMPARE(lu, centimes);
    }

    // A close refused or failing writes nothing: the shift stays open with
    // its sessions.
    void refus_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("sans nom") << "nom"
                                  << "Tapez le nom de l'opérateur qui clôture la caisse.";
        QTest::newRow("séance entre-temps")
            << "seance"
            << "Des séances ont été enregistrées depuis l'affichage des chiffres : ils sont mis à jour. Vérifiez "
               "l'écart, puis clôturez à nouveau.";
        QTest::newRow("disque plein") << "plein"
                                      << "Le registre Tavelis.sqlite ne peut être écrit : le disque est plein.";
        QTest::newRow("registre absent") << "absent"
                                         << "Le registre Tavelis.sqlite n'est pas utilisé : la caisse ne peut être "
                                            "clôturée.";
    }
    void refus()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        // The figures displayed before the close cover one session of 6000 centimes.
        Noter(1, Utc(9, 0), Utc(10, 0), QStringLiteral("Simple"), 60.0);
        const ServiceCaisse affiche = LireServiceOuvert();
        QString operateur = QStringLiteral("Karim");
        if (cas == QLatin1String("nom"))
            operateur = QStringLiteral("   ");
        // A session recorded after `affiche` was read: the close checks the ledger against the
        // figures shown and refuses them as stale.
        if (cas == QLatin1String("seance"))
            Noter(2, Utc(9, 0), Utc(10, 5), QStringLiteral("Simple"), 65.0);
        // The hook returns ENOSPC for the ledger's write step, so the close fails as on a full
        // disk.
        if (cas == QLatin1String("plein"))
            Pannes::Definir([](Pannes::Etape etape, const QString &nom) {
                return etape == Pannes::Etape::Ecriture && nom == NomRegistre() ? ENOSPC : 0;
            });
        // With the ledger closed, reading the shift already fails with the same message as the
        // close.
        if (cas == QLatin1String("absent")) {
            FermerRegistre();
            QCOMPARE(Message([] { LireServiceOuvert(); }), message);
        }
        QCOMPARE(Message([&] { Cloturer(affiche, QStringLiteral("60"), operateur, QString(), Utc(20, 0)); }), message);
        // The hook is removed before the checks so that reading the ledger is not faulted too.
        Pannes::Retirer();
        // With no ledger there is nothing left to count.
        if (cas == QLatin1String("absent"))
            return;
        QCOMPARE(LireServiceOuvert().Numero, 1);
        // The refused close leaves shift 1 open, the late session of the seance case counted in
        // it.
        QCOMPARE(LireServiceOuvert().Seances, qint64(cas == QLatin1String("seance") ? 2 : 1));
        QCOMPARE(Compter(QStringLiteral("services")), 0);
        QCOMPARE(Compter(QStringLiteral("services_profils")), 0);
    }

    // A kill just before the close's commit leaves the shift open with its
    // sessions; just after, the next shift open and empty: never half.
    void arret_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("seances");
        QTest::newRow("avant la validation") << "avant" << 1 << 2;
        QTest::newRow("après la validation") << "apres" << 2 << 0;
    }
    void arret()
    {
        QFETCH(QString, moment);
        QFETCH(int, numero);
        QFETCH(int, seances);
        // Two sessions, one Simple and one Abonné; a closed shift stores three profile rows, as
        // the count below expects.
        Noter(1, Utc(9, 0), Utc(10, 0), QStringLiteral("Simple"), 60.0);
        Noter(2, Utc(9, 0), Utc(9, 30), QStringLiteral("Abonné"), 25.0);
        // Closes the ledger so that the child process opens it alone.
        FermerRegistre();
        QProcess enfant;
        enfant.setWorkingDirectory(m_dossier->path());
        // The same test binary, started in this test's working folder, runs EnfantTue through
        // main.
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cloture-tuee"), moment});
        QVERIFY(enfant.waitForFinished(30000));
        // The child must die by the kill; a normal exit means the ledger did not open or the close
        // never reached its point.
        QCOMPARE(enfant.exitStatus(), QProcess::CrashExit);

        // After the kill the ledger must hold all of the close or none of it.
        QVERIFY(OuvrirRegistre(NomRegistre()).isEmpty());
        const ServiceCaisse ouvert = LireServiceOuvert();
        QCOMPARE(ouvert.Numero, numero);
        QCOMPARE(ouvert.Seances, qint64(seances));
        // Closed shifts number numero - 1, each with three profile rows, and the two sessions are
        // never lost.
        QCOMPARE(Compter(QStringLiteral("services")), numero - 1);
        QCOMPARE(Compter(QStringLiteral("services_profils")), (numero - 1) * 3);
        QCOMPARE(Compter(QStringLiteral("seances")), 2);
    }

    // The closing ticket, line by line.
    void ticket()
    {
        // Built by hand with no ledger: 15050 taken, 5000 of it debited to subscribers, 10000
        // counted.
        ServiceClos s;
        s.Chiffres.Numero = 4;
        s.Chiffres.OuvertUtc = Utc(8, 0);
        s.Chiffres.Seances = 3;
        s.Chiffres.Centimes = 15050;
        s.Chiffres.Profils = {{QStringLiteral("Simple"), 2, 10050},
                              {QStringLiteral("Abonné"), 1, 5000},
                              {QStringLiteral("Privilégié"), 0, 0}};
        s.Chiffres.SeancesAbonnes = 1;
        s.Chiffres.CentimesAbonnes = 5000;
        s.ClosUtc = Utc(18, 30);
        s.Operateur = QStringLiteral("Karim");
        s.Compte = 10000;
        s.Ecart = -50;
        s.Remarque = QStringLiteral("Pièce perdue");
        // Fields in order: left text, right text, bold, centered. Expected cash 15050 - 5000 =
        // 10050 shows as 100.50 DA and the gap -50 as -0.50 DA; a profile with no session still
        // gets its line.
        const QList<LigneTicket> attendu = {
            {QStringLiteral("Le Palmier"), {}, true, true},
            {QStringLiteral("Clôture de caisse"), {}, true, true},
            {QStringLiteral("Service n° 4"), {}, false, true},
            {QStringLiteral("Ouvert le"), QStringLiteral("05/03/2004 08:00")},
            {QStringLiteral("Clos le"), QStringLiteral("05/03/2004 18:30")},
            {QStringLiteral("Opérateur"), QStringLiteral("Karim")},
            {QStringLiteral("Séances"), QStringLiteral("3")},
            {QStringLiteral("  Simple (2)"), QStringLiteral("100.50 DA")},
            {QStringLiteral("  Abonné (1)"), QStringLiteral("50.00 DA")},
            {QStringLiteral("  Privilégié (0)"), QStringLiteral("0.00 DA")},
            {QStringLiteral("Recette attendue"), QStringLiteral("150.50 DA"), true},
            {QStringLiteral("Débité aux abonnés (1)"), QStringLiteral("50.00 DA")},
            {QStringLiteral("Espèces attendues"), QStringLiteral("100.50 DA")},
            {QStringLiteral("Espèces comptées"), QStringLiteral("100.00 DA")},
            {QStringLiteral("Écart"), QStringLiteral("-0.50 DA"), true},
            {QStringLiteral("Remarque : Pièce perdue"), {}},
        };
        const QList<LigneTicket> lignes = LignesTicketCloture(s, QStringLiteral("Le Palmier"));
        // Sizes first, then each field of each line in turn.
        QCOMPARE(lignes.size(), attendu.size());
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            QCOMPARE(lignes[i].Gauche, attendu[i].Gauche);
            QCOMPARE(lignes[i].Droite, attendu[i].Droite);
            QCOMPARE(lignes[i].Gras, attendu[i].Gras);
            QCOMPARE(lignes[i].Centre, attendu[i].Centre);
        }
    }

    // The period summary reads the shifts closed in its range; its export
    // adds them after the rows it always had, and only when there are some.
    void periode()
    {
        // Shift 1 closes on Jour at 14:00 with a count equal to its 60 DA and a remark holding the
        // CSV separator.
        Noter(1, Utc(9, 0), Utc(10, 0), QStringLiteral("Simple"), 60.0);
        const ServiceClos premier = Cloturer(LireServiceOuvert(), QStringLiteral("60"), QStringLiteral("Karim"),
                                             QStringLiteral("RAS; fin"), Utc(14, 0));
        Noter(2, Utc(15, 0), Utc(16, 0), QStringLiteral("Simple"), 60.0);
        // Shift 2 closes the next morning, 55.50 counted against 60.00 expected.
        Cloturer(LireServiceOuvert(), QStringLiteral("55,5"), QStringLiteral("Samia"), QString(),
                 Utc(9, 0, Jour.addDays(1)));

        // A summary over Jour alone; its export before the shifts are read is the baseline the
        // shifts must extend.
        BilanPeriode bilan = CalculerBilanPeriode(QString(), Jour, Jour);
        const QByteArray sans = CsvBilanPeriode(bilan);
        LireServicesPeriode(bilan);
        QCOMPARE(bilan.Services, QList<ServiceClos>{premier});
        QVERIFY(bilan.AvisServices.isEmpty());
        const QByteArray avec = CsvBilanPeriode(bilan);
        // Shifts come after the old export unchanged: a blank line, a header, then a row per
        // shift, with decimal commas and the remark quoted for its semicolon.
        QVERIFY(avec.startsWith(sans));
        QCOMPARE(
            avec.mid(sans.size()),
            QByteArray("\r\nService;Ouvert;Clos;Opérateur;Séances;Attendu (DA);Abonnés (DA);Espèces attendues "
                       "(DA);Compté (DA);Écart (DA);Remarque\r\n"
                       "1;05/03/2004 09:00;05/03/2004 14:00;Karim;1;60,00;0,00;60,00;60,00;0,00;\"RAS; fin\"\r\n"));

        // Widening to the next day takes in shift 2, whose gap is 5550 - 6000 = -450.
        bilan = CalculerBilanPeriode(QString(), Jour, Jour.addDays(1));
        LireServicesPeriode(bilan);
        QCOMPARE(bilan.Services.size(), qsizetype(2));
        QCOMPARE(bilan.Services[1].Ecart, qint64(-450));

        // A ledger that is not in use: no shift, no message; the export as
        // it always was.
        FermerRegistre();
        // Reading again with the ledger closed empties the two shifts read before and leaves no
        // notice.
        LireServicesPeriode(bilan);
        QVERIFY(bilan.Services.isEmpty() && bilan.AvisServices.isEmpty());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A run with --cloture-tuee and a moment does only the killed close; any other run executes
    // the tests.
    if (argc == 3 && std::strcmp(argv[1], "--cloture-tuee") == 0)
        return EnfantTue(argv[2]);
    TestCloture test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestCloture.moc"
