/*
 * Tests of the period summary over day files. Most tests write day files into a fresh
 * DossierDeTravail, call CalculerBilanPeriode on a date range, and compare per-day lines,
 * unreadable files, doubtful-line counts and the cross-checked totals. A generated quarter, built
 * with its true sessions, checks the summary as a whole. The CSV export is parsed back with a
 * small reader here, and its per-session rows and per-day section are matched against the summary.
 * The remaining data-driven tests exercise the building blocks directly: cell reading across
 * buffer edges, file names, amounts, times, quick periods and revenue slices.
 */
#include "DossierDeTravail.h"
#include "SessionsDeTest.h"

#include "bilan/BilanPeriode.h"
#include "bilan/ExportPeriode.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "runtime/Cp1252.h"
#include "runtime/FichierTexte.h"
#include "state/Temps.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the bytes under a name relative to the current folder; the tests pass relative day-file
// names and then read dossier.path(), so each test creates its DossierDeTravail before the first
// write.
void Ecrire(const QString &nom, const QByteArray &octets)
{
    QFile fichier(nom);
    // Truncate makes a rewritten name hold only its last bytes. A failed open or a short write
    // stops the whole run with qFatal, so no later check reads a half-written file.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size())
        qFatal("Ecriture impossible: %s", qPrintable(nom));
}

// The cell's text as the summary keeps it: blanks at both ends dropped.
QByteArray Elaguee(const QByteArray &cellule)
{
    // A cell split on '\r' keeps the LF of the line before it at its head, so one leading '\n' is
    // dropped before cutting to LongueurCellule characters and trimming; for example, "\n  24  h 0
    // mn 0  s" gives "24  h 0  mn 0  s".
    return cellule.mid(cellule.startsWith('\n') ? 1 : 0).left(LongueurCellule).trimmed();
}

// The day line every comparison uses is date, sessions, minutes, then centimes; for example,
// "05/03/2004 2 106 14617" is two sessions, 106 minutes and 146,17 DA.
QString Resume(const JourPeriode &j)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(j.Date.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(j.Somme.Sessions)
        .arg(j.Somme.Minutes)
        .arg(j.Somme.Centimes);
}

QStringList Resumes(const BilanPeriode &bilan)
{
    // One line per JourPeriode in the summary's own order, so comparing the lists also checks
    // which days appear and their order: a day with no file at all has no line, while an empty
    // file gives a line of zeros.
    QStringList jours;
    for (const JourPeriode &j : bilan.Jours)
        jours << Resume(j);
    return jours;
}

// Three half hours at 60 DA an hour, accounted by a run whose date is set
// back after the first two.
const Session R1{2, SecondesJour(10, 0, 0), SecondesJour(10, 30, 0), QStringLiteral("Simple"), 3000};
// 3000 centimes is 30,00 DA: 1800 seconds at 60 DA an hour. Each of the three sessions is on a
// different post (2, 4 and 6), so none of them repeats another.
const Session R2{4, SecondesJour(11, 0, 0), SecondesJour(11, 30, 0), QStringLiteral("Simple"), 3000};
const Session R3{6, SecondesJour(15, 0, 0), SecondesJour(15, 30, 0), QStringLiteral("Simple"), 3000};

// ---------------------------------------------------------------- CSV

// RFC 4180 fields: ";" between them, quotes around a field that holds one,
// doubled quotes inside; records end in CR LF.
QList<QStringList> LireCsv(const QString &texte)
{
    // The state is the current record, the current field and whether a quoted section is open. The
    // text is read one character at a time with no lookahead beyond the character that follows.
    QList<QStringList> lignes;
    QStringList champs;
    QString champ;
    bool entreGuillemets = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (entreGuillemets) {
            // Inside quotes, a doubled quote gives one literal quote and skips the second; any
            // other quote closes the quoted section.
            if (c == u'"' && i + 1 < texte.size() && texte[i + 1] == u'"') {
                champ += u'"';
                ++i;
            } else if (c == u'"') {
                entreGuillemets = false;
            } else {
                champ += c;
            }
        } else if (c == u'"') {
            entreGuillemets = true;
        } else if (c == u';') {
            champs << champ;
            champ.clear();
        } else if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') {
            champs << champ;
            champ.clear();
            lignes << champs;
            champs.clear();
            ++i;
        } else {
            champ += c;
        }
    }
    // Text ending in CR LF leaves both the field and the record empty, so no trailing empty record
    // is added. A blank line in the middle still gives a record of one empty field, which csv()
    // uses to find the end of the sessions section.
    if (!champ.isEmpty() || !champs.isEmpty())
        lignes << (champs << champ);
    return lignes;
}

// Reads an amount written as units, a comma and exactly two decimals: "126,17" gives 126 × 100 +
// 17 = 12617.
qint64 CentimesCsv(const QString &champ)
{
    const QStringList parties = champ.split(u',');
    // LLONG_MIN marks a field that is not in that shape, such as "12" or "1,5". No real amount
    // takes that value, so callers test for it.
    if (parties.size() != 2 || parties[1].size() != 2)
        return LLONG_MIN;
    // The sign is taken from the text, not from the parsed units, so "-0,50" gives -50 where
    // toLongLong("-0") alone would lose it.
    const bool negatif = parties[0].startsWith(u'-');
    const qint64 valeur = parties[0].mid(negatif ? 1 : 0).toLongLong() * 100 + parties[1].toLongLong();
    return negatif ? -valeur : valeur;
}

// ------------------------------------------------------- a real quarter

// A quarter of day files as the program leaves them: every run's table
// saved after each accounting, some runs ended by a crash (their file kept
// as "-1" by the next run), some going on past midnight (the next day's file
// starts with their rows), one "Tc" pressed after midnight with no new
// session, one kept copy that is a hard link of the day file. Beside it, the
// sessions of each date as they happened.
struct Trimestre
{
    // The sessions of each date in the order they were accounted, including the overnight one on
    // the date its file bears; the expected sums are computed from these.
    QMap<QDate, QList<Session>> sessions;
    // Every name written, copies and links included, so a test can check that the quarter produced
    // enough files.
    QStringList fichiers;
};

// The same graine always gives the same quarter, since every choice comes from this seeded
// QRandomGenerator.
Trimestre EcrireTrimestre(const QDate &premier, int jours, quint32 graine)
{
    QRandomGenerator hasard(graine);
    static const QString Profils[] = {QStringLiteral("Simple"), QStringLiteral("Abonné"), QStringLiteral("Privilégié")};
    static constexpr int Prix[] = {100, 80, 150};
    Trimestre trimestre;
    QList<Session> run; // the running table, carried past midnight
    bool passeMinuit = false;
    for (int d = 0; d < jours; ++d) {
        const QDate date = premier.addDays(d);
        // The run ends overnight on days where d % 9 == 4. From day 0 over 91 days, d % 29 == 3
        // meets such an overnight run only on day 32 (day 31 is 31 % 9 == 4). That day gets no
        // sessions, and its file repeats day 31's table.
        const bool apresMinuitSansSession = passeMinuit && d % 29 == 3;
        QList<Session> jour;
        // Between 10 and 49 sessions a day, or none on the day after midnight without a session.
        const int n = apresMinuitSansSession ? 0 : 10 + int(hasard.bounded(40));
        for (int i = 0; i < n; ++i) {
            Session s;
            s.poste = 1 + int(hasard.bounded(NbPostes));
            // The latest start is 8:00 plus 13 h minus 1 s, which is 20:59:59. The end is at most
            // 10799 s later, which gives 86398, so generated sessions never cross midnight; only
            // the one added below does.
            s.debut = SecondesJour(8, 0, 0) + int(hasard.bounded(13 * 3600));
            s.fin = s.debut + 60 + int(hasard.bounded(3 * 3600 - 60));
            const int p = int(hasard.bounded(3));
            s.profil = Profils[p];
            // Prix is in DA an hour, so each second costs Prix / 36 centimes. For example, 1800 s
            // at 100 DA gives 100 × 1800 / 36 = 5000 centimes.
            s.centimes = qRound64(double(Prix[p]) * (s.fin - s.debut) / 36.0);
            jour << s;
        }
        // The run left on overnight: one session started before midnight.
        if (passeMinuit && n > 0) {
            // 23:40:00 to 0:25:10 is 2710 s. At 100 DA an hour this is 100 × 2710 / 36 = 7527.8,
            // which rounds to 7528 centimes, and it ends on the next day.
            jour << Session{4, SecondesJour(23, 40, 0), SecondesJour(0, 25, 10), Profils[0], 7528};
        }
        // Accounted in the order of their ends (the overnight one first).
        std::stable_sort(jour.begin(), jour.end(), [](const Session &a, const Session &b) {
            // An end below the start lies past midnight, so one day's seconds are taken from it.
            // The overnight session then gets a negative key and sorts before every session of the
            // new day.
            const auto cle = [](const Session &s) { return s.fin < s.debut ? s.fin - Jour : s.fin; };
            return cle(a) < cle(b);
        });
        trimestre.sessions[date] = jour;

        const QString nom = NomFichierJour(date);
        // The table is kept only when the previous day's run went past midnight, so that day's
        // file starts with the previous day's rows.
        if (!passeMinuit)
            run.clear();
        qsizetype k = 0;
        // k lies between 1 and size - 2, so the crashed run saved at least one session and at
        // least two are left for the next run.
        if (d % 7 == 2 && jour.size() > 4) {
            // A crash after k sessions; the next run sets its file aside.
            k = 1 + hasard.bounded(jour.size() - 2);
            // The crashed run's table is whatever was carried in plus the first k sessions, kept
            // under the "-1" name; the next run then starts from an empty table.
            Ecrire(QString(nom).replace(QStringLiteral(".txt"), QStringLiteral("-1.txt")),
                   Fichier(run + jour.first(k)));
            trimestre.fichiers << QString(nom).replace(QStringLiteral(".txt"), QStringLiteral("-1.txt"));
            run.clear();
        }
        // With no crash k is 0, and the whole day joins the carried table.
        run += jour.sliced(k);
        // The empty-day case writes the carried table again unchanged, as a "Tc" pressed after
        // midnight would.
        if (!run.isEmpty() || apresMinuitSansSession) {
            Ecrire(nom, Fichier(run));
            trimestre.fichiers << nom;
        }
        // Days 5, 16, 27 and so on keep a "-2" copy that shares the day file's data. Every such
        // day has at least ten sessions, so the day file exists when the link is made.
        if (d % 11 == 5) {
            // Set aside by a link, then the crash came before the new save.
            const QString lien = QString(nom).replace(QStringLiteral(".txt"), QStringLiteral("-2.txt"));
            // link fails if the target already exists or the source is missing, and the run then
            // stops with the error text.
            if (::link(QFile::encodeName(nom).constData(), QFile::encodeName(lien).constData()) != 0)
                qFatal("link %s: %s", qPrintable(lien), strerror(errno));
            trimestre.fichiers << lien;
        }
        // A day stays overnight after a Tc day, so day 33 again carries the table begun on day 31.
        passeMinuit = d % 9 == 4 || apresMinuitSansSession;
    }
    return trimestre;
}

} // namespace

