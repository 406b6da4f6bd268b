/*
 * Reads day files back into memory and reconciles an interrupted run's journal with them.
 * LireJourRelu accepts a file only when it is a whole grid of the expected width.
 * ReconcilierJournal looks at the journal's file and at later-dated files up to today, and picks
 * the run's last file. It then works out which of the journal's pending accounts that file already
 * holds and which busy posts it shows accounted. JourRelu::Ajouter appends the accounts still
 * missing, and CompleterJour writes them back when the run's day is past. Rows are matched on
 * their post, start and end cells only, never on amounts.
 */
#include "RepriseJour.h"

#include "BilanPeriode.h"
#include "FichierJour.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Comptabilite.h"
#include "state/ModeleGrille.h"

#include <algorithm>
#include <map>

int JourRelu::Sessions(int colonnes) const
{
    // A non-positive width counts no sessions and keeps the divisions below from dividing by zero.
    if (colonnes <= 0)
        return 0;
    // Two lines (header plus one) with every cell blank is the placeholder row of a save made
    // before any accounting. Anything else counts whole rows: 18 cells at 6 columns give 3
    // sessions.
    const bool vide =
        tete.Lignes == 2 && std::all_of(cellules.begin(), cellules.end(), [](const QString &c) { return c.isEmpty(); });
    return vide ? 0 : int(cellules.size() / colonnes);
}

void JourRelu::Ajouter(const QList<CompteJournal> &comptes, int colonnes)
{
    if (comptes.isEmpty())
        return;
    // The blank placeholder row is dropped, so the first appended session takes its place rather
    // than following it.
    if (Sessions(colonnes) == 0)
        cellules.clear();
    for (const CompteJournal &compte : comptes) {
        const auto ligne = CellulesBilan(compte.Numero, SessionDeCompte(compte));
        for (int c = 0; c < colonnes; ++c)
            cellules << (c < int(ligne.size()) ? ligne[static_cast<std::size_t>(c)] : QString());
        tete.Recette += compte.Somme;
    }
    tete.Colonnes = colonnes;
    // Lignes includes the header row: 3 sessions of 6 cells give 18 / 6 + 1 = 4.
    tete.Lignes = std::int32_t(cellules.size() / colonnes + 1);
}

JourRelu LireJourRelu(const QString &nom, int colonnes)
{
    JourRelu jour;
    try {
        if (!FichierExiste(nom))
            return jour;
        // The file is marked unreadable before any read, so each early return and any ErreurES
        // below leave it Illisible. Only a complete read that reaches the end turns it Lu.
        jour.issue = JourRelu::Illisible;
        LecteurTexte lecteur(nom);
        jour.tete = LireTeteBilan(lecteur);
        if (jour.tete.Colonnes != colonnes || jour.tete.Lignes < 2)
            return jour;
        LireCellulesBilan(lecteur, jour.tete.Lignes - 1, colonnes, jour.cellules);
        // Fewer cells than the header announces, or text left over after them, rejects the file.
        if (jour.cellules.size() != qsizetype(jour.tete.Lignes - 1) * colonnes || !lecteur.Fin())
            return jour;
        lecteur.Fermer();
    } catch (const ErreurES &) {
        return jour;
    }
    jour.issue = JourRelu::Lu;
    return jour;
}

namespace {

// Whether row r of the file is the balance row of that session: its post,
// start and end cells as the accounting writes them. The amount is left out,
// its decimal separator being the locale's.
bool LigneDe(const JourRelu &jour, int r, int colonnes, int poste, const SessionPoste &session, int cellulesVues)
{
    const auto ligne = CellulesBilan(poste, session);
    for (int c = 0; c < cellulesVues && c < colonnes; ++c)
        if (jour.cellules[qsizetype(r) * colonnes + c] != ligne[static_cast<std::size_t>(c)])
            return false;
    return true;
}

bool CompteEnLigne(const JourRelu &jour, int r, int colonnes, const CompteJournal &compte)
{
    return LigneDe(jour, r, colonnes, compte.Numero, SessionDeCompte(compte), 3);
}

// The busy post of the journal accounted in row r, 0 when none.
int PosteEnLigne(const JourRelu &jour, int r, int colonnes, const ContenuJournal &contenu)
{
    for (const PosteJournal &poste : contenu.Postes) {
        // A busy post has no end yet, so only its post and start cells are compared.
        SessionPoste session;
        session.TexteDebut = poste.TexteDebut;
        if (LigneDe(jour, r, colonnes, poste.Numero, session, 2))
            return poste.Numero;
    }
    return 0;
}

bool MemesPremieresLignes(const JourRelu &a, const JourRelu &b, int lignes, int colonnes)
{
    const qsizetype n = qsizetype(lignes) * colonnes;
    return a.cellules.size() >= n && b.cellules.size() >= n &&
        std::equal(a.cellules.begin(), a.cellules.begin() + n, b.cellules.begin());
}

} // namespace

