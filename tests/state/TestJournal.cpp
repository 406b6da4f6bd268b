// The journal of the running sessions: its lines, read back, refused when
// damaged, and what a resumed run takes from it.

#include "DossierDeTravail.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/Journal.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <ctime>
#include <memory>

// Registered so ContenuJournal can be a column of test data.
Q_DECLARE_METATYPE(ContenuJournal)

namespace {

// The start text comes from TexteHeure of the same h, m and s, so it always agrees with SecDebut
// as the parser demands: 9, 5, 3 gives 32703 s and "9  h 5  mn 3  s". By default no outage time is
// held and none is signalled.
PosteJournal Poste(int n, int h, int m, int s, std::int64_t utc, int tempsInter = 0, bool signalee = false)
{
    PosteJournal poste;
    poste.Numero = n;
    poste.SecDebut = h * 3600 + m * 60 + s;
    poste.TexteDebut = TexteHeure(h, m, s);
    poste.DebutUtc = utc;
    poste.TempsInter = tempsInter;
    poste.InterSignalee = signalee;
    return poste;
}

// Takes the post by value and marks its kept end: seconds since midnight, instant and the profile
// it was to be billed at.
PosteJournal Retenue(PosteJournal poste, int sec, std::int64_t utc, Profil profil)
{
    poste.FinRetenue = true;
    poste.SecFinTentee = sec;
    poste.FinTenteeUtc = utc;
    poste.ProfilTente = profil;
    return poste;
}

// 5 March 2004, 8:00 local time (the zone of the test does not matter here).
constexpr std::int64_t Lancement = 1078473600;

// 12 sessions, 600 s of disconnection and an outage running since 10:00 (Lancement + 7200), with
// three posts. Post 2 holds a signalled 300 s outage. Post 7 has a kept end at 9:50 as Abonné.
// Post 18 starts at 23:59:59, and its kept end at second 0 is Lancement + 57600, midnight 16 hours
// after 8:00.
ContenuJournal Complet()
{
    ContenuJournal c;
    c.JourLancement = QDate(2004, 3, 5);
    c.SecLancement = 8 * 3600;
    c.LancementUtc = Lancement;
    c.FichierJour = QStringLiteral("Bil-5-3-2004.txt");
    c.NbSessions = 12;
    c.TotalDeconnexion = 600;
    c.InterEnCours = true;
    c.SecDebutInter = 36000;
    c.DebutInterUtc = Lancement + 7200;
    c.Postes << Poste(2, 9, 5, 3, Lancement + 3903, 300, true)
             << Retenue(Poste(7, 9, 30, 0, Lancement + 5400), 35400, Lancement + 6600, Profil::Abonne)
             << Retenue(Poste(18, 23, 59, 59, Lancement + 57599), 0, Lancement + 57600, Profil::Privilegie);
    return c;
}

// The exact lines of Complet in their required order. A poste line gives number, seconds, instant,
// outage seconds, a 0 or 1 mark and the start text. A retenue follows its post with seconds,
// instant and a profile letter, "interruption 1" is a running outage with its start, and "fin"
// closes. For post 2, 32703 = 9 × 3600 + 5 × 60 + 3 and 1078477503 = Lancement + 3903.
const QStringList LignesCompletes{
    "TAVELIS JOURNAL 2",
    "lancement 2004-03-05 28800 1078473600",
    "fichier Bil-5-3-2004.txt",
    "sessions 12",
    "deconnexion 600",
    "interruption 1 36000 1078480800",
    "poste 2 32703 1078477503 300 1 9  h 5  mn 3  s",
    "poste 7 34200 1078479000 0 0 9  h 30  mn 0  s",
    "retenue 7 35400 1078480200 A",
    "poste 18 86399 1078531199 0 0 23  h 59  mn 59  s",
    "retenue 18 0 1078531200 P",
    "fin",
};

// Taken by value, so each row edits its own copy and LignesCompletes stays whole for the next row.
QStringList Remplacer(QStringList lignes, int i, const QString &ligne)
{
    lignes[i] = ligne;
    return lignes;
}

// The plain on-disk form: each line in Latin-1 followed by CRLF, with no Ctrl-Z and no padding.
QByteArray Octets(const QStringList &lignes)
{
    QByteArray octets;
    for (const QString &ligne : lignes)
        octets += ligne.toLatin1() + "\r\n";
    return octets;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    // Setting TZ alone does not reach the C library's zone; tzset makes it take UTC, so local and
    // UTC times agree and Lancement is 8:00 local.
    void initTestCase()
    {
        // The texts say whether a time is of today in the local zone.
        qputenv("TZ", "UTC");
        ::tzset();
    }

    // Each test gets a new DossierDeTravail and a reset day state, so files and state of one test
    // never reach the next.
    void init()
    {
        m_dossier = std::make_unique<DossierDeTravail>();
        ReinitialiserEtat();
        Pannes::Retirer();
    }

    void cleanup()
    {
        // depuisEtat activates the journal and registers the address of its local
        // SuiviInterruption; both are withdrawn before the state is reset and the folder released.
        DesactiverJournal();
        EnregistrerSuiviInterruption(nullptr);
        ReinitialiserEtat();
        m_dossier.reset();
    }

    // The lines of a full journal, byte for byte on disk: written into its
    // spare, they end with Ctrl-Z, the rest of the spare zeros.
    void lignes()
    {
        QCOMPARE(LignesJournal(Complet()), LignesCompletes);
        EcrireJournal(NomJournal(), Complet());
        QFile fichier(NomJournal());
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        // The Ctrl-Z follows the last CRLF, and zero bytes fill the rest up to TailleReserve.
        QByteArray attendu = Octets(LignesCompletes) + '\x1a';
        attendu.append(TailleReserve - attendu.size(), '\0');
        QCOMPARE(fichier.readAll(), attendu);
        // The first write took the spare: a new one is ready.
        QVERIFY(QFile::exists(QStringLiteral(".Tavelis.journal.reserve")));
    }

    // Written and read back: the same contents, through the lines and
    // through the file.
    void allerRetour_data()
    {
        QTest::addColumn<ContenuJournal>("contenu");

        ContenuJournal vide;
        vide.JourLancement = QDate(2004, 3, 5);
        vide.SecLancement = 8 * 3600;
        vide.LancementUtc = Lancement;
        QTest::newRow("aucune session, aucun fichier") << vide;
        QTest::newRow("complet") << Complet();
        ContenuJournal inter = vide;
        inter.InterEnCours = true;
        inter.SecDebutInter = 0;
        inter.DebutInterUtc = Lancement + 57600;
        // 2147483647 is the largest 32-bit value and must survive the round trip; one more is
        // refused among the damaged rows.
        inter.TotalDeconnexion = 2147483647;
        QTest::newRow("interruption seule, total au plafond") << inter;
        ContenuJournal tous = vide;
        // Every post from 1 to NbPostes, each with its own start second, n seconds of outage, a
        // mark alternating with n % 2, and a kept end 100 × n s after 8:00.
        for (int n = 1; n <= NbPostes; ++n)
            tous.Postes << Retenue(Poste(n, 8, 0, n, Lancement + n, n, n % 2), 8 * 3600 + 100 * n, Lancement + 100 * n,
                                   Profil::Simple);
        QTest::newRow("dix-huit postes, chacun une fin retenue") << tous;
        ContenuJournal attente = vide;
        // The outage from 10:00 to 10:30 (37800 s, Lancement + 9000) is over but not yet
        // confirmed.
        attente.AttenteOk = true;
        attente.SecDebutInter = 36000;
        attente.DebutInterUtc = Lancement + 7200;
        attente.SecFinInter = 37800;
        attente.FinInterUtc = Lancement + 9000;
        attente.Postes << Poste(3, 9, 0, 0, Lancement + 3600, 1800);
        QTest::newRow("interruption finie, en attente d'OK") << attente;
        ContenuJournal comptes = Complet();
        // Fields in order: post, start seconds and instant, end seconds and instant, billed
        // seconds, profile, amount. 0.1 + 0.2 is not exactly 0.3 in binary, so the amount must be
        // written with enough digits to read back the same double.
        comptes.Comptes << CompteJournal{4,   30000, Lancement + 1200, 33600, Lancement + 4800, 3600, Profil::Simple,
                                         60.0}
                        << CompteJournal{
                               18, 33000, Lancement + 4200, 33001, Lancement + 4201, 1, Profil::Privilegie, 0.1 + 0.2};
        QTest::newRow("sessions non enregistrées, montant exact") << comptes;
    }
    void allerRetour()
    {
        QFETCH(ContenuJournal, contenu);
        // Parsed from the generated lines alone, with no file involved.
        const auto relu = AnalyserJournal(LignesJournal(contenu));
        QVERIFY(relu.has_value());
        // Comparing the regenerated lines first gives a readable difference on failure; the ==
        // check then covers every field.
        QCOMPARE(LignesJournal(*relu), LignesJournal(contenu));
        QVERIFY(*relu == contenu);

        // EcrireJournal adds the Ctrl-Z and padding, and LireJournal must still return the same
        // contents.
        EcrireJournal(NomJournal(), contenu);
        const LectureJournal lecture = LireJournal(NomJournal());
        QCOMPARE(lecture.issue, LectureJournal::Lu);
        QVERIFY(lecture.contenu == contenu);
    }

    // Anything but a whole journal of this version is refused.
    void endommage_data()
    {
        QTest::addColumn<QStringList>("lignes");
        const QStringList &l = LignesCompletes;

        // Each row breaks one rule: the header and version, "fin" last with nothing after it,
        // posts in rising order without repeats, start texts matching their seconds, seconds
        // within the day, plain decimal numbers in range, marks of 0 or 1, a retenue once and only
        // for the post before it, a known profile letter, a day-file name like Bil-5-3-2004.txt
        // with a real day in the working folder, real dates, single spaces, and known keys in
        // their fixed order.
        QTest::newRow("vide") << QStringList();
        QTest::newRow("autre version") << Remplacer(l, 0, "TAVELIS JOURNAL 3");
        QTest::newRow("autre programme") << Remplacer(l, 0, "2");
        QTest::newRow("sans fin") << l.mid(0, l.size() - 1);
        QTest::newRow("coupé au milieu") << l.mid(0, 4);
        QTest::newRow("ligne après la fin") << l + QStringList{"poste 3 0 0 0 0 0  h 0  mn 0  s"};
        QTest::newRow("poste 0") << Remplacer(l, 6, "poste 0 32703 1078477503 300 1 9  h 5  mn 3  s");
        QTest::newRow("poste 19") << Remplacer(l, 9, "poste 19 86399 1078531199 0 0 23  h 59  mn 59  s");
        QTest::newRow("postes en désordre") << Remplacer(l, 6, "poste 8 32703 1078477503 300 1 9  h 5  mn 3  s");
        QTest::newRow("poste en double") << Remplacer(l, 6, "poste 7 32703 1078477503 300 1 9  h 5  mn 3  s");
        QTest::newRow("texte d'une autre heure") << Remplacer(l, 6, "poste 2 32703 1078477503 300 1 9  h 5  mn 4  s");
        QTest::newRow("texte absent") << Remplacer(l, 6, "poste 2 32703 1078477503 300 1");
        QTest::newRow("seconde hors du jour") << Remplacer(l, 6, "poste 2 86400 1078477503 300 1 24  h 0  mn 0  s");
        QTest::newRow("signe plus") << Remplacer(l, 3, "sessions +12");
        QTest::newRow("zéro en tête") << Remplacer(l, 3, "sessions 012");
        QTest::newRow("sessions négatives") << Remplacer(l, 3, "sessions -1");
        QTest::newRow("au-delà de 32 bits") << Remplacer(l, 4, "deconnexion 2147483648");
        QTest::newRow("au-delà de 64 bits") << Remplacer(l, 1, "lancement 2004-03-05 28800 99999999999999999999");
        QTest::newRow("temps d'interruption négatif")
            << Remplacer(l, 6, "poste 2 32703 1078477503 -300 1 9  h 5  mn 3  s");
        QTest::newRow("marque 2") << Remplacer(l, 6, "poste 2 32703 1078477503 300 2 9  h 5  mn 3  s");
        QTest::newRow("retenue d'un autre poste") << Remplacer(l, 8, "retenue 2 34200 1078480200 A");
        QTest::newRow("retenue avant tout poste")
            << Remplacer(Remplacer(l, 6, "retenue 2 34200 1078480200 A"), 7, "fin").mid(0, 8);
        QTest::newRow("retenue en double")
            << QStringList(l.mid(0, 9)) + QStringList{"retenue 7 34200 1078480200 A", "fin"};
        QTest::newRow("profil inconnu") << Remplacer(l, 8, "retenue 7 34200 1078480200 X");
        QTest::newRow("fichier dans un autre dossier") << Remplacer(l, 2, "fichier ../Bil-5-3-2004.txt");
        QTest::newRow("fichier absolu") << Remplacer(l, 2, "fichier /etc/passwd");
        QTest::newRow("fichier d'un autre nom") << Remplacer(l, 2, "fichier Prix");
        QTest::newRow("fichier au jour 32") << Remplacer(l, 2, "fichier Bil-32-3-2004.txt");
        QTest::newRow("date impossible") << Remplacer(l, 1, "lancement 2004-02-30 28800 1078473600");
        QTest::newRow("lancement incomplet") << Remplacer(l, 1, "lancement 2004-03-05 28800");
        QTest::newRow("espace doublé") << Remplacer(l, 3, "sessions  12");
        QTest::newRow("espace en fin") << Remplacer(l, 3, "sessions 12 ");
        QTest::newRow("clé inconnue") << Remplacer(l, 6, "prix 2 32703 1078477503 300 1 9  h 5  mn 3  s");
        QTest::newRow("interruption sans heure") << Remplacer(l, 5, "interruption 1");
        QTest::newRow("interruption 2") << Remplacer(l, 5, "interruption 2 36000 1078480800");
        // Swaps the sessions and deconnexion lines: each is valid alone, only their order is
        // wrong.
        QTest::newRow("lignes dans le désordre") << Remplacer(Remplacer(l, 3, l[4]), 4, l[3]);
        // The second version's items.
        const QString compte = QStringLiteral("compte 4 30000 1078474800 33600 1078478400 3600 S 60");
        // Inserts a line just before "fin", after every post, where compte lines belong.
        const auto avecCompte = [&l](const QString &ligne) {
            QStringList lignes = l;
            lignes.insert(lignes.size() - 1, ligne);
            return lignes;
        };
        // The base compte line is accepted, so each row below is refused for its own change alone.
        QVERIFY(AnalyserJournal(avecCompte(compte)).has_value());
        QTest::newRow("compte en version 1") << Remplacer(avecCompte(compte), 0, "TAVELIS JOURNAL 1");
        // Version 1 knows neither compte lines nor the "interruption 2" form that adds the end
        // seconds and instant.
        QTest::newRow("interruption 2 en version 1")
            << Remplacer(l, 0, "TAVELIS JOURNAL 1")
                   .replaceInStrings("interruption 1 36000 1078480800",
                                     "interruption 2 36000 1078480800 36060 1078480860");
        QTest::newRow("compte avant un poste") << [&l, &compte] {
            QStringList lignes = l;
            lignes.insert(6, compte);
            return lignes;
        }();
        QTest::newRow("compte sans montant") << avecCompte("compte 4 30000 1078474800 33600 1078478400 3600 S");
        QTest::newRow("montant infini") << avecCompte("compte 4 30000 1078474800 33600 1078478400 3600 S inf");
        QTest::newRow("montant pas un nombre") << avecCompte("compte 4 30000 1078474800 33600 1078478400 3600 S nan");
        // 1e300 is finite and parses, yet is refused for its size.
        QTest::newRow("montant démesuré") << avecCompte("compte 4 30000 1078474800 33600 1078478400 3600 S 1e300");
        // One compte line against "sessions 0".
        QTest::newRow("plus de comptes que de sessions") << Remplacer(avecCompte(compte), 3, "sessions 0");
    }
    void endommage()
    {
        QFETCH(QStringList, lignes);
        QVERIFY(!AnalyserJournal(lignes).has_value());
    }

    // Values that parse but cannot be those of a run are never billed: the
    // file is read as unreadable, set aside by the start.
    void invraisemblable_data()
    {
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<bool>("lu");
        const QStringList &l = LignesCompletes;

        // Every row parses, and only JournalVraisemblable, judged at 12:00 on 5 March 2004, tells
        // them apart.
        QTest::newRow("complet") << l << true;
        QTest::newRow("début à -1") << Remplacer(l, 6, "poste 2 32703 -1 300 1 9  h 5  mn 3  s") << false;
        QTest::newRow("début au plus petit entier")
            << Remplacer(l, 6, "poste 2 32703 -9223372036854775808 300 1 9  h 5  mn 3  s") << false;
        QTest::newRow("début au plus grand entier")
            << Remplacer(l, 6, "poste 2 32703 9223372036854775807 300 1 9  h 5  mn 3  s") << false;
        // The instant is one second past 9:05:03 while the seconds field still says 32703.
        QTest::newRow("heure contredite par l'instant")
            << Remplacer(l, 6, "poste 2 32703 1078477504 300 1 9  h 5  mn 3  s") << false;
        // 9:05:03 on 4 March 2003: the right time of day, more than a year
        // before the launch; on the 6th, within the year.
        QTest::newRow("début plus d'un an avant le lancement")
            << Remplacer(l, 6, "poste 2 32703 1046768703 300 1 9  h 5  mn 3  s") << false;
        // 1046941503 is 172800 s after the previous row's instant: the same time of day two days
        // later, within a year of the launch.
        QTest::newRow("début un an avant le lancement")
            << Remplacer(l, 6, "poste 2 32703 1046941503 300 1 9  h 5  mn 3  s") << true;
        // The date says the 6th while the instant is 8:00 on the 5th.
        QTest::newRow("lancement d'un autre jour") << Remplacer(l, 1, "lancement 2004-03-06 28800 1078473600") << false;
        QTest::newRow("lancement contredit") << Remplacer(l, 1, "lancement 2004-03-05 28801 1078473600") << false;
        // 9:00 (32400 s, Lancement + 3600) is before post 7's start at 9:30.
        QTest::newRow("fin retenue avant le début") << Remplacer(l, 8, "retenue 7 32400 1078477200 A") << false;
        QTest::newRow("interruption contredite") << Remplacer(l, 5, "interruption 1 36000 1078480801") << false;
        // The end at 35000 s precedes the start at 36000 s.
        QTest::newRow("interruption finie avant son début")
            << Remplacer(l, 5, "interruption 2 36000 1078480800 35000 1078479800") << false;
        // 37800 s and 1078482600 are both 1800 s after the start, so the end agrees with itself.
        QTest::newRow("interruption en attente d'OK")
            << Remplacer(l, 5, "interruption 2 36000 1078480800 37800 1078482600") << true;
        QTest::newRow("compte vraisemblable") << [&l] {
            QStringList lignes = l;
            // 3000 billed seconds fit within the 3600 s from 30000 to 33600.
            lignes.insert(lignes.size() - 1, "compte 4 30000 1078474800 33600 1078478400 3000 S 50");
            return lignes;
        }() << true;
        QTest::newRow("compte plus long que sa session") << [&l] {
            QStringList lignes = l;
            lignes.insert(lignes.size() - 1, "compte 4 30000 1078474800 33600 1078478400 3601 S 60");
            return lignes;
        }() << false;
        QTest::newRow("compte à l'heure contredite") << [&l] {
            QStringList lignes = l;
            // End seconds 33601 against an instant that falls at 9:20:00.
            lignes.insert(lignes.size() - 1, "compte 4 30000 1078474800 33601 1078478400 3600 S 60");
            return lignes;
        }() << false;
    }
    void invraisemblable()
    {
        QFETCH(QStringList, lignes);
        QFETCH(bool, lu);
        const auto contenu = AnalyserJournal(lignes);
        QVERIFY(contenu.has_value());
        QCOMPARE(JournalVraisemblable(*contenu, QDateTime(QDate(2004, 3, 5), QTime(12, 0))), lu);
        QFile f(NomJournal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written raw, without Ctrl-Z or padding; the complete row shows such a file is still
        // read, and an implausible one comes back as Illisible.
        f.write(Octets(lignes));
        f.close();
        QCOMPARE(LireJournal(NomJournal()).issue, lu ? LectureJournal::Lu : LectureJournal::Illisible);
    }

    // The clock is read against the journal: an instant more than a day
    // ahead of it is not that of a run before this start.
    void horlogeEnArriere()
    {
        const auto contenu = AnalyserJournal(LignesCompletes);
        QVERIFY(contenu.has_value());
        // Post 18's kept end, at midnight, is the latest instant.
        const QDateTime dernier = QDateTime::fromSecsSinceEpoch(Lancement + 57600);
        // Post 18's kept end, at midnight, is the latest instant; a clock 23 h before it is
        // accepted, and one 25 h before it is refused.
        QVERIFY(JournalVraisemblable(*contenu, dernier.addSecs(-23 * 3600)));
        QVERIFY(!JournalVraisemblable(*contenu, dernier.addSecs(-25 * 3600)));
    }

    // The file: absent, whole, or unreadable in any way, never an error.
    void fichier_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<bool>("dossier");
        QTest::addColumn<int>("issue");

        // The issue is kept as an int column so the enum needs no metatype declaration.
        QTest::newRow("absent") << QByteArray() << false << int(LectureJournal::Absent);
        QTest::newRow("complet") << Octets(LignesCompletes) << false << int(LectureJournal::Lu);
        // An existing file of zero bytes, unlike the absent row, which creates none.
        QTest::newRow("fichier vide") << QByteArray("") << false << int(LectureJournal::Illisible);
        QTest::newRow("fins de ligne LF")
            << Octets(LignesCompletes).replace("\r\n", "\n") << false << int(LectureJournal::Illisible);
        // The explicit length of 11 keeps the embedded zero byte, which would otherwise end the
        // literal.
        QTest::newRow("octets quelconques")
            << QByteArray("\x00\xff\x1bTAVELIS\r\n", 11) << false << int(LectureJournal::Illisible);
        // One mebibyte with no line end at all.
        QTest::newRow("un mégaoctet") << QByteArray(1 << 20, 'x') << false << int(LectureJournal::Illisible);
        // The first eleven lines, through post 18's retenue, then a thousand "fin" lines.
        QTest::newRow("mille lignes") << Octets(LignesCompletes.mid(0, 11) + QStringList(1000, "fin")) << false
                                      << int(LectureJournal::Illisible);
        QTest::newRow("un dossier") << QByteArray() << true << int(LectureJournal::Illisible);
    }
    void fichier()
    {
        QFETCH(QByteArray, octets);
        QFETCH(bool, dossier);
        QFETCH(int, issue);
        if (dossier) {
            QVERIFY(QDir().mkdir(NomJournal()));
        } else if (issue != LectureJournal::Absent) {
            QFile f(NomJournal());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(octets), octets.size());
        }
        QElapsedTimer chrono;
        chrono.start();
        const LectureJournal lecture = LireJournal(NomJournal());
        QCOMPARE(int(lecture.issue), issue);
        // Large or odd input must be settled within two seconds.
        QVERIFY(chrono.elapsed() < 2000);
    }