class TestBilanPeriode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so that any locale-dependent formatting in the code under test gives
    // the same text on every machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void sommes_data();
    void sommes();
    void detail();
    void lienDur();
    void autresNoeuds();
    void interruption();
    void trimestre();
    void csv();
    void csvChampsProteges();
    void csvDateReculee_data();
    void csvDateReculee();
    void lectureIdentique_data();
    void lectureIdentique();
    void ligneLue_data();
    void ligneLue();
    void nomsFichiers_data();
    void nomsFichiers();
    void montants_data();
    void montants();
    void heures_data();
    void heures();
    void periodesRapides_data();
    void periodesRapides();
    void tranches_data();
    void tranches();
};

// Each row names files with their contents, a date range, the expected day lines, the expected
// "file: message" lines for unreadable files, and the expected count of doubtful lines.
void TestBilanPeriode::sommes_data()
{
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QByteArrayList>("contenus");
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QStringList>("jours");
    QTest::addColumn<QStringList>("illisibles");
    QTest::addColumn<int>("douteuses");

    const QDate d5(2004, 3, 5);
    const QDate d6(2004, 3, 6);
    const QString j5 = QStringLiteral("Bil-5-3-2004.txt");
    const QString j6 = QStringLiteral("Bil-6-3-2004.txt");
    const QString c5 = QStringLiteral("Bil-5-3-2004-1.txt");

    // The simplest case: one day file whose rows are all new.
    QTest::newRow("un jour") << QStringList{j5} << QByteArrayList{Fichier({A1, A2})} << d5 << d5
                             << QStringList{"05/03/2004 2 106 14617"} << QStringList() << 0;
    // A "-1" copy from an earlier run and the day file share no rows, so the day counts both
    // tables.
    QTest::newRow("copie d'une exécution antérieure")
        << QStringList{c5, j5} << QByteArrayList{Fichier({A1, A2}), Fichier({B1, B2})} << d5 << d5
        << QStringList{"05/03/2004 4 196 34700"} << QStringList() << 0;
    // A copy with the same bytes as the day file adds nothing, so the day keeps two sessions.
    QTest::newRow("copie aux mêmes octets")
        << QStringList{c5, j5} << QByteArrayList{Fichier({A1, A2}), Fichier({A1, A2})} << d5 << d5
        << QStringList{"05/03/2004 2 106 14617"} << QStringList() << 0;
    // The day file's single row repeats the head of the copy's three, so it is one later save of
    // the same run: three sessions, not four.
    QTest::newRow("copie d'un enregistrement antérieur du même run")
        << QStringList{c5, j5} << QByteArrayList{Fichier({A1, A2, B1}), Fichier({A1})} << d5 << d5
        << QStringList{"05/03/2004 3 166 29617"} << QStringList() << 0;
    // An empty file is not unreadable; its day is listed with zeros.
    QTest::newRow("fichier vide") << QStringList{j5, j6} << QByteArrayList{QByteArray(), Fichier({B1})} << d5 << d6
                                  << QStringList{"05/03/2004 0 0 0", "06/03/2004 1 60 15000"} << QStringList() << 0;
    // A table saved with no rows gives a zero day line, not an error.
    QTest::newRow("enregistré avant toute comptabilité") << QStringList{j5} << QByteArrayList{Fichier({})} << d5 << d5
                                                         << QStringList{"05/03/2004 0 0 0"} << QStringList() << 0;
    // The header line count disagrees with the rows that follow. A count too high stops at the end
    // of the text, while a count too low reads only the rows it announces, here one.
    QTest::newRow("tête menteuse, trop de lignes")
        << QStringList{j5} << QByteArrayList{Fichier({A1, A2}, 1000000)} << d5 << d5
        << QStringList{"05/03/2004 2 106 14617"} << QStringList() << 0;
    QTest::newRow("tête menteuse, trop peu de lignes")
        << QStringList{j5} << QByteArrayList{Fichier({A1, A2}, 2)} << d5 << d5 << QStringList{"05/03/2004 1 76 12617"}
        << QStringList() << 0;
    QTest::newRow("tête à zéro ligne") << QStringList{j5} << QByteArrayList{Fichier({A1, A2}, 0)} << d5 << d5
                                       << QStringList{"05/03/2004 0 0 0"} << QStringList() << 0;
    // A non-numeric header makes the file unreadable. Its day is then absent from Jours, unlike
    // the empty file above, and the message is reported with the file name.
    QTest::newRow("fichier endommagé") << QStringList{j5, j6}
                                       << QByteArrayList{QByteArray("abc\r\n6\r\n"), Fichier({B1})} << d5 << d6
                                       << QStringList{"06/03/2004 1 60 15000"}
                                       << QStringList{"Bil-5-3-2004.txt: Saisie numérique incorrecte"} << 0;
    // An unreadable copy is reported, while the day file beside it still counts.
    QTest::newRow("copie endommagée") << QStringList{c5, j5}
                                      << QByteArrayList{QByteArray("\xff\xfe\r\n"), Fichier({A1})} << d5 << d5
                                      << QStringList{"05/03/2004 1 76 12617"}
                                      << QStringList{"Bil-5-3-2004-1.txt: Saisie numérique incorrecte"} << 0;
    const QByteArray entier = Fichier({A1, A2});
    // The file is cut where a time cell begins, so the cut row still counts as a session. Its
    // minutes and amount are missing, and it is counted as one doubtful line.
    QTest::newRow("coupé au milieu d'une ligne")
        << QStringList{j5} << QByteArrayList{entier.left(entier.indexOf("  10  h 0  mn"))} << d5 << d5
        << QStringList{"05/03/2004 2 76 12617"} << QStringList() << 1;
    QByteArray abime = Fichier({A1, A2});
    abime.replace("  10  h 0  mn 0  s", "  dix heures");
    // An unreadable time leaves the sums unchanged but marks its row doubtful.
    QTest::newRow("case d'heure illisible") << QStringList{j5} << QByteArrayList{abime} << d5 << d5
                                            << QStringList{"05/03/2004 2 106 14617"} << QStringList() << 1;
    // Files of 29 February and 1 April fall outside March and are neither counted nor listed.
    QTest::newRow("bornes de la période")
        << QStringList{"Bil-29-2-2004.txt", "Bil-1-3-2004.txt", "Bil-31-3-2004.txt", "Bil-1-4-2004.txt"}
        << QByteArrayList{Fichier({A1}), Fichier({A2}), Fichier({B1}), Fichier({B2})} << QDate(2004, 3, 1)
        << QDate(2004, 3, 31) << QStringList{"01/03/2004 1 30 2000", "31/03/2004 1 60 15000"} << QStringList() << 0;
    // The 6th's file starts with the 5th's two rows, which are not counted again. The 6th gets the
    // overnight session and one more: 70 + 60 = 130 minutes and 11667 + 15000 = 26667 centimes.
    QTest::newRow("run passé minuit") << QStringList{j5, j6}
                                      << QByteArrayList{Fichier({A1, A2}), Fichier({A1, A2, Nuit, B1})} << d5 << d6
                                      << QStringList{"05/03/2004 2 106 14617", "06/03/2004 2 130 26667"}
                                      << QStringList() << 0;
    // The 5th's file is still read to recognise the head of the 6th's file, even though the 5th
    // itself is not in the period.
    QTest::newRow("run passé minuit, la veille hors de la période")
        << QStringList{j5, j6} << QByteArrayList{Fichier({A1, A2}), Fichier({A1, A2, Nuit, B1})} << d6 << d6
        << QStringList{"06/03/2004 2 130 26667"} << QStringList() << 0;
    // The closest earlier file is the 1st's, not the day before. Its rows still head the 6th's
    // file, so only the one new session counts, and the 1st lies outside the period.
    QTest::newRow("veille lointaine") << QStringList{"Bil-1-3-2004.txt", j6}
                                      << QByteArrayList{Fichier({A1, A2}), Fichier({A1, A2, B1})} << d5 << d6
                                      << QStringList{"06/03/2004 1 60 15000"} << QStringList() << 0;
    // The date set back from the 10th to the 5th in one run: the rows the
    // 5th's file holds at its head are the 10th's, whichever file the range
    // holds.
    const QString j10 = QStringLiteral("Bil-10-3-2004.txt");
    const QDate premier(2004, 3, 1);
    const QDate dernier(2004, 3, 31);
    // The 5th's file was saved later in the same run than the 10th's. Its first two rows are the
    // 10th's, so only the third counts on the 5th.
    QTest::newRow("date reculée") << QStringList{j10, j5} << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2, R3})}
                                  << premier << dernier << QStringList{"05/03/2004 1 30 3000", "10/03/2004 2 60 6000"}
                                  << QStringList() << 0;
    // The 10th lies after the period, yet its file is read to attribute the shared rows; the 5th
    // keeps only its own session.
    QTest::newRow("date reculée, le jour d'avant le recul après la période")
        << QStringList{j10, j5} << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2, R3})} << premier
        << QDate(2004, 3, 7) << QStringList{"05/03/2004 1 30 3000"} << QStringList() << 0;
    // Only the 10th is in range, and it keeps both rows even though the 5th's file holds them too.
    QTest::newRow("date reculée, le jour d'après le recul avant la période")
        << QStringList{j10, j5} << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2, R3})} << QDate(2004, 3, 8)
        << dernier << QStringList{"10/03/2004 2 60 6000"} << QStringList() << 0;
    // Set back twice, from the 10th to the 8th to the 5th: each file adds one row to the one
    // before, so each date gets exactly one session.
    QTest::newRow("date reculée deux fois")
        << QStringList{j10, QStringLiteral("Bil-8-3-2004.txt"), j5}
        << QByteArrayList{Fichier({R1}), Fichier({R1, R2}), Fichier({R1, R2, R3})} << premier << dernier
        << QStringList{"05/03/2004 1 30 3000", "08/03/2004 1 30 3000", "10/03/2004 1 30 3000"} << QStringList() << 0;
    // After the set-back run passed midnight, the 6th's file holds all three rows plus the
    // overnight one. Only the overnight session counts on the 6th.
    QTest::newRow("date reculée puis minuit")
        << QStringList{j10, j5, j6}
        << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2, R3}), Fichier({R1, R2, R3, Nuit})} << premier << dernier
        << QStringList{"05/03/2004 1 30 3000", "06/03/2004 1 70 11667", "10/03/2004 2 60 6000"} << QStringList() << 0;
    // Neither the 5th nor the 10th is in range, but both files are still read, so the 6th's head
    // is still recognised.
    QTest::newRow("date reculée puis minuit, la période entre les deux")
        << QStringList{j10, j5, j6}
        << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2, R3}), Fichier({R1, R2, R3, Nuit})} << d6
        << QDate(2004, 3, 9) << QStringList{"06/03/2004 1 70 11667"} << QStringList() << 0;
    // The 5th's own rows count in its last file, around the 10th's.
    QTest::newRow("date reculée, copie d'un enregistrement antérieur")
        << QStringList{c5, j10, j5} << QByteArrayList{Fichier({R1}), Fichier({R1, R2}), Fichier({R1, R2, R3})}
        << premier << dernier << QStringList{"05/03/2004 2 60 6000", "10/03/2004 1 30 3000"} << QStringList() << 0;
    // Nothing tells which date came first: counted once, on the earlier,
    // as after midnight.
    QTest::newRow("date reculée, Td sans session")
        << QStringList{j10, j5} << QByteArrayList{Fichier({R1, R2}), Fichier({R1, R2})} << premier << dernier
        << QStringList{"05/03/2004 2 60 6000", "10/03/2004 0 0 0"} << QStringList() << 0;
    // The 6th's file is a copy of the 5th's table with no new row, so the 6th is listed with
    // zeros.
    QTest::newRow("Tc après minuit") << QStringList{j5, j6} << QByteArrayList{Fichier({A1, A2}), Fichier({A1, A2})}
                                     << d5 << d6 << QStringList{"05/03/2004 2 106 14617", "06/03/2004 0 0 0"}
                                     << QStringList() << 0;
    // The file is written with ',' as the decimal separator in its amounts; it reads to the same
    // sums as with '.'.
    QTest::newRow("virgule décimale") << QStringList{j5} << QByteArrayList{Fichier({A1, A2}, -1, 6, u',')} << d5 << d5
                                      << QStringList{"05/03/2004 2 106 14617"} << QStringList() << 0;
    // Only the last name is a day file. A leading zero, lower case, a longer extension, a copy
    // numbered "01", 31 February and a dash with no number are all passed over without an error.
    QTest::newRow("noms d'autres fichiers")
        << QStringList{"Bil-05-3-2004.txt",
                       "bil-5-3-2004.txt",
                       "Bil-5-3-2004.txt.bak",
                       "Bil-5-3-2004-01.txt",
                       "Bil-31-2-2004.txt",
                       "Bil-5-3-2004-.txt",
                       j5}
        << QByteArrayList{Fichier({B1}), Fichier({B1}), Fichier({B1}), Fichier({B1}),
                          Fichier({B1}), Fichier({B1}), Fichier({A1})}
        << QDate(2004, 1, 1) << QDate(2004, 12, 31) << QStringList{"05/03/2004 1 76 12617"} << QStringList() << 0;
}

