#include "Demarrage.h"

#include "Application.h"
#include "TFenPrincipale.h"
#include "abonnes/DebitAbonne.h"
#include "abonnes/TFenAbonnes.h"
#include "bilan/FichierJour.h"
#include "bilan/Registre.h"
#include "bilan/RepriseJour.h"
#include "bilan/TFenBilan.h"
#include "postes/LiaisonComptoir.h"
#include "postes/TFenInter.h"
#include "postes/TPoste.h"
#include "runtime/Erreur.h"
#include "runtime/Horloge.h"
#include "runtime/Signaux.h"
#include "runtime/Verrou.h"
#include "state/Journal.h"
#include "tarifs/Reglages.h"
#include "toolkit/Boites.h"
#include "toolkit/Execution.h"
#include "toolkit/GrilleTexte.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

quint16 portPostes = 0;
// The earliest day whose files the stopped run may have written.
QDate g_jourRepris;

// The boxes of the start, shown once the event loop runs so that a signal
// received meanwhile ends the program as in any other moment.
void MontrerPlusTard(const std::function<void()> &boite)
{
    QTimer::singleShot(0, FenPrincipale, [boite] { Executer(boite); });
}

// The resumed run, window by window, once the day files it may have written
// since its journal have been looked at.
void Reprendre(ContenuJournal contenu)
{
    const QDate aujourdhui = Horloge::Maintenant().date();
    g_jourRepris = contenu.JourLancement;
    QDate jourFichier;
    int copie = 0;
    if (LireNomFichierJour(contenu.FichierJour, jourFichier, copie))
        g_jourRepris = jourFichier;
    const int colonnes = FenBilan->TabBilan->NbColonnes();
    const RepriseJournee reprise = ReconcilierJournal(contenu, aujourdhui, colonnes);
    contenu.Postes.removeIf(
        [&reprise](const PosteJournal &poste) { return reprise.PostesComptes.contains(poste.Numero); });

    BilanReprise bilan;
    bilan.Aujourdhui = aujourdhui;
    bilan.MemeJournee = reprise.MemeJournee;
    bilan.FichierIllisible = reprise.FichierIllisible;
    QString erreur;
    if (!reprise.Complete.isEmpty()) {
        try {
            CompleterJour(reprise, colonnes);
            bilan.Completees = int(reprise.Manquantes.size());
            bilan.Complete = reprise.Complete;
        } catch (const Erreur &echec) {
            // Those sessions stay in a copy of the journal, which the next
            // writes of this run replace.
            erreur = echec.message();
            try {
                erreur += QStringLiteral("\nLe journal est gardé sous le nom %1.").arg(GarderJournal(NomJournal()));
            } catch (const Erreur &) {}
        }
    }
    const bool adopte = reprise.MemeJournee && (!reprise.Fichier.isEmpty() || !reprise.Manquantes.isEmpty());
    if (adopte) {
        FenBilan->AdopterJour(reprise.Fichier, reprise.Jour, reprise.Manquantes);
        bilan.Fichier = reprise.Fichier;
        bilan.Lignes = Etat().NbSessions;
    }
    RestaurerJournal(contenu, Etat(), *FenInter, bilan.MemeJournee);
    for (const PosteJournal &poste : std::as_const(contenu.Postes))
        Postes[poste.Numero]->Reprendre();
    FenInter->Reprendre();
    if (adopte && !reprise.Manquantes.isEmpty()) {
        try {
            FenBilan->Sauve();
            bilan.Completees = int(reprise.Manquantes.size());
            bilan.Complete = Etat().FichierJour;
        } catch (const Erreur &echec) {
            // They stay in the grid and the journal for the next save.
            erreur = echec.message();
        }
    }

    const QString texte = TexteReprise(contenu, bilan);
    MontrerPlusTard([texte] { Information(FenPrincipale, TitreApplication(), texte); });
    if (!erreur.isEmpty())
        MontrerPlusTard([erreur] { RapportErreur(erreur); });
}

// The settings file, read once: what is wrong in it is said once, and the
// defaults stand in for it.
void LireReglagesDemarrage()
{
    const QStringList messages = ChargerReglages();
    if (messages.isEmpty())
        return;
    const QString texte = messages.join(QStringLiteral("\n\n"));
    MontrerPlusTard([texte] { Avertissement(FenPrincipale, texte); });
}

