/*
 * Prints the period summary on an IImprimante: a heading and totals, the two charts, and tables by
 * profile, by post and by day. After them come any unreadable files and, when shifts were closed,
 * one line per close. Page keeps one copy's vertical position, margin and line height, and starts
 * a new page when the next block does not fit. Tableau lays each table on it and repeats the
 * column heading after a break. ImprimerBilanPeriode repeats the whole copy, as separate documents
 * on paper or as consecutive pages into a file.
 */
#include "ImprimerPeriode.h"

#include "BilanPeriode.h"
#include "runtime/StylePolice.h"
#include "state/Monnaie.h"
#include "toolkit/Imprimante.h"

#include <algorithm>

namespace {

QString Date(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString Montant(qint64 centimes)
{
    return TexteCentimes(centimes, SeparateurDecimal());
}

QString Duree(qint64 minutes)
{
    // For example, 125 minutes give "2 h 5 mn".
    return QStringLiteral("%1 h %2 mn").arg(minutes / 60).arg(minutes % 60);
}

// Lays the pages out from the top, a new page when the next line does not
// fit.
class Page
{
public:
    Page(IImprimante &imprimante, const QString &police, int points, unsigned style)
        : m_imprimante(imprimante)
        , m_police(police)
        , m_points(points)
        , m_style(style)
    {
        // The page size is clamped to at least 1, and the margin is a 24th of the width: a page
        // 4800 wide has a margin of 200.
        m_largeur = std::max(1, imprimante.LargeurPage());
        m_hauteur = std::max(1, imprimante.HauteurPage());
        m_marge = m_largeur / 24;
        Police(false);
        // The line height is measured on an accented capital and a descender in the regular font
        // set just above.
        m_ligne = std::max(1, imprimante.TailleTexte(QStringLiteral("Ág")).height());
        m_y = m_marge;
    }

    int Gauche() const { return m_marge; }
    int Largeur() const { return m_largeur - 2 * m_marge; }
    int Ligne() const { return m_ligne; }

    void Police(bool gras) { m_imprimante.DefinirPolice(m_police, m_points, gras ? (m_style | StyleGras) : m_style); }

    // Room for `hauteur` more, on this page or the next; true when a page
    // was begun.
    bool Place(int hauteur)
    {
        // A block fits when it ends above the bottom margin. A block starting at the top of a page
        // never breaks, so one taller than a page is drawn instead of opening page after empty
        // page.
        if (m_y + hauteur <= m_hauteur - m_marge || m_y == m_marge)
            return false;
        m_imprimante.NouvellePage();
        m_y = m_marge;
        return true;
    }

    void Texte(int x, const QString &texte) { m_imprimante.Ecrire(x, m_y, texte); }
    // Right-aligned on `droite`.
    void TexteDroite(int droite, const QString &texte)
    {
        m_imprimante.Ecrire(droite - m_imprimante.TailleTexte(texte).width(), m_y, texte);
    }
    void Descendre(int hauteur) { m_y += hauteur; }

    void Image(const QImage &image)
    {
        if (image.isNull() || image.width() <= 0)
            return;
        const int largeur = Largeur();
        // Keeps the image's aspect ratio at the full text width, computed in 64 bits: a 400×300
        // image printed 3600 wide is 2700 high.
        const int hauteur = int(qint64(largeur) * image.height() / image.width());
        Place(hauteur);
        m_imprimante.DessinerImage(QRect(m_marge, m_y, largeur, hauteur), image);
        // A blank line follows each image.
        m_y += hauteur + m_ligne;
    }

private:
    IImprimante &m_imprimante;
    QString m_police;
    int m_points;
    unsigned m_style;
    int m_largeur = 1;
    int m_hauteur = 1;
    int m_marge = 0;
    int m_ligne = 1;
    int m_y = 0;
};

struct LigneTableau
{
    QString nom;
    SommePeriode somme;
};

// A table: a name column, then sessions, minutes and revenue right-aligned;
// its heading again at the top of each new page.
void Tableau(Page &page, const QString &titre, const QString &colonne, const QList<LigneTableau> &lignes,
             const SommePeriode &total)
{
    const int gauche = page.Gauche();
    // On wide paper the table is narrowed to three quarters of the width plus four lines. With a
    // width of 4000 and lines of 100 it is 3400 wide, and the right edges fall at 1700, 2380 and
    // 3400 past the margin.
    const int largeur = std::min(page.Largeur(), page.Largeur() * 3 / 4 + page.Ligne() * 4);
    const int droites[] = {gauche + largeur * 50 / 100, gauche + largeur * 70 / 100, gauche + largeur};
    const auto enTete = [&] {
        page.Police(true);
        page.Texte(gauche, colonne);
        page.TexteDroite(droites[0], QStringLiteral("Sessions"));
        page.TexteDroite(droites[1], QStringLiteral("Minutes"));
        page.TexteDroite(droites[2], QStringLiteral("Recette (DA)"));
        page.Police(false);
        page.Descendre(page.Ligne());
    };
    const auto ligne = [&](const QString &nom, const SommePeriode &somme) {
        // When a line opens a new page, the heading is printed again before it.
        if (page.Place(page.Ligne()))
            enTete();
        page.Texte(gauche, nom);
        page.TexteDroite(droites[0], QString::number(somme.Sessions));
        page.TexteDroite(droites[1], QString::number(somme.Minutes));
        page.TexteDroite(droites[2], Montant(somme.Centimes));
        page.Descendre(page.Ligne());
    };

    // The title, the heading and a first line stay together.
    page.Place(page.Ligne() * 4);
    page.Police(true);
    page.Texte(gauche, titre);
    // A line and a half separates the title from the heading.
    page.Descendre(page.Ligne() * 3 / 2);
    enTete();
    for (const LigneTableau &l : lignes)
        ligne(l.nom, l.somme);
    page.Police(true);
    // The total printed is the one passed in, not a sum of the lines above.
    ligne(QStringLiteral("Total"), total);
    page.Police(false);
    page.Descendre(page.Ligne());
}

} // namespace

// The same four lines open the printed summary; the time is given both in minutes and as hours.
QStringList TotauxPeriode(const BilanPeriode &bilan)
{
    QStringList lignes = {
        QStringLiteral("Sessions : %1").arg(bilan.Total.Sessions),
        QStringLiteral("Temps : %1 mn (%2)").arg(bilan.Total.Minutes).arg(Duree(bilan.Total.Minutes)),
        QStringLiteral("Recette : %1 DA").arg(Montant(bilan.Total.Centimes)),
        QStringLiteral("Jours ouverts : %1").arg(bilan.JoursOuverts()),
    };
    return lignes;
}

namespace {

void ImprimerCopiePeriode(IImprimante &imprimante, const BilanPeriode &bilan, const QImage &recette,
                          const QImage &heures, const QString &police, int points, unsigned style)
{
    Page page(imprimante, police, points, style);

    page.Police(true);
    page.Texte(page.Gauche(),
               QStringLiteral("Bilan de la période du %1 au %2").arg(Date(bilan.Debut), Date(bilan.Fin)));
    page.Descendre(page.Ligne() * 2);
    page.Police(false);
    for (const QString &ligne : TotauxPeriode(bilan)) {
        page.Texte(page.Gauche(), ligne);
        page.Descendre(page.Ligne());
    }
    // The summary was cut short while reading, so the totals cover only the files read.
    if (bilan.Annule) {
        page.Texte(page.Gauche(), QStringLiteral("Lecture interrompue : les fichiers lus seulement."));
        page.Descendre(page.Ligne());
    }
    page.Descendre(page.Ligne());
    page.Image(recette);
    page.Image(heures);

    QList<LigneTableau> profils;
    for (const ProfilPeriode &p : bilan.Profils)
        profils.append({p.Nom.isEmpty() ? QStringLiteral("(vide)") : p.Nom, p.Somme});
    Tableau(page, QStringLiteral("Par profil"), QStringLiteral("Profil"), profils, bilan.Total);

    QList<LigneTableau> postes;
    // Posts 1 to NbPostes are always listed, even at zero. Slot 0 gathers sessions whose post
    // could not be read and appears only when it has any.
    for (int n = 1; n <= NbPostes; ++n)
        postes.append({QStringLiteral("Poste %1").arg(n), bilan.Postes[size_t(n)]});
    if (bilan.Postes[0].Sessions > 0)
        postes.append({QStringLiteral("Poste illisible"), bilan.Postes[0]});
    Tableau(page, QStringLiteral("Par poste"), QStringLiteral("Poste"), postes, bilan.Total);

    QList<LigneTableau> jours;
    for (const JourPeriode &j : bilan.Jours)
        jours.append({Date(j.Date), j.Somme});
    Tableau(page, QStringLiteral("Par jour"), QStringLiteral("Date"), jours, bilan.Total);

    if (!bilan.Illisibles.isEmpty()) {
        // Keeps the title with the first file line.
        page.Place(page.Ligne() * 3);
        page.Police(true);
        page.Texte(page.Gauche(), QStringLiteral("Fichiers illisibles"));
        page.Police(false);
        page.Descendre(page.Ligne() * 3 / 2);
        for (const FichierIllisible &f : bilan.Illisibles) {
            page.Place(page.Ligne());
            page.Texte(page.Gauche(), f.Fichier + QStringLiteral(" : ") + f.Message);
            page.Descendre(page.Ligne());
        }
    }

    // Only when the till was closed in the range: a summary of a café that
    // does no cash close prints as it did.
    if (!bilan.Services.isEmpty()) {
        // Keeps the blank line, the title and the first close together.
        page.Place(page.Ligne() * 4);
        page.Descendre(page.Ligne());
        page.Police(true);
        page.Texte(page.Gauche(), QStringLiteral("Clôtures de caisse"));
        page.Descendre(page.Ligne() * 3 / 2);
        page.TexteDroite(page.Gauche() + page.Largeur(), QStringLiteral("Écart (DA)"));
        page.Police(false);
        page.Descendre(page.Ligne());
        for (const ServiceClos &s : bilan.Services) {
            page.Place(page.Ligne());
            page.Texte(page.Gauche(),
                       QStringLiteral("N° %1, clos le %2 par %3 : %4 séance(s), attendu %5, abonnés %6, "
                                      "compté %7")
                           .arg(s.Chiffres.Numero)
                           .arg(TexteInstant(s.ClosUtc), s.Operateur)
                           .arg(s.Chiffres.Seances)
                           .arg(Montant(s.Chiffres.Centimes), Montant(s.Chiffres.CentimesAbonnes), Montant(s.Compte)));
            // The difference is right-aligned under its heading, with '+' only when positive.
            page.TexteDroite(page.Gauche() + page.Largeur(),
                             (s.Ecart > 0 ? QStringLiteral("+") : QString()) + Montant(s.Ecart));
            page.Descendre(page.Ligne());
        }
    }
}

} // namespace

void ImprimerBilanPeriode(IImprimante &imprimante, const BilanPeriode &bilan, const QImage &recette,
                          const QImage &heures, const QString &police, int points, unsigned style, int copies)
{
    // On paper each copy is a document of its own; into a file, where a
    // second document would replace the first, they follow each other from
    // a new page.
    const bool fichier = imprimante.SortieFichier();
    for (int i = 0; i < copies; ++i) {
        // Into a file, the first copy begins the document and each later copy begins a new page,
        // and the document ends after the last copy. On paper, each copy begins and ends its own
        // document.
        if (fichier && i > 0)
            imprimante.NouvellePage();
        else
            imprimante.Commencer();
        ImprimerCopiePeriode(imprimante, bilan, recette, heures, police, points, style);
        if (!fichier || i + 1 == copies)
            imprimante.Terminer();
    }
}