void TestBilanPeriode::sommes()
{
    QFETCH(QStringList, noms);
    QFETCH(QByteArrayList, contenus);
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QStringList, jours);
    QFETCH(QStringList, illisibles);
    QFETCH(int, douteuses);

    // Creating the folder first keeps the relative names written below inside it.
    DossierDeTravail dossier;
    for (qsizetype i = 0; i < noms.size(); ++i)
        Ecrire(noms[i], contenus[i]);
    // Sums over the whole range of each row; each breakdown below is checked against its Total.
    const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), debut, fin);

    QCOMPARE(Resumes(bilan), jours);
    QStringList lus;
    for (const FichierIllisible &f : bilan.Illisibles)
        lus << f.Fichier + QStringLiteral(": ") + f.Message;
    QCOMPARE(lus, illisibles);
    QCOMPARE(bilan.LignesDouteuses, douteuses);
    // No progress callback is given here, so the reading is never stopped.
    QVERIFY(!bilan.Annule);

    // Totals, posts, profiles and sessions all tell the same sums.
    SommePeriode parJour;
    for (const JourPeriode &j : bilan.Jours) {
        parJour.Sessions += j.Somme.Sessions;
        parJour.Minutes += j.Somme.Minutes;
        parJour.Centimes += j.Somme.Centimes;
    }
    // By post and by profile only the sessions and centimes are summed; the minutes are checked
    // against the day lines alone.
    SommePeriode parPoste, parProfil, parSession;
    for (const SommePeriode &p : bilan.Postes)
        parPoste.Centimes += p.Centimes, parPoste.Sessions += p.Sessions;
    for (const ProfilPeriode &p : bilan.Profils)
        parProfil.Centimes += p.Somme.Centimes, parProfil.Sessions += p.Somme.Sessions;
    for (const SessionPeriode &s : bilan.Sessions)
        parSession.Ajouter(s);
    QCOMPARE(bilan.Total.Sessions, parJour.Sessions);
    QCOMPARE(bilan.Total.Minutes, parJour.Minutes);
    QCOMPARE(bilan.Total.Centimes, parJour.Centimes);
    QCOMPARE(parPoste.Centimes, bilan.Total.Centimes);
    QCOMPARE(parPoste.Sessions, bilan.Total.Sessions);
    QCOMPARE(parProfil.Centimes, bilan.Total.Centimes);
    QCOMPARE(parProfil.Sessions, bilan.Total.Sessions);
    QCOMPARE(parSession.Centimes, bilan.Total.Centimes);
    QCOMPARE(parSession.Sessions, bilan.Total.Sessions);
}

