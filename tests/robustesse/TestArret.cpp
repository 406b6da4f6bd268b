// The program in real processes: one copy per working folder, the stop
// signals, and kills at random moments of a working day.
//
// The kill campaign runs this test program again as the whole program (its
// windows offscreen, the test clock, the boxes recorded) in one working
// folder: each child takes the lock, resumes what the journal holds, reports
// what it restored, then starts, accounts and records outages at random,
// announcing each action before and after it, until it is killed with
// SIGKILL, some right at the replacement of the journal or of a day file or
// at the ledger's write; half the restarts fall on a later day. The parent keeps its own model of the
// days and checks each restart against it: the busy posts with their starts,
// outage times and marks, the outage running or awaiting OK, the
// disconnection total and every balance row, nothing more or less than the
// last action finished or the one in flight; each restart checks that the
// ledger holds every session of the day files once and nothing else; at the
// end, every day file holds exactly the sessions of its day. Post 1 serves a
// subscriber who pays in advance (debits on): each restart also checks that
// the subscriber's record holds exactly the debits of the ledger, each once.
// TAVELIS_COUPURES sets
// the number of kills, TAVELIS_DUREE_COUPURES a bound in seconds,
// TAVELIS_GRAINE the seed.
//
// The workstation agents' run (postesTues) does the same with the counter
// listening on 127.0.0.1 and the eighteen agents (tavelis-poste) as processes
// of their own: this test sends the counter its actions one a line and kills
// the counter and agents at random; the agents' lines on their standard error
// tell what each shows.

#include "Banc.h"
#include "DossierDeTravail.h"
#include "abonnes/DebitAbonne.h"
#include "abonnes/TFenCodeAbonne.h"
#include "abonnes/TableAbonnes.h"
#include "app/Application.h"
#include "app/Demarrage.h"
#include "app/TFenPrincipale.h"
#include "bilan/BilanPeriode.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "bilan/Registre.h"
#include "bilan/RepriseJour.h"
#include "bilan/TFenBilan.h"
#include "postes/LiaisonComptoir.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "reseau/AffichagePoste.h"
#include "reseau/Appariement.h"
#include "reseau/Identite.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "runtime/Verrou.h"
#include "state/Journal.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"
#include "toolkit/GrilleTexte.h"
#include "toolkit/Indicateur.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Prix60 = "60\r\n60\r\n60\r\n";
// Every child's clock: one action every seven seconds from 6:00 on the day.
constexpr qint64 Pas = 7;
const qint64 Debut = QDateTime(QDate(2004, 3, 5), QTime(6, 0), Qt::UTC).toSecsSinceEpoch();

QString Heure(qint64 utc)
{
    const QTime t = QDateTime::fromSecsSinceEpoch(utc, Qt::UTC).time();
    return TexteHeure(t.hour(), t.minute(), t.second());
}

QString Empreinte(const QStringList &cellules)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(cellules.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

void Ecrire(const QString &ligne)
{
    const QByteArray octets = (ligne + u'\n').toUtf8();
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(1, octets.constData() + fait, size_t(octets.size() - fait));
        if (n <= 0)
            ::_exit(9);
        fait += n;
    }
}

// ------------------------------------------------ children

// "--enfant-verrou [attendre|annuler]": takes the folder's lock as main does
// (a question answered OK, or Annuler when asked); says what the boxes showed
// and whether it holds the lock, then waits to be killed when asked.
int EnfantVerrou(const QByteArray &mode)
{
    const bool attendre = mode == "attendre";
    BoitesTest boites;
    if (mode == "annuler")
        boites.reponses = {false};
    DefinirBoites(&boites);
    const bool pris = PrendreDossier();
    for (const BoitesTest::Boite &boite : std::as_const(boites.montrees))
        Ecrire(QStringLiteral("boîte %1|%2|%3").arg(int(boite.genre)).arg(boite.titre, boite.texte));
    Ecrire(pris ? QStringLiteral("PRIS") : QStringLiteral("REFUSÉ"));
    if (pris && attendre)
        for (;;)
            ::pause();
    return pris ? 0 : 1;
}

// What the windows show of the day, the same form as Modele::Signature.
QString SignatureFenetres()
{
    QStringList parts;
    const EtatJournee &etat = Etat();
    for (int n = 1; n <= NbPostes; ++n) {
        const bool rouge = FenPrincipale->Shape(n)->Couleur() == CouleurRouge;
        if (rouge != etat.Sessions[n].Occupe)
            parts << QStringLiteral("incohérent %1").arg(n);
        if (rouge)
            parts << QStringLiteral("%1=%2/%3/%4")
                         .arg(n)
                         .arg(Postes[n]->TempDebut->text())
                         .arg(etat.TempsInter[n])
                         .arg(etat.InterSignalee[n] ? 1 : 0);
    }
    if (FenInter->InterEnCours != etat.DeconnexionEnCours)
        parts << QStringLiteral("incohérent interruption");
    parts << (FenInter->InterEnCours ? QStringLiteral("I=") + FenInter->TempDebutInt->text() : QStringLiteral("I-"));
    if (FenInter->AttenteOk)
        parts << QStringLiteral("W=%1-%2").arg(FenInter->TempDebutInt->text(), FenInter->TempFinInt->text());
    parts << QStringLiteral("Td=%1").arg(etat.TotalDeconnexion);
    QStringList cellules;
    for (int r = 1; r <= etat.NbSessions; ++r)
        for (int c = 0; c < 6; ++c)
            cellules << FenBilan->TabBilan->Cellule(c, r);
    parts << QStringLiteral("N=%1 %2").arg(etat.NbSessions).arg(Empreinte(cellules));
    return parts.join(u';');
}

// Kills itself at the n-th replacement of the journal ("J<n>") or of a day
// file ("B<n>"), between the temporary file and its rename, or at the n-th
// write of the ledger ("L<n>"), before it.
void TuerAuRemplacement(const QByteArray &consigne)
{
    if (consigne.size() < 2 || (consigne[0] != 'J' && consigne[0] != 'B' && consigne[0] != 'L'))
        return;
    const char genre = consigne[0];
    const int rang = consigne.mid(1).toInt();
    Pannes::Definir([genre, rang, vus = 0](Pannes::Etape etape, const QString &nom) mutable {
        const bool vise = genre == 'L' ? etape == Pannes::Etape::Ecriture && nom == NomRegistre()
                                       : etape == Pannes::Etape::Renommage &&
                (genre == 'J' ? nom == NomJournal() : nom.startsWith(QStringLiteral("Bil-")));
        if (vise && ++vus == rang)
            ::kill(::getpid(), SIGKILL);
        return 0;
    });
}

// Where the ledger and the day files of the folder disagree: a session of the
// files missing from the ledger or there twice, or one of the ledger that no
// file holds. Empty when they agree. A session is known by its post and end
// (the file of an end kept from before midnight bears the next date).
QString EcartRegistre()
{
    QDate premier, dernier;
    for (const QString &nom : FichiersDuDossier(QString(), "Bil-", ".txt")) {
        QDate date;
        int copie = 0;
        if (!LireNomFichierJour(nom, date, copie))
            continue;
        if (!premier.isValid() || date < premier)
            premier = date;
        if (!dernier.isValid() || date > dernier)
            dernier = date;
    }
    std::multimap<std::pair<int, qint64>, bool> registre;
    for (const SeanceRegistre &seance : LireSeances())
        registre.insert({{seance.Poste, seance.FinUtc}, false});
    QStringList ecarts;
    if (premier.isValid()) {
        const BilanPeriode fichiers = CalculerBilanPeriode(QString(), premier, dernier);
        for (const SessionPeriode &ligne : fichiers.Sessions) {
            const qint64 fin = QDateTime(ligne.Date, QTime(0, 0).addSecs(ligne.SecFin)).toSecsSinceEpoch();
            auto trouve = registre.find({ligne.Poste, fin});
            if (trouve == registre.end() || trouve->second)
                trouve = registre.find({ligne.Poste, fin - 86400});
            if (trouve == registre.end() || trouve->second)
                ecarts << QStringLiteral("absente du registre: poste %1, fin %2 le %3")
                              .arg(ligne.Poste)
                              .arg(ligne.SecFin)
                              .arg(ligne.Date.toString(Qt::ISODate));
            else
                trouve->second = true;
        }
    }
    for (const auto &[cle, vue] : registre)
        if (!vue)
            ecarts << QStringLiteral("en trop dans le registre: poste %1, fin %2").arg(cle.first).arg(cle.second);
    // The receipt numbers: 1 to the number of sessions, each once.
    const qint64 seances = qint64(registre.size());
    for (qint64 numero = 1; numero <= seances + 1; ++numero)
        if (SeanceDuRecu(numero).has_value() != (numero <= seances))
            ecarts << QStringLiteral("numéro de reçu %1 %2").arg(numero).arg(numero <= seances ? "absent" : "en trop");
    return ecarts.join(QStringLiteral("; "));
}

// The subscriber of post 1 as the kill run begins: 10 hours left and
// 1000 DA, so that both can run out.
constexpr int CodeAbonne = 1;
constexpr int TempsRestantInitial = 10 * 3600;
constexpr double SommeRestanteInitiale = 1000.0;

void PreparerAbonne()
{
    TableAbonnes table;
    ValeursAbonne v;
    v[0] = CodeAbonne;
    v[1] = QStringLiteral("Coupures");
    v[5] = QTime(0, 0);
    v[6] = 0.0;
    v[7] = QTime(0, 0).addSecs(TempsRestantInitial);
    v[8] = SommeRestanteInitiale;
    table.Ajouter(v);
}

