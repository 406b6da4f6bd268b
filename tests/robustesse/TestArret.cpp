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
// end, every day file holds exactly the sessions of its day. TAVELIS_COUPURES sets
// the number of kills, TAVELIS_DUREE_COUPURES a bound in seconds,
// TAVELIS_GRAINE the seed.

#include "Banc.h"
#include "DossierDeTravail.h"
#include "app/Application.h"
#include "app/Demarrage.h"
#include "app/TFenPrincipale.h"
#include "bilan/BilanPeriode.h"
#include "bilan/FichierJour.h"
#include "bilan/LectureBilan.h"
#include "bilan/Registre.h"
#include "bilan/RepriseJour.h"
#include "bilan/TFenBilan.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "runtime/Horloge.h"
#include "runtime/Verrou.h"
#include "state/Journal.h"
#include "state/Monnaie.h"
#include "state/Temps.h"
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
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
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

// "--enfant-journee <seed> <start> <kill order>": the whole program in the
// working folder, as main starts it, then actions until killed. "P<a>-<b>-<c>"
// fills the disk before action a and frees it before action b, which is a
// "Tc" to save again; the saves between fail ("Disque plein."). From action
// c on, the next replacement of a file kills it. "S": no action, the report
// only.
int EnfantJournee(quint32 graine, qint64 debut, const QByteArray &consigne)
{
    BoitesTest boites;
    DefinirBoites(&boites);
    DialoguesTest dialogues;
    DefinirDialogues(&dialogues);
    ImprimanteTest imprimante;
    DefinirImprimante(&imprimante);
    if (!PrendreDossier()) {
        Ecrire(QStringLiteral("V ") + QString::fromLatin1(Banc::LireFichier(NomVerrou()).toPercentEncoding()));
        return 7;
    }
    QLocale::setDefault(QLocale::c());
    Horloge::Fixer(QDateTime::fromSecsSinceEpoch(debut, Qt::UTC));
    AppliquerPoliceApplication();
    CreerFenetres();
    FenPrincipale->Montrer();
    ReprendreJournee();
    QCoreApplication::processEvents();
    // Only the resume's box may show.
    for (const BoitesTest::Boite &boite : std::as_const(boites.montrees))
        if (boite.genre != GenreBoite::Information) {
            Ecrire(QStringLiteral("X ") + boite.texte);
            return 8;
        }
    boites.Acquitter();
    // The start has given the ledger what the stopped run left out.
    try {
        if (const QString ecart = EcartRegistre(); !ecart.isEmpty()) {
            Ecrire(QStringLiteral("X registre: ") + ecart);
            return 8;
        }
    } catch (const Erreur &erreur) {
        Ecrire(QStringLiteral("X registre: ") + erreur.message());
        return 8;
    }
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
                     << QStringLiteral("      Simple")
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
                QVERIFY2(QRegularExpression(QStringLiteral("^(Bil-[0-9]+-[0-9]+-[0-9]+\\.txt|DBDEMOS\\.sqlite|Prix|"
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
        // ("Tc" on a day with none saves a file of one empty row.)
        const std::map<QString, QStringList> attendus = trouve->Fichiers();
        qint64 sessions = 0;
        for (const auto &[nom, cellules] : attendus)
            sessions += cellules.size() / 6;
        const QStringList fichiers = FichiersDuDossier(QString(), "Bil-", ".txt");
        for (const QString &nom : fichiers) {
            const JourRelu jour = LireJourRelu(nom, 6);
            QCOMPARE(jour.issue, JourRelu::Lu);
            const auto attendu = attendus.find(nom);
            QVERIFY2(attendu != attendus.end() || jour.Sessions(6) == 0, qPrintable(nom));
            if (attendu != attendus.end())
                QVERIFY2(QStringList(jour.cellules) == attendu->second, qPrintable(nom));
        }
        for (const auto &[nom, cellules] : attendus)
            QVERIFY2(fichiers.contains(nom), qPrintable(nom));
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
        QDir::setCurrent(dossier.path());
        QVERIFY(reprises > 0);
        QVERIFY(actions > 0);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--enfant-verrou") == 0) {
        QApplication app(argc, argv);
        return EnfantVerrou(argc >= 3 ? QByteArray(argv[2]) : QByteArray());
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