// Where each session goes: its post, its profile, the hours it covers, the
// date and file that count it.
void TestBilanPeriode::detail()
{
    // The 5th holds three sessions. The 6th starts with an overnight one, so no earlier rows head
    // it, and it adds a session on post 12 under a profile the other rows never use.
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), Fichier({A1, A2, B1}));
    const Session bizarre{12, SecondesJour(16, 0, 0), SecondesJour(16, 10, 0), QStringLiteral("Étudiant"), 1000};
    // An empty folder name reads the current folder, which is the DossierDeTravail created above.
    Ecrire(QStringLiteral("Bil-6-3-2004.txt"), Fichier({Nuit, bizarre}));
    // Also the working folder when no folder is named.
    const BilanPeriode bilan = CalculerBilanPeriode(QString(), QDate(2004, 3, 5), QDate(2004, 3, 6));

    // Sessions follow the files in date order and then their rows, which puts the 6th's overnight
    // session at index 3.
    QCOMPARE(bilan.Sessions.size(), 5);
    QCOMPARE(bilan.Fichiers, QStringList({"Bil-5-3-2004.txt", "Bil-6-3-2004.txt"}));
    // The overnight session counts on the 6th, the date of the file that holds it, though it
    // started on the evening before.
    const SessionPeriode &nuit = bilan.Sessions[3];
    QCOMPARE(nuit.Date, QDate(2004, 3, 6));
    QCOMPARE(nuit.Poste, 5);
    QCOMPARE(nuit.SecDebut, SecondesJour(23, 30, 0));
    QCOMPARE(nuit.SecFin, SecondesJour(0, 40, 0));
    QCOMPARE(nuit.Minutes, 70);
    QCOMPARE(nuit.Centimes, 11667);
    QCOMPARE(bilan.Profils[nuit.Profil].Nom, QStringLiteral("Simple"));
    QCOMPARE(bilan.Fichiers[nuit.Fichier], QStringLiteral("Bil-6-3-2004.txt"));

    // Postes is indexed by post number, so index 3 is post 3. A post with no session still has an
    // entry, with zero sessions.
    QCOMPARE(bilan.Postes[3].Centimes, 12617);
    QCOMPARE(bilan.Postes[12].Sessions, 1);
    QCOMPARE(bilan.Postes[2].Sessions, 0);
    QStringList profils;
    for (const ProfilPeriode &p : bilan.Profils)
        profils << QStringLiteral("%1 %2 %3").arg(p.Nom).arg(p.Somme.Sessions).arg(p.Somme.Centimes);
    // Profiles appear in the order first met, the unknown "Étudiant" included, each with its own
    // sessions and centimes.
    QCOMPARE(profils, QStringList({"Simple 2 24284", "Abonné 1 2000", "Privilégié 1 15000", "Étudiant 1 1000"}));

    // 9:05:03 to 10:20:45, 10:00 to 10:30, 14:00 to 15:00, 23:30 to 0:40
    // across midnight, 16:00 to 16:10.
    std::array<qint64, 24> attendu{};
    // Hour 9 loses the 5 min 3 s before 9:05:03, which is 303 s. Hour 10 gets 20 min 45 s of that
    // session plus a full half hour of another.
    attendu[9] = 3600 - 303;
    attendu[10] = 20 * 60 + 45 + 1800;
    attendu[14] = 3600;
    attendu[23] = 1800;
    attendu[0] = 2400;
    attendu[16] = 600;
    for (int h = 0; h < 24; ++h)
        QCOMPARE(bilan.SecondesParHeure[size_t(h)], attendu[size_t(h)]);
    // Two days hold files in the range. Hour 14 holds 3600 busy seconds, and the expected
    // occupancy over those two days is 0.5.
    QCOMPARE(bilan.JoursOuverts(), 2);
    QCOMPARE(bilan.PostesOccupes(14), 0.5);
}

// Under a day file's name, what the folder lists as a file counts, a link
// to a day file too; a folder, a link that leads nowhere and a FIFO (which
// would block a read) are passed over.
void TestBilanPeriode::autresNoeuds()
{
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), Fichier({A1}));
    Ecrire(QStringLiteral("ailleurs.txt"), Fichier({B1}));
    // A folder under a day file's name is passed over.
    QVERIFY(QDir().mkdir(QStringLiteral("Bil-6-3-2004.txt")));
    QCOMPARE(::symlink("ailleurs.txt", "Bil-7-3-2004.txt"), 0);
    QCOMPARE(::symlink("nulle-part.txt", "Bil-8-3-2004.txt"), 0);
    // A FIFO under a day file's name is passed over without ever being opened.
    QCOMPARE(::mkfifo("Bil-9-3-2004.txt", 0666), 0);
    const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 1), QDate(2004, 3, 31));
    QCOMPARE(Resumes(bilan), QStringList({"05/03/2004 1 76 12617", "07/03/2004 1 60 15000"}));
    // The passed-over entries are not reported as unreadable; only the real file and the symlink
    // to a readable file count.
    QVERIFY(bilan.Illisibles.isEmpty());
}

// A copy kept by a hard link to the day file counts once.
void TestBilanPeriode::lienDur()
{
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), Fichier({A1, A2}));
    // A hard link shares the day file's data, so the "-1" copy has the same bytes and adds no
    // session.
    QCOMPARE(::link("Bil-5-3-2004.txt", "Bil-5-3-2004-1.txt"), 0);
    Ecrire(QStringLiteral("Bil-5-3-2004-2.txt"), Fichier({B1}));
    const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 5), QDate(2004, 3, 5));
    QCOMPARE(Resumes(bilan), QStringList{"05/03/2004 3 166 29617"});
    // The day lists every file read for it, sorted by name.
    QCOMPARE(bilan.Jours[0].Fichiers, QStringList({"Bil-5-3-2004-1.txt", "Bil-5-3-2004-2.txt", "Bil-5-3-2004.txt"}));
    // The identical copies count under the day file's name.
    QCOMPARE(bilan.Fichiers[bilan.Sessions[0].Fichier], QStringLiteral("Bil-5-3-2004-2.txt"));
    QCOMPARE(bilan.Fichiers[bilan.Sessions[1].Fichier], QStringLiteral("Bil-5-3-2004.txt"));
}

// The progress is told after each file; a refusal stops the reading with
// the files read so far.
void TestBilanPeriode::interruption()
{
    DossierDeTravail dossier;
    // Sessions of their own each day: a day file that begins with the rows
    // of the day before holds that run's table.
    for (int d = 1; d <= 4; ++d)
        Ecrire(NomFichierJour(QDate(2004, 3, d)), Fichier({{d, A1.debut, A1.fin, A1.profil, A1.centimes}}));
    QList<QPair<int, int>> appels;
    const BilanPeriode bilan =
        CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 1), QDate(2004, 3, 31), [&appels](int fait, int total) {
            appels.append({fait, total});
            return fait < 2;
        });
    // Four files are in range, so every call reports a total of 4.
    QCOMPARE(appels, (QList<QPair<int, int>>{{0, 4}, {1, 4}, {2, 4}}));
    QVERIFY(bilan.Annule);
    QCOMPARE(Resumes(bilan), QStringList({"01/03/2004 1 76 12617", "02/03/2004 1 76 12617"}));

    // Refusing at the first call, before any file, leaves nothing counted.
    const BilanPeriode refus =
        CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 1), QDate(2004, 3, 31), [](int, int) { return false; });
    QVERIFY(refus.Annule);
    QCOMPARE(refus.Total.Sessions, 0);
}