// Where the subscriber's record and the ledger's debits disagree: a debit not
// applied, one for no session of the ledger or a session debited without
// one, or a record that is not its start plus every debit once.
QString EcartAbonnes()
{
    QSqlDatabase base = QSqlDatabase::database(NomConnexionRegistre(), false);
    double somme = 0.0;
    qint64 secondes = 0;
    int debits = 0;
    QStringList ecarts;
    QSqlQuery table(base);
    if (table.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'debits_abonnes'")) &&
        table.next() && table.value(0).toInt() == 1) {
        QSqlQuery requete(base);
        if (!requete.exec(QStringLiteral("SELECT d.id, d.etat, d.montant, d.secondes, s.code_abonne FROM "
                                         "debits_abonnes d LEFT JOIN seances s ON s.id = d.id")))
            return QStringLiteral("débits illisibles");
        while (requete.next()) {
            if (requete.value(1).toInt() != 1 || requete.value(4).toString() != QString::number(CodeAbonne))
                ecarts << QStringLiteral("débit %1: état %2, séance %3")
                              .arg(requete.value(0).toString(), requete.value(1).toString(),
                                   requete.value(4).toString());
            somme += requete.value(2).toDouble();
            secondes += requete.value(3).toLongLong();
            ++debits;
        }
    }
    QSqlQuery seances(base);
    if (!seances.exec(QStringLiteral("SELECT count(*) FROM seances WHERE code_abonne IS NOT NULL")) ||
        !seances.next() || seances.value(0).toInt() != debits)
        ecarts << QStringLiteral("%1 séances débitées pour %2 débits").arg(seances.value(0).toInt()).arg(debits);
    const QList<EnregistrementAbonne> abonnes = TableAbonnes::Ouverte()->Lire();
    if (abonnes.size() != 1)
        return QStringLiteral("%1 abonnés").arg(abonnes.size());
    const ValeursAbonne &v = abonnes.front().valeurs;
    const auto proche = [](const QVariant &valeur, double attendu) {
        return valeur.metaType() == QMetaType::fromType<double>() && std::abs(valeur.toDouble() - attendu) < 1e-6;
    };
    const QTime consomme = QTime(0, 0).addSecs(int(std::min<qint64>(secondes, 86399)));
    const QTime restant = QTime(0, 0).addSecs(int(std::max<qint64>(TempsRestantInitial - secondes, 0)));
    if (v[5] != QVariant(consomme) || !proche(v[6], somme) || v[7] != QVariant(restant) ||
        !proche(v[8], SommeRestanteInitiale - somme))
        ecarts << QStringLiteral("fiche %1 %2 %3 %4 pour %5 débits (%6 DA, %7 s)")
                      .arg(v[5].toString(), v[6].toString(), v[7].toString(), v[8].toString())
                      .arg(debits)
                      .arg(somme)
                      .arg(secondes);
    return ecarts.join(QStringLiteral("; "));
}

// The boxes a subscriber's debit may show: its balance or time run out (and,
// on a full disk, the code not kept or the debit left for later).
void AcquitterBoitesAbonne(BoitesTest &boites, bool plein)
{
    boites.montrees.removeIf([plein](const BoitesTest::Boite &boite) {
        return boite.texte.startsWith(QStringLiteral("L'abonné n° %1 ").arg(CodeAbonne)) ||
            (plein &&
             (boite.texte.startsWith(QStringLiteral("Le débit de l'abonné n° %1 ").arg(CodeAbonne)) ||
              boite.texte.startsWith(QStringLiteral("Le code %1 ne peut être retenu").arg(CodeAbonne))));
    });
}

