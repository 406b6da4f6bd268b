// A start after a kill: the day files the stopped run may have written since
// its journal, looked at before anything is resumed, so that no session is
// billed twice or left out of every file, whatever day the start falls on.

#include "DossierDeTravail.h"
#include "SessionsDeTest.h"
#include "bilan/RepriseJour.h"
#include "runtime/FichierTexte.h"
#include "state/Comptabilite.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

using Fichiers = QMap<QString, QList<Session>>;

// Every journal built below is launched on this day, and each row passes a day of March against
// it, so 5 is the same day and 6 or 8 a later one.
const QDate Le5(2004, 3, 5);
constexpr qint64 Minuit5 = 1078444800; // 5 March 2004, 0:00 UTC

// Post 3 from 11:00 to 12:00, accounted after the journal was written.
const Session X{3, SecondesJour(11, 0, 0), SecondesJour(12, 0, 0), QStringLiteral("Simple"), 6000};

// Rebuilds the journal's record of an accounted session from a grid Session. The profile text is
// matched against Abonne and Privilegie and falls back to Simple, each time of day gets its UTC
// instant by adding Minuit5, and the price goes from centimes to DA. For X: 39600 to 43200 s, a
// duration of 3600, and 6000 centimes giving 60.0.
CompteJournal Compte(const Session &s)
{
    Profil profil = Profil::Simple;
    for (const Profil p : {Profil::Abonne, Profil::Privilegie})
        if (s.profil == TexteProfil(p))
            profil = p;
    return CompteJournal{s.poste,         s.debut, Minuit5 + s.debut,         s.fin, Minuit5 + s.fin,
                         s.fin - s.debut, profil,  double(s.centimes) / 100.0};
}

// Builds a journal written at 8:00 on 5 March (SecLancement 28800) that names `fichier` and counts
// `sessions`, with `comptes` as sessions accounted but still waiting for a save. With
// poste3Occupe, post 3 still shows busy since X's start, which is how a journal written before X
// was accounted looks. The disconnection total of 120 is what the completed file is later checked
// to carry.
ContenuJournal Journal(const QString &fichier, int sessions, const QList<Session> &comptes, bool poste3Occupe)
{
    ContenuJournal c;
    c.JourLancement = Le5;
    c.SecLancement = 8 * 3600;
    c.LancementUtc = Minuit5 + c.SecLancement;
    c.FichierJour = fichier;
    c.NbSessions = sessions;
    c.TotalDeconnexion = 120;
    for (const Session &s : comptes)
        c.Comptes << Compte(s);
    if (poste3Occupe) {
        PosteJournal p;
        p.Numero = 3;
        p.SecDebut = X.debut;
        p.DebutUtc = Minuit5 + X.debut;
        p.TexteDebut = TexteSecondesJour(p.SecDebut);
        c.Postes << p;
    }
    return c;
}

// Concatenates each session's cells in order, the flat layout that a day's cells are compared
// against.
QStringList CellulesDe(const QList<Session> &sessions)
{
    QStringList cellules;
    for (const Session &s : sessions)
        cellules += Cellules(s);
    return cellules;
}

} // namespace

// These declarations let QTest columns and QFETCH carry the two custom types.
Q_DECLARE_METATYPE(Session)
Q_DECLARE_METATYPE(ContenuJournal)

class TestRepriseJour : public QObject
{
    Q_OBJECT

    std::unique_ptr<DossierDeTravail> m_dossier;

private Q_SLOTS:
    void initTestCase()
    {
        // Minuit5 and the journal's UTC instants only line up with local dates when the process
        // runs in UTC; tzset makes the C library take the new TZ. The C locale keeps number and
        // date text the same on every machine.
        qputenv("TZ", "UTC");
        ::tzset();
        QLocale::setDefault(QLocale::c());
    }
    // QtTest runs init and cleanup around every row of a data-driven function, so each row starts
    // with a new DossierDeTravail that cleanup destroys.
    void init() { m_dossier = std::make_unique<DossierDeTravail>(); }
    void cleanup() { m_dossier.reset(); }