// A quarter as the program leaves it, summed for "le mois dernier" and
// whole, against the sessions as they happened, summed here another way
// (the busy time second by second).
void TestBilanPeriode::trimestre()
{
    DossierDeTravail dossier;
    const QDate premier(2024, 4, 1);
    // 91 days cover 1 April to 30 June 2024. The file count check guards against generation that
    // writes too little for the comparison to mean much.
    const Trimestre trimestre = EcrireTrimestre(premier, 91, 20240401);
    QVERIFY(trimestre.fichiers.size() > 100);

    // Seen from 15 July, the previous month is June, 1st to 30th.
    const Periode juin = PeriodeRapide(ChoixPeriode::MoisDernier, QDate(2024, 7, 15));
    QCOMPARE(juin.Debut, QDate(2024, 6, 1));
    QCOMPARE(juin.Fin, QDate(2024, 6, 30));
    // Checked twice: for June alone, where May's last file still has to be read to attribute the 1
    // June rows, and for the whole quarter.
    for (const Periode &periode : {juin, Periode{premier, premier.addDays(90)}}) {
        const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), periode.Debut, periode.Fin);
        QVERIFY(bilan.Illisibles.isEmpty());
        QCOMPARE(bilan.LignesDouteuses, 0);

        SommePeriode total;
        std::array<SommePeriode, NbPostes + 1> postes{};
        QMap<QString, qint64> profils;
        std::array<qint64, 24> heures{};
        QStringList jours;
        for (auto it = trimestre.sessions.cbegin(); it != trimestre.sessions.cend(); ++it) {
            if (it.key() < periode.Debut || it.key() > periode.Fin)
                continue;
            SommePeriode jour;
            for (const Session &s : it.value()) {
                jour.Sessions += 1;
                jour.Minutes += s.Minutes();
                jour.Centimes += s.centimes;
                postes[size_t(s.poste)].Centimes += s.centimes;
                profils[s.profil] += s.centimes;
                // Counts each busy second into its hour, stepping modulo one day. An overnight
                // session such as 23:40 to 0:25:10 thus adds 1200 s to hour 23 and 1510 s to hour
                // 0.
                for (int t = s.debut; t != s.fin; t = (t + 1) % Jour)
                    ++heures[size_t(t / 3600)];
            }
            total.Sessions += jour.Sessions;
            total.Minutes += jour.Minutes;
            total.Centimes += jour.Centimes;
            // Every generated date holds either sessions or an empty list, so the expected day
            // lines match the summary's, zero days included.
            jours << Resume({it.key(), jour, {}});
        }
        QCOMPARE(bilan.Total.Sessions, total.Sessions);
        QCOMPARE(bilan.Total.Minutes, total.Minutes);
        QCOMPARE(bilan.Total.Centimes, total.Centimes);
        QCOMPARE(Resumes(bilan), jours);
        for (int p = 1; p <= NbPostes; ++p)
            QCOMPARE(bilan.Postes[size_t(p)].Centimes, postes[size_t(p)].Centimes);
        // Exactly three profiles are generated.
        QCOMPARE(bilan.Profils.size(), 3);
        for (const ProfilPeriode &p : bilan.Profils)
            QCOMPARE(p.Somme.Centimes, profils.value(p.Nom));
        for (int h = 0; h < 24; ++h)
            QCOMPARE(bilan.SecondesParHeure[size_t(h)], heures[size_t(h)]);
    }
}

// The export, read back with a CSV reader: the columns, one row a session,
// and sums that give the totals.
void TestBilanPeriode::csv()
{
    DossierDeTravail dossier;
    const QDate premier(2024, 4, 1);
    // Seed 7 gives a different quarter from the one trimestre() uses; only May is summed.
    EcrireTrimestre(premier, 91, 7);
    const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QVERIFY(bilan.Total.Sessions > 100);
    ExporterBilanPeriode(QStringLiteral("export.csv"), bilan);

    QFile fichier(QStringLiteral("export.csv"));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    // The export starts with three fixed bytes that the parse below skips with mid(3). Every line
    // ends in CR LF, and a bare LF never appears twice in a row.
    QVERIFY(octets.startsWith("\xEF\xBB\xBF"));
    QVERIFY(octets.endsWith("\r\n"));
    QVERIFY(!octets.contains("\n\n"));
    // Records come back split on ';' and CR LF, with quoted fields unwrapped.
    const QList<QStringList> lignes = LireCsv(QString::fromUtf8(octets.mid(3)));

    QCOMPARE(lignes[0], QStringList({"Date", "Poste", "Début", "Fin", "Minutes", "Profil", "Somme (DA)", "Fichier"}));
    qsizetype i = 1;
    SommePeriode sessions;
    QMap<QString, qint64> parDate;
    // The sessions section ends at the blank line, which LireCsv returns as a record of one empty
    // field.
    for (; i < lignes.size() && lignes[i] != QStringList{QString()}; ++i) {
        const QStringList &l = lignes[i];
        QCOMPARE(l.size(), 8);
        const QDate date = QDate::fromString(l[0], QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(date >= bilan.Debut && date <= bilan.Fin, qPrintable(l[0]));
        QVERIFY(l[1].toInt() >= 1 && l[1].toInt() <= NbPostes);
        QVERIFY(QTime::fromString(l[2], QStringLiteral("HH:mm:ss")).isValid());
        QVERIFY(QTime::fromString(l[3], QStringLiteral("HH:mm:ss")).isValid());
        QVERIFY(QStringList({"Simple", "Abonné", "Privilégié"}).contains(l[5]));
        // Amounts use a comma and two decimals; any other shape fails here with the field's text.
        const qint64 centimes = CentimesCsv(l[6]);
        QVERIFY2(centimes != LLONG_MIN, qPrintable(l[6]));
        QVERIFY(l[7].startsWith(QStringLiteral("Bil-")));
        sessions.Sessions += 1;
        sessions.Minutes += l[4].toLongLong();
        sessions.Centimes += centimes;
        parDate[l[0]] += centimes;
    }
    QCOMPARE(sessions.Sessions, bilan.Total.Sessions);
    QCOMPARE(sessions.Minutes, bilan.Total.Minutes);
    QCOMPARE(sessions.Centimes, bilan.Total.Centimes);

    // The per-day section, and its total line.
    ++i;
    // The blank line has been stepped over; the per-day section follows it, with its own header.
    QCOMPARE(lignes[i], QStringList({"Date", "Sessions", "Minutes", "Recette (DA)"}));
    qint64 jours = 0;
    for (const JourPeriode &j : bilan.Jours) {
        const QStringList &l = lignes[++i];
        const QString date = j.Date.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(l[0], date);
        QCOMPARE(CentimesCsv(l[3]), parDate.value(date));
        QCOMPARE(l[1].toLongLong(), j.Somme.Sessions);
        jours += CentimesCsv(l[3]);
    }
    QCOMPARE(jours, bilan.Total.Centimes);
    // The total line sums sessions, minutes and the amount with a comma. It is the last record,
    // since the trailing CR LF adds none.
    QCOMPARE(lignes[++i],
             QStringList({"Total", QString::number(bilan.Total.Sessions), QString::number(bilan.Total.Minutes),
                          TexteCentimes(bilan.Total.Centimes, u',')}));
    QCOMPARE(i, lignes.size() - 1);
}

// A damaged cell holding the separator or quotes comes back whole; a time
// that does not read is exported as its text.
void TestBilanPeriode::csvChampsProteges()
{
    DossierDeTravail dossier;
    QByteArray octets = Fichier({A1, B1});
    // The profile cell now holds the field separator and quotes, so the export has to quote it and
    // double the inner quotes.
    octets.replace("Simple", "Sim;\"ple\"");
    // This start time no longer reads; the export writes the cell's trimmed text in place of a
    // time.
    octets.replace("  14  h 0  mn 0  s", "  14 h ?");
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), octets);
    const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 5), QDate(2004, 3, 5));
    // CsvBilanPeriode gives the bytes that ExporterBilanPeriode writes, read here without a file.
    const QList<QStringList> lignes = LireCsv(QString::fromUtf8(CsvBilanPeriode(bilan).mid(3)));
    QCOMPARE(
        lignes[1],
        QStringList({"05/03/2004", "3", "09:05:03", "10:20:45", "76", "Sim;\"ple\"", "126,17", "Bil-5-3-2004.txt"}));
    QCOMPARE(lignes[2],
             QStringList({"05/03/2004", "1", "14 h ?", "15:00:00", "60", "Privilégié", "150,00", "Bil-5-3-2004.txt"}));
}