// Fills the file system of the working folder to its last byte.
void RemplirDisque()
{
    const int fd = ::open(".plein", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        ::_exit(10);
    const QByteArray bloc(1 << 20, 'x');
    for (qsizetype taille = bloc.size(); taille > 0; taille /= 16)
        while (::write(fd, bloc.constData(), size_t(taille)) > 0) {}
    ::close(fd);
}

// The start has given the ledger what the stopped run left out, and, with
// `abonnes`, the subscriber's record its debits ("X …" otherwise).
bool RegistreDAccord(bool abonnes)
{
    try {
        if (const QString ecart = EcartRegistre(); !ecart.isEmpty()) {
            Ecrire(QStringLiteral("X registre: ") + ecart);
            return false;
        }
        if (const QString ecart = abonnes ? EcartAbonnes() : QString(); !ecart.isEmpty()) {
            Ecrire(QStringLiteral("X abonné: ") + ecart);
            return false;
        }
    } catch (const Erreur &erreur) {
        Ecrire(QStringLiteral("X registre: ") + erreur.message());
        return false;
    }
    return true;
}

// The test doubles of a child run of the program.
struct DoublesEnfant
{
    BoitesTest boites;
    DialoguesTest dialogues;
    ImprimanteTest imprimante;

    DoublesEnfant()
    {
        DefinirBoites(&boites);
        DefinirDialogues(&dialogues);
        DefinirImprimante(&imprimante);
    }
};

// A child's start, as the program's until its day is resumed: the working
// folder taken (else "V <who holds it>"), the clock at `debut`, the windows
// made and the main one shown.
bool OuvrirEnfant(qint64 debut)
{
    if (!PrendreDossier()) {
        Ecrire(QStringLiteral("V ") + QString::fromLatin1(Banc::LireFichier(NomVerrou()).toPercentEncoding()));
        return false;
    }
    QLocale::setDefault(QLocale::c());
    Horloge::Fixer(QDateTime::fromSecsSinceEpoch(debut, Qt::UTC));
    AppliquerPoliceApplication();
    CreerFenetres();
    FenPrincipale->Montrer();
    return true;
}

// Only information boxes may come of a start ("X <text>" for any other).
bool BoitesDeDemarrage(BoitesTest &boites)
{
    for (const BoitesTest::Boite &boite : std::as_const(boites.montrees))
        if (boite.genre != GenreBoite::Information) {
            Ecrire(QStringLiteral("X ") + boite.texte);
            return false;
        }
    boites.Acquitter();
    return true;
}

// "--enfant-journee <seed> <start> <kill order>": the whole program in the
// working folder, as main starts it, then actions until killed. "P<a>-<b>-<c>"
// fills the disk before action a and frees it before action b, which is a
// "Tc" to save again; the saves between fail ("Disque plein."). From action
// c on, the next replacement of a file kills it. "S": no action, the report
// only.
int EnfantJournee(quint32 graine, qint64 debut, const QByteArray &consigne)
{
    DoublesEnfant doubles;
    BoitesTest &boites = doubles.boites;
    if (!OuvrirEnfant(debut))
        return 7;
    // The settings as the program reads them at its start (debits on).
    if (!ChargerReglages().isEmpty() || !ReglagesCourants().DebiterAbonnes) {
        Ecrire(QStringLiteral("X réglages"));
        return 8;
    }
    ReprendreJournee();
    QCoreApplication::processEvents();
    // Only the resume's box may show, and what a debit settled at the
    // start tells of the subscriber.
    AcquitterBoitesAbonne(boites, false);
    if (!BoitesDeDemarrage(boites))
        return 8;
    if (!RegistreDAccord(true))
        return 8;
    // Post 1 serves the subscriber: its profile "Abonné" (which shows the
    // code dialog), its code kept at each start of a session.
    Postes[1]->RadioButton2->setChecked(true);
    Ecrire(QStringLiteral("E ") + SignatureFenetres());
    // The last start only reports: an action between its report and its
    // kill would write a day file the parent does not expect.
    if (consigne == "S")
        for (;;)
            ::pause();
    TuerAuRemplacement(consigne);
    qint64 remplir = -1, liberer = -1, tuer = -1;
    if (consigne.startsWith('P')) {
        const QList<QByteArray> bornes = consigne.mid(1).split('-');
        remplir = bornes.value(0).toLongLong();
        liberer = bornes.value(1).toLongLong();
        tuer = bornes.value(2).toLongLong();
    }
    bool plein = false;

    QRandomGenerator alea(graine);
    for (qint64 k = 1;; ++k) {
        if (k == remplir) {
            RemplirDisque();
            plein = true;
            Ecrire(QStringLiteral("PLEIN"));
        } else if (k == liberer) {
            ::unlink(".plein");
            plein = false;
            Ecrire(QStringLiteral("LIBRE"));
        }
        // Killed at the next replacement, the disk still full.
        if (k == tuer)
            TuerAuRemplacement(k % 2 ? "J1" : "B1");
        const qint64 t = debut + Pas * k;
        const EtatJournee &etat = Etat();
        QList<int> libres, occupes;
        for (int n = 1; n <= NbPostes; ++n)
            (etat.Sessions[n].Occupe ? occupes : libres) << n;
        // Weighted choices among the actions that change the day.
        QList<QChar> choix;
        if (!etat.DeconnexionEnCours && !libres.isEmpty())
            choix << u'R' << u'R' << u'R' << u'R';
        if (!occupes.isEmpty())
            choix << u'C' << u'C' << u'C';
        choix << (etat.DeconnexionEnCours ? u'F' : u'D');
        if (etat.DeconnexionEnCours)
            choix << u'F';
        if (!occupes.isEmpty() || FenInter->AttenteOk)
            choix << u'O';
        choix << u'T';
        const QChar action = k == liberer ? u'T' : choix[alea.bounded(int(choix.size()))];
        int poste = 0;
        if (action == u'R')
            poste = libres[alea.bounded(int(libres.size()))];
        else if (action == u'C')
            poste = occupes[alea.bounded(int(occupes.size()))];
        Ecrire(QStringLiteral("A %1 %2 %3").arg(action).arg(poste).arg(t));
        Horloge::Fixer(QDateTime::fromSecsSinceEpoch(t, Qt::UTC));
        if (action == u'R') {
            Banc::Poste(poste, QStringLiteral("BoutReinit"));
            if (poste == 1) {
                FenCodeAbonne->DefinirPoste(1);
                FenCodeAbonne->Edit1->setText(QString::number(CodeAbonne));
                Banc::Cliquer(FenCodeAbonne, QStringLiteral("BitBtn1"));
            }
        } else if (action == u'C') {
            Banc::Poste(poste, QStringLiteral("BoutCompt"));
        } else if (action == u'D') {
            Banc::Interruption(QStringLiteral("Button1"));
        } else if (action == u'F') {
            Banc::Interruption(QStringLiteral("Button2"));
        } else if (action == u'O') {
            Banc::Interruption(QStringLiteral("BitBtn1"));
        } else {
            FenBilan->Montrer();
            Banc::Cliquer(FenBilan, QStringLiteral("SpeedButton3"));
        }
        AcquitterBoitesAbonne(boites, plein);
        // On a full disk the ledger may fail too: the session waits for it,
        // and the operator is told once.
        if (plein && action == u'C' && !boites.montrees.isEmpty() &&
            boites.montrees[0].texte.startsWith(QStringLiteral("Le registre ")))
            boites.montrees.removeFirst();
        // On a full disk the day file's save fails, after the accounting;
        // the journal, in its spare, never does.
        if (plein && (action == u'C' || action == u'T') && boites.montrees.size() == 1 &&
            boites.montrees[0].texte == u"Disque plein.") {
            boites.Acquitter();
            Ecrire(QStringLiteral("P"));
        }
        if (!boites.montrees.isEmpty()) {
            Ecrire(QStringLiteral("X ") + boites.montrees.first().texte);
            return 8;
        }
        Ecrire(QStringLiteral("F"));
    }
}

// "--enfant-comptoir <port> <start>": the whole program in the working
// folder, as main starts it, listening for the workstation agents on
// 127.0.0.1:<port>; then the actions read from the standard input, one a
// line, "R <post> <instant>" (start) or "C <post> <instant>" (accounting),
// each announced before and after as in the day's child, until killed.
int EnfantComptoir(quint16 port, qint64 debut)
{
    DoublesEnfant doubles;
    BoitesTest &boites = doubles.boites;
    if (!OuvrirEnfant(debut))
        return 7;
    ReprendreJournee();
    LiaisonComptoir liaison(port, QHostAddress(QHostAddress::LocalHost));
    DefinirLiaisonComptoir(&liaison);
    liaison.Demarrer();
    QCoreApplication::processEvents();
    if (!BoitesDeDemarrage(boites))
        return 8;
    if (!liaison.Serveur()) {
        Ecrire(QStringLiteral("X ") + liaison.Situation());
        return 8;
    }
    if (!RegistreDAccord(false))
        return 8;
    // Post 1 priced as the day's model prices it ("Abonné", debits off here).
    Postes[1]->RadioButton2->setChecked(true);
    Ecrire(QStringLiteral("E ") + SignatureFenetres());

    QByteArray recu;
    QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entree, &QSocketNotifier::activated, [&] {
        char bloc[512];
        const ssize_t n = ::read(STDIN_FILENO, bloc, sizeof bloc);
        if (n <= 0) {
            entree.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        recu.append(bloc, n);
        for (qsizetype fin = recu.indexOf('\n'); fin >= 0; fin = recu.indexOf('\n')) {
            const QList<QByteArray> champs = recu.left(fin).split(' ');
            recu.remove(0, fin + 1);
            const int poste = champs.value(1).toInt();
            const qint64 t = champs.value(2).toLongLong();
            if (champs.size() != 3 || (champs[0] != "R" && champs[0] != "C") || poste < 1 || poste > NbPostes) {
                Ecrire(QStringLiteral("X commande %1").arg(QString::fromLatin1(champs.join(' '))));
                QCoreApplication::exit(8);
                return;
            }
            Ecrire(QStringLiteral("A %1 %2 %3").arg(QString::fromLatin1(champs[0])).arg(poste).arg(t));
            Horloge::Fixer(QDateTime::fromSecsSinceEpoch(t, Qt::UTC));
            Banc::Poste(poste, champs[0] == "R" ? QStringLiteral("BoutReinit") : QStringLiteral("BoutCompt"));
            if (!boites.montrees.isEmpty()) {
                Ecrire(QStringLiteral("X ") + boites.montrees.first().texte);
                QCoreApplication::exit(8);
                return;
            }
            Ecrire(QStringLiteral("F"));
        }
    });
    return QCoreApplication::exec();
}

// ------------------------------------------------ the parent's model

struct Action
{
    QChar type;
    int poste = 0;
    qint64 t = 0;
};

struct PosteModele
{
    QString debut;
    qint64 debutUtc = 0;
    qint64 tempsInter = 0;
    bool signalee = false;
};

struct Modele
{
    std::map<int, PosteModele> occupes;
    bool inter = false;
    qint64 interUtc = 0;
    // An ended outage not yet confirmed by OK.
    bool attente = false;
    qint64 attenteDebut = 0, attenteFin = 0;
    qint64 deconnexion = 0;
    // The rows of the running day's file, and of every earlier date.
    QDate jour = QDate(2004, 3, 5);
    QStringList cellules;
    std::map<QDate, QStringList> jours;

    // False when the action cannot happen on this day.
    bool Appliquer(const Action &a)
    {
        if (a.type == u'R') {
            if (inter || occupes.count(a.poste))
                return false;
            occupes[a.poste] = PosteModele{Heure(a.t), a.t, 0, false};
        } else if (a.type == u'C') {
            const auto p = occupes.find(a.poste);
            if (p == occupes.end())
                return false;
            const qint64 duree = a.t - p->second.debutUtc - (p->second.signalee ? p->second.tempsInter : 0);
            cellules << QString(9, u' ') + QString::number(a.poste) << QStringLiteral("  ") + p->second.debut
                     << QStringLiteral("  ") + Heure(a.t)
                     << QString(15, u' ') + QString::number(MinutesDuree(std::int32_t(duree)))
                     << (a.poste == 1 ? QStringLiteral("      Abonné") : QStringLiteral("      Simple"))
                     << QString(10, u' ') + TexteMonnaie(60.0 * double(duree) / 3600.0);
            occupes.erase(p);
        } else if (a.type == u'D') {
            if (inter)
                return false;
            inter = true;
            attente = false;
            interUtc = a.t;
        } else if (a.type == u'F') {
            if (!inter)
                return false;
            inter = false;
            attente = true;
            attenteDebut = interUtc;
            attenteFin = a.t;
            deconnexion += a.t - interUtc;
            for (auto &p : occupes)
                p.second.tempsInter += a.t - interUtc;
        } else if (a.type == u'O') {
            attente = false;
            for (auto &p : occupes)
                p.second.signalee = true;
        } else if (a.type != u'T') {
            return false;
        }
        return true;
    }

    // A start on a later date: the day's file is final, the balance and the
    // disconnection total start again.
    void NouveauJour(const QDate &date)
    {
        if (date <= jour)
            return;
        if (!cellules.isEmpty())
            jours[jour] = cellules;
        cellules.clear();
        deconnexion = 0;
        jour = date;
    }

    QString Signature() const
    {
        QStringList parts;
        for (const auto &p : occupes)
            parts << QStringLiteral("%1=%2/%3/%4")
                         .arg(p.first)
                         .arg(p.second.debut)
                         .arg(p.second.tempsInter)
                         .arg(p.second.signalee ? 1 : 0);
        parts << (inter ? QStringLiteral("I=") + Heure(interUtc) : QStringLiteral("I-"));
        if (attente)
            parts << QStringLiteral("W=%1-%2").arg(Heure(attenteDebut), Heure(attenteFin));
        parts << QStringLiteral("Td=%1").arg(deconnexion);
        parts << QStringLiteral("N=%1 %2").arg(cellules.size() / 6).arg(Empreinte(cellules));
        return parts.join(u';');
    }

    // Every day's rows, by file name.
    std::map<QString, QStringList> Fichiers() const
    {
        std::map<QString, QStringList> fichiers;
        for (const auto &[date, lignes] : jours)
            fichiers[NomFichierJour(date)] = lignes;
        if (!cellules.isEmpty())
            fichiers[NomFichierJour(jour)] = cellules;
        return fichiers;
    }
};

std::optional<Action> LireAction(const QString &ligne)
{
    const QStringList champs = ligne.split(u' ');
    if (champs.size() != 4 || champs[1].size() != 1)
        return std::nullopt;
    return Action{champs[1][0], champs[2].toInt(), champs[3].toLongLong()};
}

quint32 Graine()
{
    bool ok = false;
    const quint32 graine = qEnvironmentVariable("TAVELIS_GRAINE").toUInt(&ok);
    return ok ? graine : QRandomGenerator::system()->generate();
}

int Entier(const char *variable, int defaut)
{
    bool ok = false;
    const int valeur = qEnvironmentVariableIntValue(variable, &ok);
    return ok && valeur > 0 ? valeur : defaut;
}

// ------------------------------------------------ real processes

// Whether the program runs as process `pid` with a handler for `signal` (it
// is ready for it). Before its exec the child still has this test's
// handlers.
bool Intercepte(qint64 pid, int signal)
{
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() !=
        QFileInfo(QStringLiteral(TAVELIS_BINAIRE)).canonicalFilePath())
        return false;
    QFile statut(QStringLiteral("/proc/%1/status").arg(pid));
    if (!statut.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &ligne : statut.readAll().split('\n'))
        if (ligne.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 masque = ligne.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (masque >> (signal - 1)) & 1;
        }
    return false;
}