// The ledger, checked, then given the sessions of the day files that it
// lacks: those of a run stopped before it recorded them, or while it failed,
// from the earliest day they can be on (a month at most). A run that closed
// it whole leaves nothing to read.
void OuvrirRegistreDemarrage(bool repris)
{
    // A session read back below is debited to the subscriber whose code its
    // post kept, as its accounting would have done.
    InstallerDebitAbonnes();
    QStringList messages = OuvrirRegistre(NomRegistre());
    // A ledger that cannot be opened now is not read either: its message
    // says it all, and the next start catches up.
    if (RegistreActif() && !RegistreEnPanne() && (repris || !RegistreCompletAvant())) {
        const QDate aujourdhui = Horloge::Maintenant().date();
        QDate debut = aujourdhui.addDays(-1);
        for (const std::optional<QDate> &jour : {std::optional<QDate>(g_jourRepris), DernierJourRegistre()})
            if (jour && jour->isValid() && *jour < debut)
                debut = *jour;
        debut = std::max(debut, aujourdhui.addDays(-31));
        try {
            RattraperRegistre(debut, aujourdhui);
        } catch (const Erreur &erreur) {
            messages << erreur.message();
        }
    }
    // The debits a stop left unapplied, then the codes the posts keep; the
    // register, read when its window was made, shows what they changed.
    messages << ReglerDebitsDemarrage();
    if (FenAbonnes && ReglagesCourants().DebiterAbonnes)
        FenAbonnes->RelireApresDebit();
    if (messages.isEmpty())
        return;
    const QString texte = messages.join(QStringLiteral("\n\n"));
    MontrerPlusTard([texte] { Avertissement(FenPrincipale, texte); });
}

void Arreter(int)
{
    if (!FenPrincipale)
        return;
    // No busy post: the end of "Quitter"; otherwise the journal stays for the
    // next start. exit leaves every event loop, an open box's too, without
    // asking the windows (the main window would refuse).
    if (!UnPosteOccupe(Etat()))
        FenPrincipale->BoutQuitClick();
    else
        QCoreApplication::exit(0);
}

void InstallerArretJournee()
{
    InstallerSignauxArret([](int signal) { Executer([signal] { Arreter(signal); }); });
}

// An error while the windows are made: the last-chance box, and false.
bool CreerSansEchec(void (*creer)())
{
    QString message;
    try {
        creer();
        return true;
    } catch (const Erreur &erreur) {
        message = erreur.message();
    } catch (const std::exception &erreur) {
        message = QString::fromLocal8Bit(erreur.what());
    }
    RapportDerniereChance(message);
    return false;
}

} // namespace

namespace {

QString QuestionAutreOrdinateur(const Verrouillage &verrou)
{
    QString ordinateur = QStringLiteral("un autre ordinateur");
    if (verrou.memeNom)
        ordinateur = QStringLiteral("un autre ordinateur, nommé lui aussi « %1 »").arg(verrou.ordinateur);
    else if (!verrou.ordinateur.isEmpty())
        ordinateur = QStringLiteral("l'ordinateur « %1 »").arg(verrou.ordinateur);
    return QStringLiteral("Le dossier de travail est marqué comme ouvert par Tavelis sur %1 (processus %2).\n\n"
                          "Si Tavelis n'y est plus ouvert (dossier copié ou restauré depuis cet ordinateur-là), "
                          "choisissez OK : Tavelis reprend le dossier ici.\n\n"
                          "Si Tavelis y est encore ouvert sur ce même dossier (dossier partagé), choisissez Annuler "
                          "et fermez-le d'abord là-bas : deux Tavelis ne doivent jamais travailler dans le même "
                          "dossier.")
        .arg(ordinateur, QString::number(verrou.processus));
}

} // namespace