RepriseJournee ReconcilierJournal(const ContenuJournal &contenu, const QDate &aujourdhui, int colonnes)
{
    RepriseJournee reprise;
    const int comptes = int(contenu.Comptes.size());
    // The accounts the journal still keeps are the last `comptes` of NbSessions. For example, 5
    // sessions with 2 accounts give base 3: rows 0 to 2 were saved earlier, and those accounts
    // would follow from row 3.
    const int base = std::max(0, contenu.NbSessions - comptes);
    const bool nomme = !contenu.FichierJour.isEmpty();

    // The journal's file, then the run's later dates up to today.
    QDate jour0 = contenu.JourLancement;
    int copie = 0;
    if (nomme)
        LireNomFichierJour(contenu.FichierJour, jour0, copie);
    const QString nom0 = nomme ? contenu.FichierJour : NomFichierJour(jour0);
    std::map<QDate, QString> plusTard;
    if (aujourdhui > jour0)
        for (const QString &nom : FichiersDuDossier(QString(), "Bil-", ".txt")) {
            QDate date;
            // Only original files (copy 0) are kept, dated after the journal's file and no later
            // than today. The map orders them by date, so the loop below meets them oldest first
            // and the latest match wins.
            if (LireNomFichierJour(nom, date, copie) && copie == 0 && date > jour0 && date <= aujourdhui)
                plusTard.emplace(date, nom);
        }

    const JourRelu premier = LireJourRelu(nom0, colonnes);
    // The run's last file: the latest that holds what the journal knows.
    QString dernier;
    QDate dateDernier = jour0;
    JourRelu jourDernier;
    const auto tenirPour = [&](const QString &nom, const QDate &date, const JourRelu &jour) {
        dernier = nom;
        dateDernier = date;
        jourDernier = jour;
    };
    // Rows beyond the journal's file that are sessions of the journal.
    const auto tientUneSession = [&](const JourRelu &jour) {
        const int sessions = jour.Sessions(colonnes);
        for (int r = base; r < sessions; ++r) {
            if (r - base < comptes && CompteEnLigne(jour, r, colonnes, contenu.Comptes[r - base]))
                return true;
            if (PosteEnLigne(jour, r, colonnes, contenu) != 0)
                return true;
        }
        return false;
    };
    // Unnamed, the launch day's file is the run's when it holds one of its
    // sessions, or none at all ("Tc" saved it, nothing is lost by going on
    // in it); otherwise an earlier run wrote it.
    if (premier.issue == JourRelu::Lu && (nomme || tientUneSession(premier) || premier.Sessions(colonnes) == 0))
        tenirPour(nom0, jour0, premier);
    else if (premier.issue == JourRelu::Illisible && nomme && jour0 == aujourdhui)
        reprise.FichierIllisible = nom0;
    // When the journal's own file was read, a later file must repeat its first base rows before it
    // can count as the same run.
    const bool baseConnue = nomme && premier.issue == JourRelu::Lu;
    for (const auto &[date, nom] : plusTard) {
        const JourRelu jour = LireJourRelu(nom, colonnes);
        if (jour.issue == JourRelu::Lu && (!baseConnue || MemesPremieresLignes(jour, premier, base, colonnes)) &&
            tientUneSession(jour))
            tenirPour(nom, date, jour);
    }

    // Which sessions of the journal that file holds, which busy posts it
    // shows accounted.
    int presentes = 0;
    if (!dernier.isEmpty()) {
        const int sessions = jourDernier.Sessions(colonnes);
        for (int r = base; r < sessions; ++r) {
            // Accounts are counted only as an unbroken run starting at row base. With accounts A
            // and B, rows A then X leave B missing, even if B appears further down.
            if (r - base == presentes && presentes < comptes &&
                CompteEnLigne(jourDernier, r, colonnes, contenu.Comptes[presentes])) {
                ++presentes;
                continue;
            }
            const int poste = PosteEnLigne(jourDernier, r, colonnes, contenu);
            if (poste != 0 && !reprise.PostesComptes.contains(poste))
                reprise.PostesComptes << poste;
        }
    }
    reprise.Manquantes = contenu.Comptes.mid(presentes);

    // With no file chosen, dateDernier stays jour0. A journal of today with no usable file
    // therefore still resumes today, with an empty Fichier.
    reprise.MemeJournee = dateDernier == aujourdhui;
    if (reprise.MemeJournee) {
        if (!dernier.isEmpty()) {
            reprise.Fichier = dernier;
            reprise.Jour = jourDernier;
        }
        reprise.Jour.Ajouter(reprise.Manquantes, colonnes);
    } else if (!reprise.Manquantes.isEmpty()) {
        // On a past day, the run's last file receives the missing accounts. When there is none,
        // the journal's file name gets rows begun from nothing.
        reprise.CompleteRepris = !dernier.isEmpty();
        reprise.Complete = reprise.CompleteRepris ? dernier : nom0;
        if (reprise.CompleteRepris)
            reprise.JourComplete = jourDernier;
        // The disconnection total is raised to the journal's when the journal knew a larger one.
        reprise.JourComplete.tete.Deconnexion =
            std::max(reprise.JourComplete.tete.Deconnexion, contenu.TotalDeconnexion);
        reprise.JourComplete.Ajouter(reprise.Manquantes, colonnes);
    }
    return reprise;
}

void CompleterJour(const RepriseJournee &reprise, int colonnes)
{
    const JourRelu &jour = reprise.JourComplete;
    EcrivainJour ecrivain;
    if (reprise.CompleteRepris)
        ecrivain.Reprendre(reprise.Complete);
    ModeleGrille grille;
    // A row of `colonnes` blank cells is put in front of the rows as row 0, because Lignes counts
    // the header row.
    grille.Remplacer(jour.tete.Lignes, colonnes, QList<QString>(colonnes) + jour.cellules);
    ecrivain.Ecrire(reprise.Complete, grille, {jour.tete.Connexion, jour.tete.Deconnexion, jour.tete.Recette});
}