QStringList Entrees(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Names, sizes and modification times: what a copy may not touch.
QStringList Photo(const QString &dossier)
{
    QStringList photo;
    for (const QFileInfo &info :
         QDir(dossier).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        photo << QStringLiteral("%1 %2 %3")
                     .arg(info.fileName())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    return photo;
}

void Demarrer(QProcess &processus, const QString &dossier, const QStringList &arguments,
              const QString &programme = QCoreApplication::applicationFilePath())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    // These stops are about the day's files: no workstation link, whose
    // identity would be made in the folder (and one port for parallel runs).
    env.insert(QStringLiteral("TAVELIS_PORT"), QStringLiteral("0"));
    processus.setProcessEnvironment(env);
    processus.setWorkingDirectory(dossier);
    processus.setProcessChannelMode(QProcess::SeparateChannels);
    processus.start(programme, arguments);
}

// What the child wrote until its output ends with `fin`, or it ends.
QString SortieJusqua(QProcess &processus, const QString &fin, int ms)
{
    QByteArray lu;
    QElapsedTimer chrono;
    chrono.start();
    while (!QString::fromUtf8(lu).endsWith(fin) && chrono.elapsed() < ms) {
        if (processus.state() == QProcess::NotRunning && processus.bytesAvailable() == 0)
            break;
        processus.waitForReadyRead(50);
        lu += processus.readAllStandardOutput();
    }
    return QString::fromUtf8(lu);
}

QString Boite(GenreBoite genre, const QString &titre, const QString &texte)
{
    return QStringLiteral("boîte %1|").arg(int(genre)) + titre + u'|' + texte + u'\n';
}

QString TitreEnfant()
{
    return TitreDepuisNomFichier(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

// The question about a lock written on another computer.
QString Question(const QString &ordinateur, qint64 processus)
{
    return QStringLiteral("Le dossier de travail est marqué comme ouvert par Tavelis sur %1 (processus %2).\n\n"
                          "Si Tavelis n'y est plus ouvert (dossier copié ou restauré depuis cet ordinateur-là), "
                          "choisissez OK : Tavelis reprend le dossier ici.\n\n"
                          "Si Tavelis y est encore ouvert sur ce même dossier (dossier partagé), choisissez Annuler "
                          "et fermez-le d'abord là-bas : deux Tavelis ne doivent jamais travailler dans le même "
                          "dossier.")
        .arg(ordinateur, QString::number(processus));
}

// A lock as QLockFile writes it, from another computer unless told.
QByteArray Verrou(qint64 processus, const QByteArray &ordinateur,
                  const QByteArray &machine = "0123456789abcdef0123456789abcdef",
                  const QByteArray &demarrage = "01234567-89ab-cdef-0123-456789abcdef")
{
    return QByteArray::number(processus) + "\ntavelis\n" + ordinateur + '\n' + machine + '\n' + demarrage + '\n';
}

bool LireLigne(QProcess &processus, QString &ligne, int ms)
{
    QElapsedTimer chrono;
    chrono.start();
    while (!processus.canReadLine()) {
        if (chrono.elapsed() > ms || processus.state() == QProcess::NotRunning)
            return processus.canReadLine() && LireLigne(processus, ligne, 0);
        processus.waitForReadyRead(50);
    }
    ligne = QString::fromUtf8(processus.readLine()).chopped(1);
    return true;
}

void Tuer(QProcess &processus)
{
    processus.waitForStarted(30000);
    // A child that died already has no pid: 0 would be this process group.
    if (const qint64 pid = processus.processId(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    processus.waitForFinished(30000);
}

// A tmpfs of a few megabytes mounted on `chemin` (as root), unmounted at the
// end; without the right to mount, a plain folder.
struct DisqueRestreint
{
    QString chemin;
    bool monte = false;
    int erreur = 0;

    explicit DisqueRestreint(const QString &c)
        : chemin(c)
    {
        QDir().mkpath(chemin);
        monte = ::mount("tmpfs", QFile::encodeName(chemin).constData(), "tmpfs", 0, "size=8m,mode=0755") == 0;
        erreur = monte ? 0 : errno;
    }
    ~DisqueRestreint()
    {
        if (monte)
            ::umount2(QFile::encodeName(chemin).constData(), MNT_DETACH);
    }
};

// ------------------------------------------------ workstation agents

// The posts' agents as real processes (the program tavelis-poste), each in
// its folder, read through the line each writes on its standard error at
// every change of its lock or link.
struct AgentsPostes
{
    struct Agent
    {
        std::unique_ptr<QProcess> processus;
        QByteArray recu;
        QString ligne; // its last state line
        bool injoignable = false;
        QElapsedTimer premiere; // since its first line: the process runs
    };
    QString racine;
    quint16 port = 0;
    std::array<Agent, NbPostes + 1> agents;
    // A lock that changed while the counter could not be reached.
    QStringList ecarts;

    QString Dossier(int n) const { return racine + QStringLiteral("/poste-%1").arg(n); }

    void Lancer(int n)
    {
        Agent &a = agents[std::size_t(n)];
        a = Agent();
        a.processus = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        a.processus->setProcessEnvironment(env);
        a.processus->setStandardOutputFile(QProcess::nullDevice());
        a.processus->start(QStringLiteral(TAVELIS_POSTE),
                           {QStringLiteral("--comptoir"), QStringLiteral("127.0.0.1:%1").arg(port),
                            QStringLiteral("--poste"), QString::number(n), QStringLiteral("--dossier"), Dossier(n)});
    }
    void Tuer(int n)
    {
        Agent &a = agents[std::size_t(n)];
        if (a.processus)
            ::Tuer(*a.processus);
        a = Agent();
    }
    bool Vivant(int n) const { return agents[std::size_t(n)].processus != nullptr; }

    // Reads what the agents wrote; false when one ended by itself.
    bool Relever()
    {
        QCoreApplication::processEvents();
        for (int n = 1; n <= NbPostes; ++n) {
            Agent &a = agents[std::size_t(n)];
            if (!a.processus)
                continue;
            if (a.processus->state() == QProcess::NotRunning)
                return false;
            a.recu += a.processus->readAllStandardError();
            for (qsizetype fin = a.recu.indexOf('\n'); fin >= 0; fin = a.recu.indexOf('\n')) {
                const QString l = QString::fromUtf8(a.recu.left(fin));
                a.recu.remove(0, fin + 1);
                static const QString prefixe = QStringLiteral("tavelis-poste : ");
                if (!l.startsWith(prefixe))
                    continue;
                const QString ligne = l.mid(prefixe.size());
                const bool injoignable = ligne.endsWith(QStringLiteral("injoignable"));
                // The agent writes a line at each change only: a second
                // line while unreachable is a lock that changed meanwhile.
                if (injoignable && a.injoignable)
                    ecarts << QStringLiteral("poste %1 : %2 puis %3").arg(n).arg(a.ligne, ligne);
                a.injoignable = injoignable;
                a.ligne = ligne;
                if (!a.premiere.isValid())
                    a.premiere.start();
            }
        }
        return true;
    }

    // The agents of `postes` that do not yet show the counter's state.
    QList<int> Desaccords(const QList<int> &postes, const Modele &modele) const
    {
        QList<int> desaccords;
        for (int n : postes)
            if (Vivant(n) &&
                agents[std::size_t(n)].ligne !=
                    LigneEtatPoste(n, modele.occupes.count(n) == 0, LiaisonPoste::Lien::Connecte))
                desaccords << n;
        return desaccords;
    }
};

QList<int> TousLesPostes()
{
    QList<int> postes;
    for (int n = 1; n <= NbPostes; ++n)
        postes << n;
    return postes;
}

// Where the day files of the folder differ from the model's days: every
// session accounted in the file of its day, once, and nothing else.
QString EcartFichiersJour(const Modele &modele, qint64 &sessions)
{
    QStringList ecarts;
    // ("Tc" on a day with none saves a file of one empty row.)
    const std::map<QString, QStringList> attendus = modele.Fichiers();
    sessions = 0;
    for (const auto &[nom, cellules] : attendus)
        sessions += cellules.size() / 6;
    const QStringList fichiers = FichiersDuDossier(QString(), "Bil-", ".txt");
    for (const QString &nom : fichiers) {
        const JourRelu jour = LireJourRelu(nom, 6);
        const auto attendu = attendus.find(nom);
        if (jour.issue != JourRelu::Lu)
            ecarts << nom + QStringLiteral(" illisible");
        else if (attendu == attendus.end() ? jour.Sessions(6) != 0 : QStringList(jour.cellules) != attendu->second)
            ecarts << nom + QStringLiteral(" diffère du modèle");
    }
    for (const auto &[nom, cellules] : attendus)
        if (!fichiers.contains(nom))
            ecarts << nom + QStringLiteral(" manque");
    return ecarts.join(QStringLiteral("; "));
}

} // namespace

class TestArret : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A second copy in the same folder is refused with the error box and
    // writes nothing; the lock of a copy killed is taken over, and a copy
    // that ends removes its lock.
    void uneCopieParDossier()
    {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        QProcess premier;
        Demarrer(premier, dossier.path(), {QStringLiteral("--enfant-verrou"), QStringLiteral("attendre")});
        QString ligne;
        QVERIFY(LireLigne(premier, ligne, 30000));
        QCOMPARE(ligne, QStringLiteral("PRIS"));
        QCOMPARE(Entrees(dossier.path()), QStringList{NomVerrou()});
        const QStringList avant = Photo(dossier.path());
        const QByteArray verrou = Banc::LireFichier(dossier.filePath(NomVerrou()));

        QProcess second;
        Demarrer(second, dossier.path(), {QStringLiteral("--enfant-verrou")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()),
                 QStringLiteral("boîte %1|%2|Tavelis est déjà ouvert dans ce dossier.\nREFUSÉ\n")
                     .arg(int(GenreBoite::Erreur))
                     .arg(TitreDepuisNomFichier(QFileInfo(QCoreApplication::applicationFilePath()).fileName())));
        QCOMPARE(Photo(dossier.path()), avant);
        QCOMPARE(Banc::LireFichier(dossier.filePath(NomVerrou())), verrou);

        // Killed: its lock stays, and is taken over.
        Tuer(premier);
        QCOMPARE(Entrees(dossier.path()), QStringList{NomVerrou()});
        QProcess troisieme;
        Demarrer(troisieme, dossier.path(), {QStringLiteral("--enfant-verrou")});
        QVERIFY(troisieme.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(troisieme.readAllStandardOutput()), QStringLiteral("PRIS\n"));
        QCOMPARE(troisieme.exitCode(), 0);
        QCOMPARE(Entrees(dossier.path()), QStringList());
    }

    // A lock file with no holder in it (a copy died while writing it) does
    // not keep the program out for ever.
    void verrouVide()
    {
        QTemporaryDir dossier;
        Banc::EcrireFichier(dossier.filePath(NomVerrou()), QByteArray());
        QProcess copie;
        Demarrer(copie, dossier.path(), {QStringLiteral("--enfant-verrou")});
        QVERIFY(copie.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(copie.readAllStandardOutput()), QStringLiteral("PRIS\n"));
        QCOMPARE(Entrees(dossier.path()), QStringList());
    }

    void verrouEtranger_data()
    {
        QTest::addColumn<QString>("nature"); // what bears the lock's name
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<bool>("annuler");
        QTest::addColumn<QString>("boites"); // what the child shows
        QTest::addColumn<bool>("pris");

        const QByteArray ici = QSysInfo::machineHostName().toUtf8();
        const QByteArray machine = QSysInfo::machineUniqueId();
        const QString fichier = QStringLiteral("fichier");
        const QString poste = Question(QStringLiteral("l'ordinateur « poste-caisse »"), 4321);
        const QString question = Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"), poste);
        const QString ouvert =
            Boite(GenreBoite::Erreur, TitreEnfant(), QStringLiteral("Tavelis est déjà ouvert dans ce dossier."));

        QTest::newRow("autre ordinateur, OK") << fichier << Verrou(4321, "poste-caisse") << false << question << true;
        QTest::newRow("autre ordinateur, Annuler")
            << fichier << Verrou(4321, "poste-caisse") << true << question << false;
        QTest::newRow("autre ordinateur, verrou d'avant Qt 5.10")
            << fichier << QByteArray("4321\ntavelis\nposte-caisse\n") << false << question << true;
        QTest::newRow("autre ordinateur du même nom")
            << fichier << Verrou(77, ici) << true
            << Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"),
                     Question(QStringLiteral("un autre ordinateur, nommé lui aussi « %1 »").arg(QString::fromUtf8(ici)),
                              77))
            << false;
        QTest::newRow("autre ordinateur sans nom") << fichier << Verrou(77, "") << true
                                                   << Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"),
                                                            Question(QStringLiteral("un autre ordinateur"), 77))
                                                   << false;
        // The name comes from a file: no markup, no placeholder gets through.
        QTest::newRow("nom d'ordinateur piégé")
            << fichier << Verrou(77, "<b>caisse</b> %1") << true
            << Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"),
                     Question(QStringLiteral("l'ordinateur « ?b?caisse??b???1 »"), 77))
            << false;
        QTest::newRow("nom d'ordinateur trop long")
            << fichier << Verrou(77, QByteArray(300, 'a')) << true
            << Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"),
                     Question(QStringLiteral("l'ordinateur « %1… »").arg(QString(64, u'a')), 77))
            << false;
        // This computer under an earlier name, its holder dead: taken over
        // without a question, as QLockFile knows the machine.
        if (!machine.isEmpty())
            QTest::newRow("cet ordinateur renommé, titulaire mort")
                << fichier << Verrou(2147483000, "ancien-nom", machine, QSysInfo::bootUniqueId()) << false << QString()
                << true;
        // A living holder here is never asked about, whatever its lock says.
        QTest::newRow("cet ordinateur, titulaire vivant") << fichier
                                                          << QByteArray::number(QCoreApplication::applicationPid()) +
                '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' + ici + '\n' +
                machine + '\n' + QSysInfo::bootUniqueId() + '\n'
                                                          << false << ouvert << false;
        QTest::newRow("un dossier")
            << QStringLiteral("dossier") << QByteArray() << false
            << Boite(GenreBoite::Erreur, TitreEnfant(),
                     QStringLiteral("Le dossier de travail contient un dossier nommé « Tavelis.verrou ». Ce nom est "
                                    "réservé au fichier par lequel Tavelis marque le dossier comme ouvert : supprimez "
                                    "ou renommez ce dossier, puis relancez Tavelis."))
            << false;
        // A pipe would hold a reading for ever.
        QTest::newRow("un tube")
            << QStringLiteral("tube") << QByteArray() << false
            << Boite(GenreBoite::Erreur, TitreEnfant(),
                     QStringLiteral("Le dossier de travail contient un « Tavelis.verrou » qui n'est pas un fichier "
                                    "ordinaire (un lien, un tube…). Ce nom est réservé au fichier par lequel Tavelis "
                                    "marque le dossier comme ouvert : supprimez-le ou renommez-le, puis relancez "
                                    "Tavelis."))
            << false;
    }

    // A lock written on another computer (a folder restored here) is taken
    // over once the operator says OK, and never silently; Annuler ends the
    // program with nothing written. Something else than a file with the
    // lock's name is named, and the program does not start.
    void verrouEtranger()
    {
        QFETCH(QString, nature);
        QFETCH(QByteArray, contenu);
        QFETCH(bool, annuler);
        QFETCH(QString, boites);
        QFETCH(bool, pris);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString verrou = dossier.filePath(NomVerrou());
        if (nature == QLatin1String("dossier"))
            QVERIFY(QDir(dossier.path()).mkdir(NomVerrou()));
        else if (nature == QLatin1String("tube"))
            QCOMPARE(::mkfifo(QFile::encodeName(verrou).constData(), 0600), 0);
        else
            Banc::EcrireFichier(verrou, contenu);
        const QStringList avant = Photo(dossier.path());

        QProcess copie;
        QStringList arguments{QStringLiteral("--enfant-verrou")};
        if (pris)
            arguments << QStringLiteral("attendre");
        else if (annuler)
            arguments << QStringLiteral("annuler");
        Demarrer(copie, dossier.path(), arguments);
        if (pris) {
            QCOMPARE(SortieJusqua(copie, QStringLiteral("PRIS\n"), 30000), boites + QStringLiteral("PRIS\n"));
            // Its own lock now, and nothing left of the taking over.
            QVERIFY(Banc::LireFichier(verrou).startsWith(QByteArray::number(copie.processId()) + '\n'));
            QCOMPARE(Entrees(dossier.path()), QStringList{NomVerrou()});
            Tuer(copie);
            return;
        }
        QVERIFY(copie.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(copie.readAllStandardOutput()), boites + QStringLiteral("REFUSÉ\n"));
        QCOMPARE(copie.exitCode(), 1);
        QCOMPARE(Photo(dossier.path()), avant);
        if (nature == QLatin1String("fichier"))
            QCOMPARE(Banc::LireFichier(verrou), contenu);
    }

    // The operator says OK while another copy here has taken the same lock
    // over: that copy keeps the folder, and this one is refused.
    void repriseConcurrente()
    {
        DossierDeTravail dossier;
        Banc::EcrireFichier(NomVerrou(), Verrou(4321, "poste-caisse"));
        QProcess autre;
        QString sortieAutre;
        struct Boites : BoitesTest
        {
            std::function<void()> pendantQuestion;
            bool Montrer(GenreBoite genre, QWidget *parent, const QString &titre, const QString &texte) override
            {
                if (genre == GenreBoite::Confirmation)
                    pendantQuestion();
                return BoitesTest::Montrer(genre, parent, titre, texte);
            }
        } boites;
        boites.pendantQuestion = [&] {
            Demarrer(autre, dossier.path(), {QStringLiteral("--enfant-verrou"), QStringLiteral("attendre")});
            sortieAutre = SortieJusqua(autre, QStringLiteral("PRIS\n"), 30000);
        };
        DefinirBoites(&boites);
        const bool pris = PrendreDossier();
        DefinirBoites(nullptr);
        const QByteArray verrou = Banc::LireFichier(NomVerrou());
        const qint64 pidAutre = autre.processId();
        Tuer(autre);

        const QString question = Question(QStringLiteral("l'ordinateur « poste-caisse »"), 4321);
        QCOMPARE(sortieAutre,
                 Boite(GenreBoite::Confirmation, QStringLiteral("Confirmation"), question) + QStringLiteral("PRIS\n"));
        QVERIFY(!pris);
        QCOMPARE(boites.Prendre(), (QStringList{question, QStringLiteral("Tavelis est déjà ouvert dans ce dossier.")}));
        QVERIFY(verrou.startsWith(QByteArray::number(pidAutre) + '\n'));
        QCOMPARE(Entrees(dossier.path()), QStringList{NomVerrou()});
    }

    // The program itself takes the lock at its start.
    void programmeVerrouille()
    {
        QTemporaryDir dossier;
        QProcess tavelis;
        Demarrer(tavelis, dossier.path(), {}, QStringLiteral(TAVELIS_BINAIRE));
        // The lock written whole: its holder is named in it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dossier.filePath(NomVerrou())).size() > 0, 30000);
        QProcess copie;
        Demarrer(copie, dossier.path(), {QStringLiteral("--enfant-verrou")});
        QVERIFY(copie.waitForFinished(30000));
        QCOMPARE(copie.exitCode(), 1);
        ::kill(pid_t(tavelis.processId()), SIGTERM);
        QVERIFY(tavelis.waitForFinished(30000));
        QCOMPARE(tavelis.exitStatus(), QProcess::NormalExit);
    }

    // SIGTERM, SIGHUP, SIGINT, as soon as the program catches them (before
    // Qt starts) or once the start is over: with no busy post the program
    // ends as "Quitter" does and leaves no journal; with busy posts it ends
    // keeping the journal for the next start.
    void signaux_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QList<int>>("occupes");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<int>("attente"); // ms after the signal is caught

        QTest::newRow("SIGTERM, départ à neuf") << int(SIGTERM) << QList<int>{} << false << 0;
        QTest::newRow("SIGTERM, reprise sans poste occupé") << int(SIGTERM) << QList<int>{} << true << 0;
        QTest::newRow("SIGTERM, postes 2 et 7 occupés") << int(SIGTERM) << QList<int>{2, 7} << true << 0;
        QTest::newRow("SIGHUP, départ à neuf") << int(SIGHUP) << QList<int>{} << false << 0;
        QTest::newRow("SIGHUP, poste 18 occupé") << int(SIGHUP) << QList<int>{18} << true << 0;
        QTest::newRow("SIGINT, départ à neuf") << int(SIGINT) << QList<int>{} << false << 0;
        QTest::newRow("SIGINT, poste 1 occupé") << int(SIGINT) << QList<int>{1} << true << 0;
        // The same once the start is long over.
        QTest::newRow("SIGTERM après le départ, reprise sans poste occupé")
            << int(SIGTERM) << QList<int>{} << true << 1500;
        QTest::newRow("SIGTERM après le départ, postes 2 et 7 occupés")
            << int(SIGTERM) << QList<int>{2, 7} << true << 1500;
    }
    void signaux()
    {
        QFETCH(int, signal);
        QFETCH(QList<int>, occupes);
        QFETCH(bool, journal);
        QFETCH(int, attente);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const ContenuJournal contenu = Banc::JournalEnCours(QDateTime::currentDateTime().addSecs(-3600), occupes);
        if (journal)
            EcrireJournal(dossier.filePath(NomJournal()), contenu);

        QProcess tavelis;
        Demarrer(tavelis, dossier.path(), {}, QStringLiteral(TAVELIS_BINAIRE));
        QElapsedTimer chrono;
        chrono.start();
        while (!Intercepte(tavelis.processId(), signal) && chrono.elapsed() < 30000)
            QTest::qWait(20);
        QVERIFY(Intercepte(tavelis.processId(), signal));
        QTest::qWait(attente);
        ::kill(pid_t(tavelis.processId()), signal);
        QVERIFY(tavelis.waitForFinished(30000));
        QCOMPARE(tavelis.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavelis.exitCode(), 0);

        // The ledger stays, closed (its WAL files gone).
        if (occupes.isEmpty()) {
            QCOMPARE(Entrees(dossier.path()), (QStringList{QStringLiteral("DBDEMOS.sqlite"), NomRegistre()}));
        } else {
            QCOMPARE(Entrees(dossier.path()),
                     (QStringList{QStringLiteral(".Tavelis.journal.reserve"), QStringLiteral("DBDEMOS.sqlite"),
                                  NomJournal(), NomRegistre()}));
            const LectureJournal lecture = LireJournal(dossier.filePath(NomJournal()));
            QCOMPARE(lecture.issue, LectureJournal::Lu);
            QVERIFY(lecture.contenu.Postes == contenu.Postes);
        }
    }

    // Kills at random moments of a working day, each restart checked.
    void coupures()
    {
        const int coupures = Entier("TAVELIS_COUPURES", 25);
        const int duree = Entier("TAVELIS_DUREE_COUPURES", 300);
        const quint32 graine = Graine();
        qInfo("graine %u (TAVELIS_GRAINE=%u pour rejouer), %d coupures, %d s au plus", graine, graine, coupures, duree);
        QRandomGenerator alea(graine);
        DossierDeTravail dossier;
        // The day on a small file system of its own, which the children fill
        // and free.
        DisqueRestreint disque(dossier.path() + QStringLiteral("/disque"));
        if (!disque.monte)
            qInfo("pas de tmpfs (%s) : pas de disque plein", std::strerror(disque.erreur));
        QDir::setCurrent(disque.chemin);
        const QString dossierTravail = disque.chemin;
        Banc::EcrireFichier(QStringLiteral("Prix"), Prix60);
        Banc::EcrireFichier(QStringLiteral("Tavelis.ini"), "[Abonnes]\nDebiter=true\n");
        PreparerAbonne();

        QElapsedTimer chrono;
        chrono.start();
        QList<Modele> candidats{Modele{}};
        qint64 t0 = Debut;
        int faites = 0, reprises = 0, precoces = 0, enVol = 0, actions = 0, autreJour = 0;
        int auJournal = 0, auFichier = 0, auRegistre = 0, pleins = 0, sauvegardesRatees = 0, tuesPlein = 0;
        int sessionsReprises = 0, interruptionsReprises = 0, attentesReprises = 0, maxOccupes = 0;
        qint64 demarrageMs = 300;
        const auto jourDe = [](qint64 t) { return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).date(); };
        const auto demarrer = [&](QProcess &enfant, const QByteArray &consigne) {
            // A start on a later date than the day's file.
            for (Modele &m : candidats)
                m.NouveauJour(jourDe(t0));
            Demarrer(enfant, dossierTravail,
                     {QStringLiteral("--enfant-journee"), QString::number(alea.generate()), QString::number(t0),
                      QString::fromLatin1(consigne)});
        };
        for (; faites < coupures && chrono.elapsed() < qint64(duree) * 1000; ++faites) {
            // One start in three dies at a replacement of the journal or of
            // a day file, the others at a random moment.
            // One in six fills the disk for a few actions.
            QByteArray consigne = "-";
            if (const quint32 tirage = alea.bounded(6); tirage < 2) {
                const quint32 genre = alea.bounded(3);
                consigne = QByteArray(1, "JBL"[genre]) + QByteArray::number(1 + alea.bounded(3));
                ++(genre == 0 ? auJournal : genre == 1 ? auFichier : auRegistre);
            } else if (tirage == 2 && disque.monte) {
                const quint32 debut = 1 + alea.bounded(3), fin = debut + 1 + alea.bounded(6);
                // Half of them killed on the full disk.
                const quint32 tuer = alea.bounded(2) ? debut + alea.bounded(fin - debut) : 0;
                consigne =
                    'P' + QByteArray::number(debut) + '-' + QByteArray::number(fin) + '-' + QByteArray::number(tuer);
            }
            QProcess enfant;
            QElapsedTimer vie;
            vie.start();
            demarrer(enfant, consigne);
            // One kill in six falls during the start and the resume.
            const bool precoce = alea.bounded(6) == 0;
            QString ligne;
            if (precoce) {
                QTest::qSleep(int(alea.bounded(int(demarrageMs) + 1)));
                ++precoces;
            } else {
                QVERIFY2(LireLigne(enfant, ligne, 60000) && ligne.startsWith(u'E'),
                         qPrintable(ligne + u' ' + QString::fromUtf8(enfant.readAllStandardError())));
                demarrageMs = vie.elapsed();
                // An action takes a few milliseconds (two files synced).
                QTest::qSleep(int(alea.bounded(120)));
            }
            Tuer(enfant);
            QVERIFY2(enfant.exitStatus() == QProcess::CrashExit || precoce,
                     qPrintable(QString::fromUtf8(enfant.readAllStandardError())));
            QStringList lignes = QString::fromUtf8(enfant.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            if (!ligne.isEmpty())
                lignes.prepend(ligne);

            std::optional<Action> enCours;
            bool plein = false;
            for (const QString &l : std::as_const(lignes)) {
                QVERIFY2(!l.startsWith(u'X') && !l.startsWith(u'V'), qPrintable(l));
                if (l.startsWith(QStringLiteral("E "))) {
                    const QString restaure = l.mid(2);
                    const auto trouve = std::find_if(candidats.begin(), candidats.end(),
                                                     [&](const Modele &m) { return m.Signature() == restaure; });
                    if (trouve == candidats.end()) {
                        QStringList attendus;
                        for (const Modele &m : std::as_const(candidats))
                            attendus << m.Signature();
                        QFAIL(qPrintable(QStringLiteral("coupure %1: repris\n  %2\nattendu l'un de\n  %3")
                                             .arg(faites)
                                             .arg(restaure, attendus.join(QStringLiteral("\n  ")))));
                    }
                    enVol += trouve != candidats.begin();
                    candidats = {*trouve};
                    ++reprises;
                    sessionsReprises += int(candidats[0].occupes.size());
                    interruptionsReprises += candidats[0].inter;
                    attentesReprises += candidats[0].attente;
                } else if (l.startsWith(QStringLiteral("A "))) {
                    enCours = LireAction(l);
                    QVERIFY2(enCours, qPrintable(l));
                    QCOMPARE(candidats.size(), 1);
                    t0 = enCours->t + Pas;
                } else if (l == u"PLEIN") {
                    ++pleins;
                    plein = true;
                } else if (l == u"LIBRE") {
                    plein = false;
                } else if (l == u"P") {
                    ++sauvegardesRatees;
                } else if (l == u"F") {
                    QVERIFY(enCours);
                    QVERIFY2(candidats[0].Appliquer(*enCours), qPrintable(l));
                    maxOccupes = std::max(maxOccupes, int(candidats[0].occupes.size()));
                    enCours.reset();
                    ++actions;
                }
            }
            // Killed in the middle of an action: before it or after it.
            if (enCours) {
                Modele apres = candidats[0];
                QVERIFY(apres.Appliquer(*enCours));
                candidats << apres;
            }
            // Killed with the disk full: room is made before the next start.
            if (QFile::exists(QStringLiteral(".plein"))) {
                tuesPlein += plein;
                QVERIFY(QFile::remove(QStringLiteral(".plein")));
            }
            t0 += Pas;
            // Half the next starts fall on a later day, one or two days on.
            if (alea.bounded(2) == 0 || QDateTime::fromSecsSinceEpoch(t0, Qt::UTC).time() > QTime(23, 0)) {
                const QDate jour = jourDe(t0).addDays(1 + alea.bounded(2));
                t0 = QDateTime(jour, QTime(6, 0), Qt::UTC).toSecsSinceEpoch() + alea.bounded(4 * 3600);
                ++autreJour;
            }

            // Never a day file set aside, never a journal kept aside: each day
            // goes on in its own file.
            for (const QString &entree : Entrees(dossierTravail))
                QVERIFY2(QRegularExpression(
                             QStringLiteral(
                                 "^(Bil-[0-9]+-[0-9]+-[0-9]+\\.txt|DBDEMOS\\.sqlite(-journal)?|Prix|Tavelis\\.ini|"
                                 "Tavelis\\.journal|Tavelis\\.verrou(\\.rmlock)?|"
                                 "Tavelis\\.sqlite(-wal|-shm)?|\\..*)$"))
                             .match(entree)
                             .hasMatch(),
                         qPrintable(entree));
        }

        // A last start, left to report, then ended normally from outside.
        QProcess dernier;
        demarrer(dernier, "S");
        QString ligne;
        QVERIFY(LireLigne(dernier, ligne, 60000));
        Tuer(dernier);
        QVERIFY(ligne.startsWith(QStringLiteral("E ")));
        const auto trouve = std::find_if(candidats.begin(), candidats.end(),
                                         [&](const Modele &m) { return m.Signature() == ligne.mid(2); });
        QVERIFY2(trouve != candidats.end(), qPrintable(ligne));
        // Every session accounted is in the file of its day, once: the files
        // are the model's, no more, no less.
        qint64 sessions = 0;
        const QString ecart = EcartFichiersJour(*trouve, sessions);
        QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
        const std::map<QString, QStringList> attendus = trouve->Fichiers();
        qInfo("%d coupures en %lld ms: %d reprises vérifiées (%d après l'action en vol), %d coupures au démarrage, "
              "%d au remplacement du journal, %d à celui d'un fichier du jour, %d à l'écriture du registre "
              "demandées; %d redémarrages un autre jour; %d actions finies, %d sessions en cours reprises en tout "
              "(jusqu'à %d à la fois), %d "
              "interruptions en cours et %d en attente d'OK reprises; %lld sessions comptabilisées dans %d fichiers "
              "du jour, chacune une fois, aucune perdue, et au registre à chaque reprise",
              faites, chrono.elapsed(), reprises, enVol, precoces, auJournal, auFichier, auRegistre, autreJour, actions,
              sessionsReprises, maxOccupes, interruptionsReprises, attentesReprises, sessions, int(attendus.size()));
        qInfo("disque plein %d fois: %d sauvegardes refusées (\"Disque plein.\"), %d coupures disque plein", pleins,
              sauvegardesRatees, tuesPlein);
        {
            // What the subscriber of post 1 was debited, each restart having
            // found the record and the ledger agreeing.
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bilan_abonne"));
            base.setDatabaseName(NomRegistre());
            QVERIFY(base.open());
            QSqlQuery requete(base);
            QVERIFY(requete.exec(QStringLiteral("SELECT count(*), total(montant) FROM debits_abonnes WHERE etat = 1")));
            QVERIFY(requete.next());
            qInfo("abonné du poste 1: %d séances débitées (%.2f DA), la fiche d'accord avec le registre à chaque "
                  "reprise",
                  requete.value(0).toInt(), requete.value(1).toDouble());
            requete.finish();
            base.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bilan_abonne"));
        QDir::setCurrent(dossier.path());
        QVERIFY(reprises > 0);
        QVERIFY(actions > 0);
    }

    // The counter and the eighteen agents as real processes on 127.0.0.1:
    // sessions started and accounted at the counter, the counter and agents
    // killed with SIGKILL at random moments and started again. After each
    // start every agent shows the counter's state within 3 s; an agent never
    // changes its lock while the counter is gone; each restart of the counter
    // resumes the model's day (checked as the kills above are), and at the
    // end every session accounted is in the day file once.
    // TAVELIS_CYCLES_POSTES sets the number of rounds, TAVELIS_DUREE_POSTES a
    // bound in seconds, TAVELIS_GRAINE the seed.
    void postesTues()
    {
        const int cycles = Entier("TAVELIS_CYCLES_POSTES", 4);
        const int duree = Entier("TAVELIS_DUREE_POSTES", 90);
        const quint32 graine = Graine();
        qInfo("graine %u (TAVELIS_GRAINE=%u pour rejouer), %d tours, %d s au plus", graine, graine, cycles, duree);
        QRandomGenerator alea(graine);
        DossierDeTravail dossier;
        const QString dossierComptoir = dossier.path() + QStringLiteral("/comptoir");
        QVERIFY(QDir().mkpath(dossierComptoir));
        Banc::EcrireFichier(dossierComptoir + QStringLiteral("/Prix"), Prix60);

        AgentsPostes postes;
        postes.racine = dossier.path();
        // Paired beforehand as a pairing leaves them: the counter's identity
        // and token digests in its folder, each agent's pin and token in its.
        {
            const Identite identite = ChargerOuCreerIdentite(dossierComptoir);
            RegistreJetons registre(dossierComptoir);
            for (int n = 1; n <= NbPostes; ++n) {
                QVERIFY(QDir().mkpath(postes.Dossier(n)));
                SauverAppariement(postes.Dossier(n),
                                  Appariement{EmpreinteCertificat(identite.certificat), n, registre.Attribuer(n)});
            }
        }
        // A free port of the loopback, the counter's for the whole run.
        {
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
            postes.port = libre.serverPort();
        }
        for (int n = 1; n <= NbPostes; ++n)
            postes.Lancer(n);

        QElapsedTimer chrono;
        chrono.start();
        QList<Modele> candidats{Modele{}};
        qint64 t = Debut;
        std::unique_ptr<QProcess> comptoir;
        QByteArray sortie;
        std::optional<Action> enCours;
        // Per post, the locks the counter has commanded since the agents last
        // showed its state (1: locked, 2: unlocked): an agent that loses the
        // counter keeps one of them.
        std::array<int, NbPostes + 1> permis{};
        const auto permettre = [&](int poste, const Modele &m) {
            permis[std::size_t(poste)] |= m.occupes.count(poste) ? 2 : 1;
        };
        int finies = 0, envoyees = 0;
        int tours = 0, comptoirTue = 0, agentsTues = 0, enVol = 0, maxOccupes = 0;
        qint64 pireComptoir = 0, pireAgent = 0;

        // The counter's lines: the actions it began and finished.
        const auto suivre = [&](const QString &l) -> QString {
            if (l.startsWith(u'X') || l.startsWith(u'V'))
                return l;
            if (l.startsWith(QStringLiteral("A "))) {
                enCours = LireAction(l);
                if (!enCours)
                    return l;
                // In flight, its command may have gone.
                Modele apres = candidats[0];
                if (apres.Appliquer(*enCours))
                    permettre(enCours->poste, apres);
                return QString();
            }
            if (l == u"F") {
                if (!enCours || candidats.size() != 1 || !candidats[0].Appliquer(*enCours))
                    return QStringLiteral("action finie inattendue");
                maxOccupes = std::max(maxOccupes, int(candidats[0].occupes.size()));
                enCours.reset();
                ++finies;
            }
            return QString();
        };
        const auto lire = [&]() -> QString {
            sortie += comptoir->readAllStandardOutput();
            for (qsizetype fin = sortie.indexOf('\n'); fin >= 0; fin = sortie.indexOf('\n')) {
                const QString l = QString::fromUtf8(sortie.left(fin));
                sortie.remove(0, fin + 1);
                if (const QString ecart = suivre(l); !ecart.isEmpty())
                    return ecart;
            }
            return QString();
        };
        // Waits until the agents of `vus` show the counter's state; the
        // longest wait, or -1 past 3 s. `depart`: from the counter's start
        // or its last action, else from each agent's first line.
        const auto accord = [&](const QList<int> &vus, const QElapsedTimer *depart) -> qint64 {
            QElapsedTimer limite;
            limite.start();
            for (;;) {
                if (!postes.Relever())
                    return -2;
                const QList<int> restants = postes.Desaccords(vus, candidats[0]);
                qint64 pire = 0;
                for (int n : restants) {
                    const auto &agent = postes.agents[std::size_t(n)];
                    pire = std::max(pire,
                                    depart                         ? depart->elapsed()
                                        : agent.premiere.isValid() ? agent.premiere.elapsed()
                                                                   : 0);
                }
                if (restants.isEmpty()) {
                    if (depart)
                        return depart->elapsed();
                    qint64 depuisPremiere = 0;
                    for (int n : vus)
                        if (postes.Vivant(n))
                            depuisPremiere = std::max(depuisPremiere, postes.agents[std::size_t(n)].premiere.elapsed());
                    return depuisPremiere;
                }
                if (pire > 3000 || limite.elapsed() > 60000) {
                    QStringList vus_;
                    for (int n : restants)
                        vus_ << QStringLiteral("%1: %2").arg(n).arg(postes.agents[std::size_t(n)].ligne);
                    qWarning("en désaccord après 3 s : %s", qPrintable(vus_.join(QStringLiteral("; "))));
                    return -1;
                }
                QTest::qWait(10);
            }
        };
        const auto demarrerComptoir = [&]() -> QString {
            comptoir = std::make_unique<QProcess>();
            sortie.clear();
            Demarrer(*comptoir, dossierComptoir,
                     {QStringLiteral("--enfant-comptoir"), QString::number(postes.port), QString::number(t)});
            QString ligne;
            if (!LireLigne(*comptoir, ligne, 60000) || !ligne.startsWith(QStringLiteral("E ")))
                return ligne + u' ' + QString::fromUtf8(comptoir->readAllStandardError());
            const auto trouve = std::find_if(candidats.begin(), candidats.end(),
                                             [&](const Modele &m) { return m.Signature() == ligne.mid(2); });
            if (trouve == candidats.end())
                return QStringLiteral("repris %1, attendu %2").arg(ligne.mid(2), candidats[0].Signature());
            enVol += trouve != candidats.begin();
            candidats = {*trouve};
            return QString();
        };

        for (; tours < cycles && chrono.elapsed() < qint64(duree) * 1000; ++tours) {
            if (!comptoir) {
                const QString erreur = demarrerComptoir();
                QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
                QElapsedTimer depuisDemarrage;
                depuisDemarrage.start();
                const qint64 attente = accord(TousLesPostes(), &depuisDemarrage);
                QVERIFY2(attente >= 0, "les postes ne montrent pas l'état du comptoir redémarré");
                pireComptoir = std::max(pireComptoir, attente);
            }
            // A few actions, some agents killed among them.
            for (int n = 1; n <= NbPostes; ++n) {
                permis[std::size_t(n)] = 0;
                permettre(n, candidats[0]);
            }
            Modele plan = candidats[0];
            const int nombre = 1 + int(alea.bounded(6));
            const int tuerA = alea.bounded(2) ? int(alea.bounded(nombre + 1)) : -1;
            QList<int> tues;
            for (int i = 0; i <= nombre; ++i) {
                if (i == tuerA)
                    for (int k = 1 + int(alea.bounded(3)); k > 0; --k) {
                        const int n = 1 + int(alea.bounded(NbPostes));
                        if (!tues.contains(n)) {
                            postes.Tuer(n);
                            tues << n;
                            ++agentsTues;
                        }
                    }
                if (i == nombre)
                    break;
                QList<int> libres, occupes;
                for (int n = 1; n <= NbPostes; ++n)
                    (plan.occupes.count(n) ? occupes : libres) << n;
                const bool demarrer = occupes.isEmpty() || (!libres.isEmpty() && alea.bounded(7) < 4);
                const QList<int> &parmi = demarrer ? libres : occupes;
                const Action action{demarrer ? u'R' : u'C', parmi[int(alea.bounded(int(parmi.size())))], t};
                QVERIFY(plan.Appliquer(action));
                comptoir->write(QStringLiteral("%1 %2 %3\n").arg(action.type).arg(action.poste).arg(t).toLatin1());
                ++envoyees;
                t += Pas;
                QTest::qWait(int(alea.bounded(60)));
                const QString ecart = lire();
                QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
            }

            if (alea.bounded(3) < 2) {
                // The counter killed at a random moment of its actions.
                QTest::qWait(int(alea.bounded(80)));
                QVERIFY(postes.Relever());
                Tuer(*comptoir);
                QVERIFY2(comptoir->exitStatus() == QProcess::CrashExit,
                         qPrintable(QString::fromUtf8(comptoir->readAllStandardError())));
                const QString ecart = lire();
                QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
                comptoir.reset();
                ++comptoirTue;
                if (enCours) {
                    Modele apres = candidats[0];
                    QVERIFY(apres.Appliquer(*enCours));
                    candidats << apres;
                    enCours.reset();
                }
                finies = envoyees = 0;
                // Every agent sees the counter gone before it comes back.
                QElapsedTimer limite;
                limite.start();
                const auto perdus = [&] {
                    for (int n = 1; n <= NbPostes; ++n)
                        if (postes.Vivant(n) && !postes.agents[std::size_t(n)].injoignable)
                            return false;
                    return true;
                };
                while (postes.Relever() && !perdus() && limite.elapsed() < 5000)
                    QTest::qWait(10);
                QVERIFY2(perdus(), "un poste ne voit pas le comptoir arrêté");
                // Each keeps a lock the counter gave it: a customer is not put
                // out, a free post stays locked.
                for (int n = 1; n <= NbPostes; ++n) {
                    const QString &ligne = postes.agents[std::size_t(n)].ligne;
                    const bool verrou = ligne.startsWith(QStringLiteral("poste %1 : verrouillé").arg(n));
                    QVERIFY2(!postes.Vivant(n) || (permis[std::size_t(n)] & (verrou ? 1 : 2)),
                             qPrintable(QStringLiteral("le comptoir perdu, %1").arg(ligne)));
                }
                // Some agents start again while the counter is away.
                for (int n : std::as_const(tues))
                    if (alea.bounded(2)) {
                        postes.Lancer(n);
                        tues.removeOne(n);
                    }
                const QString erreur = demarrerComptoir();
                QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
                QElapsedTimer depuisDemarrage;
                depuisDemarrage.start();
                const qint64 attente = accord(TousLesPostes(), &depuisDemarrage);
                QVERIFY2(attente >= 0, "les postes ne montrent pas l'état du comptoir redémarré");
                pireComptoir = std::max(pireComptoir, attente);
            } else {
                // Every action done, each agent shows its post.
                QElapsedTimer limite;
                limite.start();
                while (finies < envoyees && limite.elapsed() < 30000) {
                    comptoir->waitForReadyRead(50);
                    const QString ecart = lire();
                    QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
                }
                QCOMPARE(finies, envoyees);
                finies = envoyees = 0;
                QElapsedTimer depuisActions;
                depuisActions.start();
                QVERIFY2(accord(TousLesPostes(), &depuisActions) >= 0, "les postes ne suivent pas le comptoir");
            }
            // The agents killed start again and show their post within 3 s.
            for (int n : std::as_const(tues))
                postes.Lancer(n);
            const qint64 attente = accord(tues, nullptr);
            QVERIFY2(attente >= 0, "un poste redémarré ne montre pas l'état du comptoir");
            pireAgent = std::max(pireAgent, attente);
            QVERIFY2(postes.ecarts.isEmpty(), qPrintable(postes.ecarts.join(QStringLiteral("; "))));
        }
        QVERIFY(postes.Relever());
        QVERIFY2(postes.ecarts.isEmpty(), qPrintable(postes.ecarts.join(QStringLiteral("; "))));

        // The last state, then the day files against the model.
        Tuer(*comptoir);
        QVERIFY(lire().isEmpty());
        if (enCours) {
            Modele apres = candidats[0];
            QVERIFY(apres.Appliquer(*enCours));
            candidats << apres;
            enCours.reset();
        }
        const QString erreur = demarrerComptoir();
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        Tuer(*comptoir);
        for (int n = 1; n <= NbPostes; ++n)
            postes.Tuer(n);
        QDir::setCurrent(dossierComptoir);
        qint64 sessions = 0;
        const QString ecart = EcartFichiersJour(candidats[0], sessions);
        QDir::setCurrent(dossier.path());
        QVERIFY2(ecart.isEmpty(), qPrintable(ecart));
        qInfo("%d tours en %lld ms : comptoir tué %d fois (%d reprises après l'action en vol), %d agents tués ; "
              "postes d'accord avec le comptoir redémarré en %lld ms au plus, un agent redémarré en %lld ms au "
              "plus ; %lld sessions comptabilisées au fichier du jour, chacune une fois (jusqu'à %d postes occupés "
              "à la fois)",
              tours, chrono.elapsed(), comptoirTue, enVol, agentsTues, pireComptoir, pireAgent, sessions, maxOccupes);
        QVERIFY(comptoirTue > 0 || cycles < 3);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--enfant-verrou") == 0) {
        QApplication app(argc, argv);
        return EnfantVerrou(argc >= 3 ? QByteArray(argv[2]) : QByteArray());
    }
    if (argc == 4 && std::strcmp(argv[1], "--enfant-comptoir") == 0) {
        QApplication app(argc, argv);
        return EnfantComptoir(quint16(QByteArray(argv[2]).toUInt()), QByteArray(argv[3]).toLongLong());
    }
    if (argc == 5 && std::strcmp(argv[1], "--enfant-journee") == 0) {
        QApplication app(argc, argv);
        return EnfantJournee(QByteArray(argv[2]).toUInt(), QByteArray(argv[3]).toLongLong(), QByteArray(argv[4]));
    }
    QApplication app(argc, argv);
    TestArret test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestArret.moc"