// The export of a run whose date was set back: each session once, on the
// date of the first file that holds it.
void TestBilanPeriode::csvDateReculee_data()
{
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QStringList>("lignes");
    const QString entete = QStringLiteral("Date;Poste;Début;Fin;Minutes;Profil;Somme (DA);Fichier");
    const QString entetePeriode = QStringLiteral("Date;Sessions;Minutes;Recette (DA)");
    // The set-back session counts on the 5th. The two rows shared with the 10th's file are
    // exported under the 10th's date and file, and never a second time under the 5th.
    const QString r3 = QStringLiteral("05/03/2004;6;15:00:00;15:30:00;30;Simple;30,00;Bil-5-3-2004.txt");
    QTest::newRow("le mois") << QDate(2004, 3, 1) << QDate(2004, 3, 31)
                             << QStringList{entete,
                                            r3,
                                            "10/03/2004;2;10:00:00;10:30:00;30;Simple;30,00;Bil-10-3-2004.txt",
                                            "10/03/2004;4;11:00:00;11:30:00;30;Simple;30,00;Bil-10-3-2004.txt",
                                            "",
                                            entetePeriode,
                                            "05/03/2004;1;30;30,00",
                                            "10/03/2004;2;60;60,00",
                                            "Total;3;90;90,00",
                                            ""};
    // With the 10th outside the week, its rows are neither in the sessions section nor in the
    // per-day section.
    QTest::newRow("la semaine du 5") << QDate(2004, 3, 1) << QDate(2004, 3, 7)
                                     << QStringList{
                                            entete, r3, "", entetePeriode, "05/03/2004;1;30;30,00", "Total;1;30;30,00",
                                            ""};
}

void TestBilanPeriode::csvDateReculee()
{
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QStringList, lignes);
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("Bil-10-3-2004.txt"), Fichier({R1, R2}));
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), Fichier({R1, R2, R3}));
    const QByteArray csv = CsvBilanPeriode(CalculerBilanPeriode(dossier.path(), debut, fin));
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // Splitting on CR LF leaves an empty string after the last line, and the blank separator line
    // gives an empty string in the middle, as the expected lists show.
    QCOMPARE(QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n")), lignes);
}

// The summary reads the cells the consultation reads, line ends across the
// reader's buffer and Ctrl-Z included.
void TestBilanPeriode::lectureIdentique_data()
{
    QTest::addColumn<QByteArray>("contenu");
    // A five-line header followed by cells; the first two numbers are read as the line count and
    // the columns.
    const QByteArray tete = "9\r\n6\r\n0\r\n0\r\n 0.0E+0000\r\n";
    QTest::newRow("exemple") << tete + Lignes(Cellules(A1) + Cellules(B1));
    // A lone CR, a lone LF, a line longer than a cell, an empty line and a last line with no end,
    // all read the same way by both readers.
    QTest::newRow("CR seul, LF seul, ligne longue")
        << tete + QByteArray("a\rb\nc\r\n") + QByteArray(40, 'x') + "\r\n\r\nfin";
    // Ctrl-Z inside a line ends the text there.
    QTest::newRow("Ctrl-Z") << tete +
            QByteArray("a\r\nb\x1a"
                       "c\r\nd\r\n");
    QTest::newRow("Ctrl-Z après CR") << tete +
            QByteArray("a\r\x1a"
                       "b\r\n");
    for (int decalage : {-2, -1, 0, 1}) {
        // A CR, or its LF, on the last byte of the 64 KiB buffer.
        QByteArray contenu = "100000\r\n1\r\n0\r\n0\r\n0\r\n";
        int i = 0;
        while (contenu.size() < 65536 - 40)
            contenu += QByteArray::number(i++) + "\r\n";
        // The filler of 'y' puts CR at byte 65536 + decalage. At -1 that is the last byte of the
        // first 64 KiB read; at -2 the LF is that last byte; at 0 the CR opens the second read.
        contenu += QByteArray(65536 + decalage - contenu.size(), 'y') + "\r\n" + QByteArray(30, 'z') + "\r\nfin\r\n";
        QTest::newRow(qPrintable(QStringLiteral("bord du tampon %1").arg(decalage))) << contenu;
    }
    for (int decalage : {-3, -1, 0, 1, 30}) {
        // Rows of six cells across the end of the 64 KiB buffer: the cells
        // read before it must outlast the next read.
        QByteArray contenu = "20000\r\n6\r\n0\r\n0\r\n0\r\n";
        int i = 0;
        while (contenu.size() < 65536 - 60)
            contenu += "cellule " + QByteArray::number(i++) + "\r\n";
        // The row that crosses the buffer end is followed by more than a full buffer of further
        // cells. Any cell held only by a view into the old buffer would then show the new bytes.
        contenu += QByteArray(65536 + decalage - contenu.size(), 'y') + "\r\n";
        // The next read fills the whole buffer again, over the row's cells.
        for (int j = 0; contenu.size() < 2 * 65536 + 100; ++j)
            contenu += "suite " + QByteArray::number(j) + "\r\n";
        QTest::newRow(qPrintable(QStringLiteral("six cases au bord du tampon %1").arg(decalage))) << contenu;
    }
    // A Ctrl-Z in the second buffer ends the text there.
    QByteArray long_ = "100000\r\n1\r\n0\r\n0\r\n0\r\n";
    // About 70000 bytes of lines, so the Ctrl-Z below falls in the second buffer read.
    for (int i = 0; long_.size() < 70000; ++i)
        long_ += QByteArray::number(i) + "\r\n";
    QTest::newRow("Ctrl-Z dans le second tampon") << long_ +
            "avant\x1a"
            "apres\r\nplus\r\n";
}

void TestBilanPeriode::lectureIdentique()
{
    QFETCH(QByteArray, contenu);
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("f.txt"), contenu);

    LecteurTexte consultation(QStringLiteral("f.txt"));
    const TeteBilan tete = LireTeteBilan(consultation);
    QList<QString> attendues;
    // The reference cells come from the cell-by-cell reader of the consultation view, asked for
    // one row fewer than the header's line count.
    LireCellulesBilan(consultation, qint64(tete.Lignes) - 1, tete.Colonnes, attendues);

    QVERIFY(!attendues.isEmpty());

    // A row at a time, as the summary reads them: the same cells, the rows
    // in order, none longer than its columns.
    LecteurTexte parLignes(QStringLiteral("f.txt"));
    LireTeteBilan(parLignes);
    QList<QString> rangees;
    qint64 rangee = 0;
    // Each callback gets the row number, a pointer to that row's cells and their count. The rows
    // must come in order from 0, and the cells, decoded from ANSI, must match the reference
    // reader's exactly.
    ParcourirLignesBilan<6>(parLignes, qint64(tete.Lignes) - 1, tete.Colonnes,
                            [&](qint64 r, const QByteArrayView *cellules, qsizetype n) {
                                QCOMPARE(r, rangee++);
                                QVERIFY(n <= tete.Colonnes);
                                for (qsizetype c = 0; c < n; ++c)
                                    rangees.append(DepuisAnsi(cellules[c]));
                            });
    QCOMPARE(rangees, attendues);
}