    // An unreadable journal goes to the first free name, whole; nothing is
    // replaced.
    void misDeCote()
    {
        // Tavelis-1.journal is already taken, so the next free name is Tavelis-2.journal.
        QFile autre(QStringLiteral("Tavelis-1.journal"));
        QVERIFY(autre.open(QIODevice::WriteOnly));
        autre.write("ancien");
        autre.close();
        QFile f(NomJournal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("illisible");
        f.close();

        QCOMPARE(MettreJournalDeCote(NomJournal()), QStringLiteral("Tavelis-2.journal"));
        QVERIFY(!QFile::exists(NomJournal()));
        QFile garde(QStringLiteral("Tavelis-2.journal"));
        QVERIFY(garde.open(QIODevice::ReadOnly));
        QCOMPARE(garde.readAll(), QByteArray("illisible"));
        QVERIFY(autre.open(QIODevice::ReadOnly));
        QCOMPARE(autre.readAll(), QByteArray("ancien"));
    }

    // The state the journal is made from, and put back into.
    void depuisEtat()
    {
        // The program's shared state, filled with what Complet holds.
        EtatJournee &etat = Etat();
        etat.JourLancement = QDate(2004, 3, 5);
        etat.SecLancement = 8 * 3600;
        etat.LancementUtc = Lancement;
        // FichierEnregistre holds Bil-5 and FichierJour Bil-6; the match with Complet, whose file
        // is Bil-5, shows the journal takes FichierEnregistre.
        etat.FichierEnregistre = QStringLiteral("Bil-5-3-2004.txt");
        etat.FichierJour = QStringLiteral("Bil-6-3-2004.txt");
        etat.NbSessions = 12;
        etat.TotalDeconnexion = 600;
        for (const PosteJournal &p : Complet().Postes) {
            SessionPoste &s = etat.Sessions[p.Numero];
            s.Occupe = true;
            s.TexteDebut = p.TexteDebut;
            s.SecDebut = p.SecDebut;
            s.DebutUtc = p.DebutUtc;
            etat.TempsInter[p.Numero] = p.TempsInter;
            etat.InterSignalee[p.Numero] = p.InterSignalee;
            if (p.FinRetenue) {
                s.FinRetenue = true;
                // 35400 s splits into 9 h 50 mn 0 s for post 7's kept end.
                s.FinTentee = Instant{p.SecFinTentee / 3600, p.SecFinTentee / 60 % 60, p.SecFinTentee % 60,
                                      p.FinTenteeUtc, QDate()};
                s.ProfilTente = p.ProfilTente;
            }
        }
        // Free posts are not kept, whatever they hold.
        etat.Sessions[3].TexteDebut = QStringLiteral("8  h 0  mn 0  s");
        etat.TempsInter[3] = 77;
        etat.InterSignalee[3] = true;
        // The running outage that Complet's interruption line describes.
        SuiviInterruption suivi;
        suivi.InterEnCours = true;
        suivi.SecDebutInter = 36000;
        suivi.DebutInterUtc = Lancement + 7200;
        QVERIFY(JournalDepuisEtat(etat, suivi) == Complet());

        // Through the registered outage record, into the file.
        ActiverJournal(NomJournal());
        EnregistrerSuiviInterruption(&suivi);
        NoterJournal();
        QCOMPARE(LireJournal(NomJournal()).contenu, Complet());

        // Back into a fresh state; the day file and its count come back from
        // that file, not from here.
        EtatJournee remis;
        SuiviInterruption suiviRemis;
        // With true the journal's launch and disconnection total are taken, so the contents
        // rebuilt from remis equal Complet except for the day file and its count.
        RestaurerJournal(Complet(), remis, suiviRemis, true);
        ContenuJournal attendu = Complet();
        attendu.FichierJour.clear();
        attendu.NbSessions = 0;
        QVERIFY(JournalDepuisEtat(remis, suiviRemis) == attendu);
        QCOMPARE(remis.DeconnexionEnCours, true);
        QCOMPARE(remis.Sessions[7].FinTentee.h, 9);
        QCOMPARE(remis.Sessions[7].FinTentee.m, 50);
        QCOMPARE(remis.Sessions[7].FinTentee.utc, Lancement + 6600);
    }

    // On a later day the launch and the disconnection total are this run's.
    void restaurerAutreJour()
    {
        EtatJournee etat;
        etat.JourLancement = QDate(2004, 3, 6);
        etat.SecLancement = 600;
        etat.LancementUtc = Lancement + 87000;
        SuiviInterruption suivi;
        // With false the run's own launch stays, the disconnection total starts at 0, and the day
        // file and count stay empty, while the sessions and the running outage are still taken.
        RestaurerJournal(Complet(), etat, suivi, false);
        QCOMPARE(etat.JourLancement, QDate(2004, 3, 6));
        QCOMPARE(etat.SecLancement, 600);
        QCOMPARE(etat.LancementUtc, Lancement + 87000);
        QCOMPARE(etat.TotalDeconnexion, 0);
        QCOMPARE(etat.NbSessions, 0);
        QVERIFY(etat.FichierJour.isEmpty());
        QCOMPARE(etat.Sessions[2].Occupe, true);
        QCOMPARE(etat.Sessions[2].DebutUtc, Lancement + 3903);
        QCOMPARE(etat.TempsInter[2], 300);
        QCOMPARE(etat.InterSignalee[2], true);
        QCOMPARE(suivi.InterEnCours, true);
        QCOMPARE(suivi.DebutInterUtc, Lancement + 7200);
    }

    // What the operator is told.
    void texteReprise()
    {
        BilanReprise bilan;
        bilan.Aujourdhui = QDate(2004, 3, 5);
        bilan.Fichier = QStringLiteral("Bil-5-3-2004.txt");
        bilan.Lignes = 12;
        // Post 2's start falls on 5 March, the same day as Aujourdhui, so its line carries no
        // date.
        const QDate jour = QDateTime::fromSecsSinceEpoch(Lancement + 3903).date();
        QVERIFY(jour == QDate(2004, 3, 5));
        ContenuJournal c = Complet();
        // Dropping post 18 leaves two sessions, named in the plural.
        c.Postes.removeLast();
        // Times are written with no-break spaces where the journal text has double spaces.
        QCOMPARE(
            TexteReprise(c, bilan),
            QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le 5/3/2004 à "
                           "8\u00A0h\u00A00\u00A0mn\u00A00\u00A0s reprend.\n"
                           "2 sessions en cours sont reprises :\n"
                           "    poste 2 depuis 9\u00A0h\u00A05\u00A0mn\u00A03\u00A0s\n"
                           "    poste 7 depuis 9\u00A0h\u00A030\u00A0mn\u00A00\u00A0s, comptabilisation arrêtée "
                           "par le fichier des prix : elle facturera jusqu'à "
                           "9\u00A0h\u00A050\u00A0mn\u00A00\u00A0s\n"
                           "L'interruption de la connexion commencée à 10\u00A0h\u00A00\u00A0mn\u00A00\u00A0s est "
                           "toujours en cours.\n"
                           "Le bilan du jour reprend ses 12 sessions comptabilisées, du fichier Bil-5-3-2004.txt."));

        ContenuJournal veille;
        veille.JourLancement = QDate(2004, 3, 5);
        veille.SecLancement = 8 * 3600;
        // One session started at 23:50 on the 5th and read on the 6th with MemeJournee false: its
        // line gives the date, and the day's report starts empty.
        veille.Postes << Poste(2, 23, 50, 0, QDateTime(QDate(2004, 3, 5), QTime(23, 50)).toSecsSinceEpoch());
        bilan.Aujourdhui = QDate(2004, 3, 6);
        bilan.MemeJournee = false;
        QCOMPARE(TexteReprise(veille, bilan),
                 QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le 5/3/2004 à "
                                "8\u00A0h\u00A00\u00A0mn\u00A00\u00A0s reprend.\n"
                                "1 session en cours est reprise :\n"
                                "    poste 2 depuis le 5/3/2004 à 23\u00A0h\u00A050\u00A0mn\u00A00\u00A0s\n"
                                "C'était une journée précédente : le bilan du 6/3/2004 commence vide."));