    void reconcilier_data()
    {
        QTest::addColumn<Fichiers>("fichiers");
        QTest::addColumn<ContenuJournal>("journal");
        QTest::addColumn<int>("jour"); // today, in March 2004
        // The expected values follow. meme is MemeJournee and comptes the posts found already
        // accounted in a day file. fichier and lignes are the day file resumed and its rows,
        // manquantes the journal's sessions absent from every file, and complete and
        // lignesCompletees a past day file to finish and its rows.
        QTest::addColumn<bool>("meme");
        QTest::addColumn<QList<int>>("comptes");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QList<Session>>("lignes"); // rows of the day gone on in
        QTest::addColumn<int>("manquantes");
        QTest::addColumn<QString>("complete");
        QTest::addColumn<QList<Session>>("lignesCompletees");

        const QString b5 = QStringLiteral("Bil-5-3-2004.txt"), b6 = QStringLiteral("Bil-6-3-2004.txt");
        const QList<int> aucun, poste3{3};
        const QList<Session> rien;

        QTest::newRow("même jour, rien de plus") << Fichiers{{b5, {A1}}} << Journal(b5, 1, {}, true) << 5 << true
                                                 << aucun << b5 << QList<Session>{A1} << 0 << QString() << rien;
        // The file already holds X while the journal still shows post 3 busy and one session, so X
        // was saved before the journal; post 3 must come out as accounted, not billed again.
        QTest::newRow("même jour, compté et sauvé avant son journal")
            << Fichiers{{b5, {A1, X}}} << Journal(b5, 1, {}, true) << 5 << true << poste3 << b5 << QList<Session>{A1, X}
            << 0 << QString() << rien;
        // Even when the day is over and nothing is resumed, post 3 is still reported as accounted.
        QTest::newRow("le lendemain, compté et sauvé avant son journal")
            << Fichiers{{b5, {A1, X}}} << Journal(b5, 1, {}, true) << 6 << false << poste3 << QString() << rien << 0
            << QString() << rien;
        // The stopped run went on past midnight and saved A1 and X into the 6th's file, which is
        // resumed on the 6th.
        QTest::newRow("sauvé après minuit, repris le jour même")
            << Fichiers{{b5, {A1}}, {b6, {A1, X}}} << Journal(b5, 1, {}, true) << 6 << true << poste3 << b6
            << QList<Session>{A1, X} << 0 << QString() << rien;
        QTest::newRow("sauvé après minuit, repris deux jours plus tard")
            << Fichiers{{b5, {A1}}, {b6, {A1, X}}} << Journal(b5, 1, {}, true) << 8 << false << poste3 << QString()
            << rien << 0 << QString() << rien;
        // A 6th's file holding B1 instead of this run's A1 belongs to another run, so nothing is
        // counted or resumed from it.
        QTest::newRow("fichier du lendemain d'une autre course")
            << Fichiers{{b5, {A1}}, {b6, {B1, X}}} << Journal(b5, 1, {}, true) << 6 << false << aucun << QString()
            << rien << 0 << QString() << rien;
        // The journal counts 2 sessions with X waiting, but the file holds only A1, so X is the
        // one missing and is added to the resumed day.
        QTest::newRow("sauvegarde ratée, même jour") << Fichiers{{b5, {A1}}} << Journal(b5, 2, {X}, false) << 5 << true
                                                     << aucun << b5 << QList<Session>{A1, X} << 1 << QString() << rien;
        // On a later day the missing X completes the 5th's own file instead.
        QTest::newRow("sauvegarde ratée, le lendemain")
            << Fichiers{{b5, {A1}}} << Journal(b5, 2, {X}, false) << 6 << false << aucun << QString() << rien << 1 << b5
            << QList<Session>{A1, X};
        // Here the file already holds X, so nothing is missing or left to complete.
        QTest::newRow("sauvegarde ratée puis refaite par Tc avant le journal")
            << Fichiers{{b5, {A1, X}}} << Journal(b5, 2, {X}, false) << 6 << false << aucun << QString() << rien << 0
            << QString() << rien;
        // With no file named in the journal, today's file is taken only when its rows fit the run:
        // B1 does not, while an empty file or one holding X does.
        QTest::newRow("sans fichier nommé, celui du jour d'une autre course")
            << Fichiers{{b5, {B1}}} << Journal(QString(), 0, {}, true) << 5 << true << aucun << QString() << rien << 0
            << QString() << rien;
        QTest::newRow("sans fichier nommé, le fichier vide que Tc a sauvé avant le journal")
            << Fichiers{{b5, {}}} << Journal(QString(), 0, {}, true) << 5 << true << aucun << b5 << rien << 0
            << QString() << rien;
        QTest::newRow("sans fichier nommé, première sauvegarde avant le journal")
            << Fichiers{{b5, {X}}} << Journal(QString(), 0, {}, true) << 5 << true << poste3 << b5 << QList<Session>{X}
            << 0 << QString() << rien;
        // With no file at all, today's day starts from the waiting X alone.
        QTest::newRow("toutes les sauvegardes ratées, même jour")
            << Fichiers{} << Journal(QString(), 1, {X}, false) << 5 << true << aucun << QString() << QList<Session>{X}
            << 1 << QString() << rien;
        // On a later day, the file of that name from another run is not lost; its bytes are
        // checked under the next free name below.
        QTest::newRow("toutes les sauvegardes ratées, le lendemain, fichier d'une autre course")
            << Fichiers{{b5, {B1}}} << Journal(QString(), 1, {X}, false) << 6 << false << aucun << QString() << rien
            << 1 << b5 << QList<Session>{X};
    }
    void reconcilier()
    {
        QFETCH(Fichiers, fichiers);
        QFETCH(ContenuJournal, journal);
        QFETCH(int, jour);
        QFETCH(bool, meme);
        QFETCH(QList<int>, comptes);
        QFETCH(QString, fichier);
        QFETCH(QList<Session>, lignes);
        QFETCH(int, manquantes);
        QFETCH(QString, complete);
        QFETCH(QList<Session>, lignesCompletees);
        for (auto f = fichiers.cbegin(); f != fichiers.cend(); ++f) {
            QFile sortie(f.key());
            QVERIFY(sortie.open(QIODevice::WriteOnly));
            // "Tc" before any accounting saves the grid's one empty row.
            sortie.write(Fichier(f.value(), f.value().isEmpty() ? 2 : -1));
        }

        const RepriseJournee reprise = ReconcilierJournal(journal, QDate(2004, 3, jour), 6);
        QCOMPARE(reprise.MemeJournee, meme);
        QCOMPARE(reprise.PostesComptes, comptes);
        QCOMPARE(reprise.Fichier, fichier);
        // Rows are counted first and cells compared only when rows are expected, while the
        // completed day's cells are compared even when empty.
        QCOMPARE(reprise.Jour.Sessions(6), int(lignes.size()));
        if (!lignes.isEmpty())
            QCOMPARE(QStringList(reprise.Jour.cellules), CellulesDe(lignes));
        QCOMPARE(reprise.Manquantes.size(), manquantes);
        QCOMPARE(reprise.Complete, complete);
        QCOMPARE(QStringList(reprise.JourComplete.cellules), CellulesDe(lignesCompletees));

        // Written, the completed file holds the rows, their revenue and the
        // journal's disconnection total; another run's file of that name is
        // kept under the next free name.
        if (!complete.isEmpty()) {
            // The bytes of any file already under the name to complete are taken before
            // CompleterJour may replace it.
            const QByteArray avant = fichiers.contains(complete) ? Fichier(fichiers[complete]) : QByteArray();
            CompleterJour(reprise, 6);
            const JourRelu relu = LireJourRelu(complete, 6);
            QCOMPARE(relu.issue, JourRelu::Lu);
            QCOMPARE(QStringList(relu.cellules), CellulesDe(lignesCompletees));
            QCOMPARE(relu.tete.Deconnexion, 120);
            // The head of the file before said 0 DA; X brings 60.
            QCOMPARE(relu.tete.Recette, 60.0);
            // The kept copy is checked only when CompleteRepris is false and a file of that name
            // existed before, as in the last row, where b5 holds another run's B1.
            if (!reprise.CompleteRepris && !avant.isEmpty()) {
                QFile garde(QStringLiteral("Bil-5-3-2004-1.txt"));
                QVERIFY(garde.open(QIODevice::ReadOnly));
                QCOMPARE(garde.readAll(), avant);
            }
        }
    }

    // A journal naming today's file that cannot be read back: the day starts
    // empty, with the sessions only the journal holds.
    void fichierIllisible()
    {
        // Bytes that are not a day file, under the name the journal gives.
        QFile f(QStringLiteral("Bil-5-3-2004.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas un bilan");
        f.close();
        const RepriseJournee reprise =
            ReconcilierJournal(Journal(QStringLiteral("Bil-5-3-2004.txt"), 2, {X}, true), Le5, 6);
        // The journal still fixes the day, but the unreadable name is reported and not resumed.
        // With no file to show X was saved, post 3 is not taken as accounted, and X, waiting in
        // the journal, becomes the day's only row.
        QVERIFY(reprise.MemeJournee);
        QCOMPARE(reprise.FichierIllisible, QStringLiteral("Bil-5-3-2004.txt"));
        QVERIFY(reprise.Fichier.isEmpty());
        QCOMPARE(QStringList(reprise.Jour.cellules), CellulesDe({X}));
        QVERIFY(reprise.PostesComptes.isEmpty());
    }
};

// A QCoreApplication is enough here, as no window is built.
QTEST_GUILESS_MAIN(TestRepriseJour)
#include "TestRepriseJour.moc"