// Each row here comes first in a file of six columns, followed by rows as
// the accounting writes them, then again in a file of seven columns, whose
// seventh cells are passed over: both give the session expected.
void TestBilanPeriode::ligneLue_data()
{
    QTest::addColumn<QByteArray>("ligne"); // the six cells, line ends included
    QTest::addColumn<int>("suivantes");    // rows of A1 after it
    QTest::addColumn<int>("poste");
    QTest::addColumn<int>("debut");
    QTest::addColumn<int>("fin");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("profil");
    QTest::addColumn<qint64>("centimes");
    QTest::addColumn<bool>("douteuse");

    // The six cells as the accounting writes them, padded with spaces: post 3, 9:05:03 to
    // 10:20:45, 76 minutes, profile, 126.17 DA.
    const QByteArrayList ecrite = {"         3",        "  9  h 5  mn 3  s", "  10  h 20  mn 45  s",
                                   "               76", "      Simple",      "          126.17"};
    // c is the cell to replace; -1 keeps the row as written. Every cell ends in CR LF.
    const auto ligne = [&ecrite](int c, const QByteArray &cellule) {
        QByteArrayList cellules = ecrite;
        if (c >= 0)
            cellules[c] = cellule;
        return cellules.join("\r\n") + "\r\n";
    };
    const int d = SecondesJour(9, 5, 3);
    const int f = SecondesJour(10, 20, 45);
    const QString simple = QStringLiteral("Simple");
    // A row as written reads back exactly, and is not doubtful.
    QTest::newRow("écrite") << ligne(-1, {}) << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    // 1300 rows after it make the file longer than two 64 KiB reads.
    QTest::newRow("écrite, fichier de plus de deux tampons")
        << ligne(-1, {}) << 1300 << 3 << d << f << 76 << simple << qint64(12617) << false;
    QTest::newRow("poste 05") << ligne(0, "        05") << 20 << 5 << d << f << 76 << simple << qint64(12617) << false;
    // Post 0, 19 or 100 is out of range: the post reads as 0 and the row is doubtful, while its
    // other cells still count.
    QTest::newRow("poste 0") << ligne(0, "         0") << 20 << 0 << d << f << 76 << simple << qint64(12617) << true;
    QTest::newRow("poste 19") << ligne(0, "        19") << 20 << 0 << d << f << 76 << simple << qint64(12617) << true;
    QTest::newRow("poste 100") << ligne(0, "       100") << 20 << 0 << d << f << 76 << simple << qint64(12617) << true;
    // Hour 24 does not read as a time. SecDebut is -1, the row is doubtful, and TexteDebut returns
    // the cell's trimmed text.
    QTest::newRow("heure 24") << ligne(1, "  24  h 0  mn 0  s") << 20 << 3 << -1 << f << 76 << simple << qint64(12617)
                              << true;
    QTest::newRow("heure à espaces simples")
        << ligne(2, "  10 h 20 mn 45 s") << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    QTest::newRow("heure à trois chiffres")
        << ligne(1, "  009  h 5  mn 3  s") << 20 << 3 << -1 << f << 76 << simple << qint64(12617) << true;
    // Negative minutes are taken as written; only a number too long to read makes them 0 and
    // doubtful.
    QTest::newRow("minutes signées") << ligne(3, "              -5") << 20 << 3 << d << f << -5 << simple
                                     << qint64(12617) << false;
    QTest::newRow("minutes de dix chiffres")
        << ligne(3, "      1234567890") << 20 << 3 << d << f << 0 << simple << qint64(12617) << true;
    QTest::newRow("profil inconnu") << ligne(4, "      Simplex") << 20 << 3 << d << f << 76 << "Simplex"
                                    << qint64(12617) << false;
    QTest::newRow("profil en minuscules")
        << ligne(4, "      abonn\xe9") << 20 << 3 << d << f << 76 << QStringLiteral("abonné") << qint64(12617) << false;
    QTest::newRow("virgule") << ligne(5, "          126,17") << 20 << 3 << d << f << 76 << simple << qint64(12617)
                             << false;
    // Amounts round to the nearest centime: 126.175 gives 12618, and one decimal is tenths, so
    // 126.5 gives 12650.
    QTest::newRow("trois décimales") << ligne(5, "          126.175") << 20 << 3 << d << f << 76 << simple
                                     << qint64(12618) << false;
    QTest::newRow("une décimale") << ligne(5, "          126.5") << 20 << 3 << d << f << 76 << simple << qint64(12650)
                                  << false;
    QTest::newRow("sans unités") << ligne(5, "          .50") << 20 << 3 << d << f << 76 << simple << qint64(50)
                                 << false;
    QTest::newRow("case de 25 caractères")
        << ligne(5, QByteArray(19, ' ') + "126.17") << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    // Cells keep 25 characters. With 20 spaces, "126.17" loses its last digit, and "126.1" gives
    // 12610 without the row being doubtful.
    QTest::newRow("case de 26 caractères, coupée")
        << ligne(5, QByteArray(20, ' ') + "126.17") << 20 << 3 << d << f << 76 << simple << qint64(12610) << false;
    // Cutting the end time to 25 characters loses its "s", so the end does not read and the row is
    // doubtful.
    QTest::newRow("heure de 26 caractères, coupée") << ligne(2, QByteArray(8, ' ') + "10  h 20  mn 45  s") << 20 << 3
                                                    << d << -1 << 76 << simple << qint64(12617) << true;
    QTest::newRow("espace après le montant")
        << ligne(5, "          126.17 ") << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    QTest::newRow("tabulations avant le poste")
        << ligne(0, "\t\t3") << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    // A NUL after the digits makes the post unreadable; leading tabs, by contrast, are trimmed
    // like spaces.
    QTest::newRow("NUL après le poste") << ligne(0, QByteArray("         3\0", 11)) << 20 << 0 << d << f << 76 << simple
                                        << qint64(12617) << true;
    // The first cell ends in a lone CR, which still ends the line.
    QByteArray crSeul = ligne(-1, {});
    crSeul.replace("         3\r\n", "         3\r");
    QTest::newRow("CR sans LF") << crSeul << 20 << 3 << d << f << 76 << simple << qint64(12617) << false;
    // An empty amount reads as 0 and marks the row doubtful.
    QTest::newRow("montant vide") << ligne(5, "") << 20 << 3 << d << f << 76 << simple << qint64(0) << true;
}

void TestBilanPeriode::ligneLue()
{
    QFETCH(QByteArray, ligne);
    QFETCH(int, suivantes);
    QFETCH(int, poste);
    QFETCH(int, debut);
    QFETCH(int, fin);
    QFETCH(int, minutes);
    QFETCH(QString, profil);
    QFETCH(qint64, centimes);
    QFETCH(bool, douteuse);

    DossierDeTravail dossier;
    for (const int colonnes : {6, 7}) {
        // The seventh cell of a row is passed over.
        const QByteArray septieme = colonnes == 7 ? QByteArray("x\r\n") : QByteArray();
        // The header line count is one more than the rows, so the tested row plus the suivantes
        // rows of A1 are all read.
        QByteArray contenu = QByteArray::number(suivantes + 2) + "\r\n" + QByteArray::number(colonnes) +
            "\r\n0\r\n0\r\n 0.0E+0000\r\n" + ligne + septieme;
        // In the seven-column file, each row carries one extra cell "x", which must be skipped
        // without shifting the cells of the rows after it.
        const QByteArray a1 = Lignes(Cellules(A1)) + septieme;
        for (int i = 0; i < suivantes; ++i)
            contenu += a1;
        Ecrire(QStringLiteral("Bil-5-3-2004.txt"), contenu);
        const BilanPeriode bilan = CalculerBilanPeriode(dossier.path(), QDate(2004, 3, 5), QDate(2004, 3, 5));

        // Every row counts as a session, doubtful or not.
        QCOMPARE(bilan.Sessions.size(), suivantes + 1);
        const SessionPeriode &s = bilan.Sessions.first();
        QCOMPARE(s.Poste, poste);
        QCOMPARE(s.SecDebut, debut);
        QCOMPARE(s.SecFin, fin);
        QCOMPARE(s.Minutes, minutes);
        QCOMPARE(bilan.Profils[s.Profil].Nom, profil);
        QCOMPARE(s.Centimes, centimes);
        QCOMPARE(s.Douteuse, douteuse);
        QCOMPARE(bilan.LignesDouteuses, douteuse ? 1 : 0);
        // An unreadable time is kept as the text of its cell: split on '\r', element 1 is the
        // start cell and element 2 the end cell.
        if (debut < 0)
            QCOMPARE(bilan.TexteDebut(s), DepuisAnsi(Elaguee(ligne.split('\r')[1])));
        if (fin < 0)
            QCOMPARE(bilan.TexteFin(s), DepuisAnsi(Elaguee(ligne.split('\r')[2])));
        // The rows after it are A1's.
        const SessionPeriode &derniere = bilan.Sessions.last();
        QCOMPARE(derniere.Poste, A1.poste);
        QCOMPARE(derniere.SecDebut, A1.debut);
        QCOMPARE(derniere.SecFin, A1.fin);
        QCOMPARE(derniere.Centimes, A1.centimes);
        // The totals add the tested row to every A1 row, so a row misread because of the one
        // before it would change them.
        QCOMPARE(bilan.Total.Centimes, centimes + suivantes * A1.centimes);
        QCOMPARE(bilan.Total.Minutes, minutes + suivantes * A1.Minutes());
    }
}

void TestBilanPeriode::nomsFichiers_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("copie");
    // Copy number 0 means the day file itself; copies are numbered from 1, so "-0" is rejected.
    QTest::newRow("jour") << "Bil-5-3-2004.txt" << QDate(2004, 3, 5) << 0;
    QTest::newRow("décembre") << "Bil-14-12-2004.txt" << QDate(2004, 12, 14) << 0;
    QTest::newRow("copie") << "Bil-5-3-2004-1.txt" << QDate(2004, 3, 5) << 1;
    QTest::newRow("copie 12") << "Bil-29-2-2024-12.txt" << QDate(2024, 2, 29) << 12;
    QTest::newRow("zéro en tête") << "Bil-05-3-2004.txt" << QDate() << -1;
    QTest::newRow("copie 0") << "Bil-5-3-2004-0.txt" << QDate() << -1;
    QTest::newRow("date impossible") << "Bil-29-2-2023.txt" << QDate() << -1;
    QTest::newRow("autre extension") << "Bil-5-3-2004.csv" << QDate() << -1;
    QTest::newRow("signe") << "Bil-+5-3-2004.txt" << QDate() << -1;
    QTest::newRow("trop de parties") << "Bil-5-3-2004-1-2.txt" << QDate() << -1;
    QTest::newRow("court") << "Bil-.txt" << QDate() << -1;
}