        // A kept end, an outage awaiting its OK and sessions saved at the
        // start are named, with their dates when they are of another day.
        const std::int64_t fin = QDateTime(QDate(2004, 3, 5), QTime(23, 55)).toSecsSinceEpoch();
        // A kept end at 86100 s (23:55) and an outage from 23:50 to 23:55 awaiting OK; Completees
        // and Complete name the sessions added at the start.
        veille.Postes[0] = Retenue(veille.Postes[0], 86100, fin, Profil::Simple);
        veille.AttenteOk = true;
        veille.SecDebutInter = 85800;
        veille.DebutInterUtc = fin - 300;
        veille.SecFinInter = 86100;
        veille.FinInterUtc = fin;
        bilan.Completees = 2;
        bilan.Complete = QStringLiteral("Bil-5-3-2004.txt");
        QCOMPARE(TexteReprise(veille, bilan),
                 QStringLiteral("Tavelis ne s'était pas arrêté par « Quitter » : la journée lancée le 5/3/2004 à "
                                "8\u00A0h\u00A00\u00A0mn\u00A00\u00A0s reprend.\n"
                                "1 session en cours est reprise :\n"
                                "    poste 2 depuis le 5/3/2004 à 23\u00A0h\u00A050\u00A0mn\u00A00\u00A0s, "
                                "comptabilisation arrêtée par le fichier des prix : elle facturera "
                                "jusqu'au 5/3/2004 à 23\u00A0h\u00A055\u00A0mn\u00A00\u00A0s\n"
                                "L'interruption de la connexion terminée le 5/3/2004 à "
                                "23\u00A0h\u00A055\u00A0mn\u00A00\u00A0s attend encore « OK » : sa fenêtre est "
                                "rouverte.\n"
                                "C'était une journée précédente : le bilan du 6/3/2004 commence vide.\n"
                                "2 sessions comptabilisées que la dernière sauvegarde n'avait pas enregistrées sont "
                                "ajoutées au fichier Bil-5-3-2004.txt."));
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "TestJournal.moc"