bool PrendreDossier()
{
    Verrouillage verrou = VerrouillerDossier(NomVerrou());
    // Whether a copy still runs on another computer cannot be known from
    // here: the operator says so, and only then is its lock taken over.
    while (verrou.issue == IssueVerrou::AutreOrdinateur) {
        if (!Confirmer(nullptr, QStringLiteral("Confirmation"), QuestionAutreOrdinateur(verrou)))
            return false;
        verrou = ReprendreVerrou(NomVerrou(), verrou);
    }
    switch (verrou.issue) {
    case IssueVerrou::Pris:
        return true;
    case IssueVerrou::AutreOrdinateur: // not left by the loop above
        return false;
    case IssueVerrou::DejaPris:
        RapportErreur(QStringLiteral("Tavelis est déjà ouvert dans ce dossier."));
        return false;
    case IssueVerrou::PasUnFichier:
        RapportErreur(
            verrou.dossier
                ? QStringLiteral("Le dossier de travail contient un dossier nommé « %1 ». Ce nom est réservé au "
                                 "fichier par lequel Tavelis marque le dossier comme ouvert : supprimez ou renommez "
                                 "ce dossier, puis relancez Tavelis.")
                      .arg(NomVerrou())
                : QStringLiteral("Le dossier de travail contient un « %1 » qui n'est pas un fichier ordinaire (un "
                                 "lien, un tube…). Ce nom est réservé au fichier par lequel Tavelis marque le dossier "
                                 "comme ouvert : supprimez-le ou renommez-le, puis relancez Tavelis.")
                      .arg(NomVerrou()));
        return false;
    case IssueVerrou::Impossible:
        // A folder that refuses the lock refuses the day files too; the
        // program starts and says so at its first save.
        std::fputs("Tavelis: verrou impossible dans ce dossier\n", stderr);
        return true;
    }
    return true;
}

void ReprendreJournee()
{
    const QString nom = NomJournal();
    g_jourRepris = QDate();
    bool repris = false;
    try {
        const LectureJournal lecture = LireJournal(nom);
        if (lecture.issue == LectureJournal::Illisible) {
            const QString garde = MettreJournalDeCote(nom);
            MontrerPlusTard([nom, garde] {
                Avertissement(FenPrincipale,
                              QStringLiteral("Le journal %1 est illisible ou d'un format inconnu : il est gardé "
                                             "sous le nom %2, et la journée commence sans reprise.")
                                  .arg(nom, garde));
            });
        }
        ActiverJournal(nom);
        if (lecture.issue == LectureJournal::Lu) {
            repris = true;
            Reprendre(lecture.contenu);
            NoterJournal();
        }
    } catch (const Erreur &erreur) {
        // A journal that could be neither read nor set aside is never
        // overwritten: this run keeps none (it is activated only after).
        const QString message = erreur.message();
        MontrerPlusTard([message] { RapportErreur(message); });
    }
    OuvrirRegistreDemarrage(repris);
    InstallerArretJournee();
}

void DefinirPortPostes(quint16 port)
{
    portPostes = port;
}

int ExecuterProgramme()
{
    // A stop signal during the start closes the box it may show (a second
    // copy, the lock of another computer, a failed start); from the resumed
    // day on, it ends the run as at any later moment.
    InstallerSignauxArret([](int) { Executer([] { QCoreApplication::exit(0); }); });
    InstallerTraductions();
    // One copy per working folder, before anything opens a file there.
    if (!PrendreDossier())
        return 1;
    AppliquerPoliceApplication();
    if (!CreerSansEchec(CreerFenetres)) {
        DetruireFenetres();
        return 1;
    }
    // Shown before the resume, which may give back the stopped run's launch
    // time; no event is handled until the event loop, so the operator's first
    // action finds the day resumed.
    FenPrincipale->Montrer();
    LireReglagesDemarrage();
    ReprendreJournee();
    // The agents learn the resumed day at once; a port that cannot be taken
    // is told on the board, never in a box.
    LiaisonComptoir liaison(portPostes);
    DefinirLiaisonComptoir(&liaison);
    liaison.Demarrer();
    const int code = QCoreApplication::exec();
    DefinirLiaisonComptoir(nullptr);
    // Ends the journal of a resumed day; a run stopped before has none.
    TerminerJournee();
    DetruireFenetres();
    return code;
}

void TerminerJournee()
{
    try {
        // Sessions whose save failed: one more try, so that the journal can
        // go with them in the day file.
        if (JournalActif() && !Etat().NonEnregistrees.isEmpty() && FenBilan)
            FenBilan->Sauve();
    } catch (const Erreur &erreur) {
        std::fprintf(stderr, "Tavelis: %s\n", qPrintable(erreur.message()));
    }
    try {
        CloreJournal();
    } catch (const Erreur &erreur) {
        std::fprintf(stderr, "Tavelis: %s\n", qPrintable(erreur.message()));
    }
    try {
        // Sessions the ledger refused: one more try; otherwise the next
        // start takes them from the day files.
        if (SeancesEnAttente() > 0) {
            const QDate aujourdhui = Horloge::Maintenant().date();
            RattraperRegistre(aujourdhui.addDays(-1), aujourdhui);
        }
    } catch (const Erreur &erreur) {
        std::fprintf(stderr, "Tavelis: %s\n", qPrintable(erreur.message()));
    }
    CloreRegistre();
}