void TestBilanPeriode::nomsFichiers()
{
    QFETCH(QString, nom);
    QFETCH(QDate, date);
    QFETCH(int, copie);
    QDate lue;
    int copieLue = -1;
    // The return value alone tells a day file's name from any other; the date and copy number are
    // checked only when it is one.
    QCOMPARE(LireNomFichierJour(nom, lue, copieLue), date.isValid());
    if (!date.isValid())
        return;
    QCOMPARE(lue, date);
    QCOMPARE(copieLue, copie);
    // Only an uncopied name is rebuilt exactly from its date, with no leading zeros.
    if (copie == 0)
        QCOMPARE(NomFichierJour(lue), nom);
}

void TestBilanPeriode::montants_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<bool>("lu");
    QTest::addColumn<qint64>("centimes");
    QTest::newRow("point") << QByteArray("          126.17") << true << qint64(12617);
    QTest::newRow("virgule") << QByteArray("          126,17") << true << qint64(12617);
    QTest::newRow("entier") << QByteArray("150") << true << qint64(15000);
    QTest::newRow("une décimale") << QByteArray("0.5") << true << qint64(50);
    QTest::newRow("négatif") << QByteArray("-3.50") << true << qint64(-350);
    // Halves round upward: 1.005 gives 101.
    QTest::newRow("trois décimales") << QByteArray("1.005") << true << qint64(101);
    QTest::newRow("sans unité") << QByteArray(",75") << true << qint64(75);
    QTest::newRow("vide") << QByteArray("   ") << false << qint64(0);
    QTest::newRow("deux séparateurs") << QByteArray("1.234,50") << false << qint64(0);
    QTest::newRow("lettres") << QByteArray("12 DA") << false << qint64(0);
    QTest::newRow("séparateur seul") << QByteArray(".") << false << qint64(0);
}

void TestBilanPeriode::montants()
{
    QFETCH(QByteArray, texte);
    QFETCH(bool, lu);
    QFETCH(qint64, centimes);
    qint64 valeur = 0;
    // A rejected text leaves valeur unchecked.
    QCOMPARE(LireCentimes(texte, valeur), lu);
    if (lu)
        QCOMPARE(valeur, centimes);
}

void TestBilanPeriode::heures_data()
{
    QTest::addColumn<QByteArray>("texte");
    QTest::addColumn<int>("secondes");
    QTest::newRow("exemple") << QByteArray("  9  h 5  mn 3  s") << SecondesJour(9, 5, 3);
    QTest::newRow("minuit") << QByteArray("0  h 0  mn 0  s") << 0;
    QTest::newRow("dernière seconde") << QByteArray("23  h 59  mn 59  s") << Jour - 1;
    // The spaces between the parts are optional.
    QTest::newRow("serré") << QByteArray("10h20mn45s") << SecondesJour(10, 20, 45);
    // Hours above 23, minutes above 59, a missing part or trailing text all give -1.
    QTest::newRow("24 heures") << QByteArray("24  h 0  mn 0  s") << -1;
    QTest::newRow("minutes 60") << QByteArray("9  h 60  mn 0  s") << -1;
    QTest::newRow("sans secondes") << QByteArray("9  h 5  mn") << -1;
    QTest::newRow("de trop") << QByteArray("9  h 5  mn 3  s 4") << -1;
    QTest::newRow("vide") << QByteArray() << -1;
}

void TestBilanPeriode::heures()
{
    QFETCH(QByteArray, texte);
    QFETCH(int, secondes);
    // The result is seconds since midnight, or -1 if the text does not read as a time.
    QCOMPARE(LireSecondesHeure(texte), secondes);
}

void TestBilanPeriode::periodesRapides_data()
{
    QTest::addColumn<int>("choix");
    QTest::addColumn<QDate>("aujourdhui");
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    const QDate vendredi(2004, 3, 5);
    QTest::newRow("aujourd'hui") << int(ChoixPeriode::Aujourdhui) << vendredi << vendredi << vendredi;
    // Weeks run Monday to Sunday: Friday 5 March 2004 belongs to 1–7 March, and so does Sunday the
    // 7th.
    QTest::newRow("cette semaine") << int(ChoixPeriode::CetteSemaine) << vendredi << QDate(2004, 3, 1)
                                   << QDate(2004, 3, 7);
    QTest::newRow("cette semaine, un dimanche")
        << int(ChoixPeriode::CetteSemaine) << QDate(2004, 3, 7) << QDate(2004, 3, 1) << QDate(2004, 3, 7);
    // A week can straddle the new year: 1 January 2025 falls in 30 December to 5 January.
    QTest::newRow("cette semaine, à cheval sur l'année")
        << int(ChoixPeriode::CetteSemaine) << QDate(2025, 1, 1) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
    QTest::newRow("ce mois, bissextile") << int(ChoixPeriode::CeMois) << QDate(2024, 2, 10) << QDate(2024, 2, 1)
                                         << QDate(2024, 2, 29);
    QTest::newRow("le mois dernier") << int(ChoixPeriode::MoisDernier) << QDate(2024, 3, 31) << QDate(2024, 2, 1)
                                     << QDate(2024, 2, 29);
    QTest::newRow("le mois dernier, en janvier")
        << int(ChoixPeriode::MoisDernier) << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    QTest::newRow("cette année") << int(ChoixPeriode::CetteAnnee) << vendredi << QDate(2004, 1, 1)
                                 << QDate(2004, 12, 31);
}

void TestBilanPeriode::periodesRapides()
{
    QFETCH(int, choix);
    QFETCH(QDate, aujourdhui);
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    const Periode periode = PeriodeRapide(ChoixPeriode(choix), aujourdhui);
    QCOMPARE(periode.Debut, debut);
    QCOMPARE(periode.Fin, fin);
}

void TestBilanPeriode::tranches_data()
{
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QStringList>("noms");
    QTest::addColumn<QList<qint64>>("centimes");
    // A week is cut into days named by day of month. The 5th holds 14617 centimes and the 6th
    // holds 15000.
    QTest::newRow("une semaine, par jour")
        << QDate(2004, 3, 1) << QDate(2004, 3, 7) << QStringList({"1", "2", "3", "4", "5", "6", "7"})
        << QList<qint64>({0, 0, 0, 0, 14617, 15000, 0});
    // Weekly slices start on Mondays. The first begins at the period's start, 4 February, and runs
    // until the Monday of 9 February. Both files fall in the week of 1 March, giving 14617 + 15000
    // = 29617.
    QTest::newRow("deux mois, par semaine")
        << QDate(2004, 2, 4) << QDate(2004, 3, 31)
        << QStringList({"04/02", "09/02", "16/02", "23/02", "01/03", "08/03", "15/03", "22/03", "29/03"})
        << QList<qint64>({0, 0, 0, 0, 29617, 0, 0, 0, 0});
    // A year is cut into months named in French abbreviated form with a two-digit year, whatever
    // the default locale set in init().
    QTest::newRow("une année, par mois") << QDate(2004, 1, 1) << QDate(2004, 12, 31)
                                         << QStringList({"janv. 04", "févr. 04", "mars 04", "avr. 04", "mai 04",
                                                         "juin 04", "juil. 04", "août 04", "sept. 04", "oct. 04",
                                                         "nov. 04", "déc. 04"})
                                         << QList<qint64>({0, 0, 29617, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

void TestBilanPeriode::tranches()
{
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QStringList, noms);
    QFETCH(QList<qint64>, centimes);
    DossierDeTravail dossier;
    Ecrire(QStringLiteral("Bil-5-3-2004.txt"), Fichier({A1, A2}));
    Ecrire(QStringLiteral("Bil-6-3-2004.txt"), Fichier({B1}));
    // The slices are computed from the summary alone, not from the files.
    const QList<TrancheRecette> tranches = TranchesRecette(CalculerBilanPeriode(dossier.path(), debut, fin));
    QStringList lus;
    QList<qint64> sommes;
    for (const TrancheRecette &t : tranches) {
        lus << t.Nom;
        sommes << t.Centimes;
    }
    QCOMPARE(lus, noms);
    QCOMPARE(sommes, centimes);
    // The slices cover the period exactly, from its first day to its last.
    QCOMPARE(tranches.first().Debut, debut);
    QCOMPARE(tranches.last().Fin, fin);
}

// A test binary with no GUI; the moc include below builds the slots' table for QtTest.
QTEST_GUILESS_MAIN(TestBilanPeriode)
#include "TestBilanPeriode.moc"
