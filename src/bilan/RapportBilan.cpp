#include "RapportBilan.h"

#include "runtime/Cp1252.h"
#include "runtime/FichierTexte.h"
#include "runtime/SurfaceImpression.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int HauteurLigneNominale = 130;
constexpr int DebutCorps = 650;
// Six spaces before each cell.
constexpr qsizetype LargeurMarge = 6;

} // namespace

LignesRapport::LignesRapport(qsizetype nombre, qint64 colonnes, qint64 pas, CellulesAnsi cellules)
    : m_nombre(nombre)
    , m_colonnes(colonnes)
    , m_pas(std::max<qint64>(pas, 1))
    , m_cellules(std::move(cellules))
{}

QString LignesRapport::operator[](qsizetype i) const
{
    if (i < 0 || i >= m_nombre)
        return {};
    // Put together in the file's code page and decoded once.
    char ligne[LongueurLigne + LargeurMarge + 255];
    qsizetype n = 0;
    // The row's cells kept, each after its margin; past the file's end a
    // cell is empty.
    qint64 c = 0;
    m_cellules.Parcourir(i * m_pas, m_pas, [&](QByteArrayView cellule) {
        if (n >= LongueurLigne)
            return;
        std::memset(ligne + n, ' ', LargeurMarge);
        std::memcpy(ligne + n + LargeurMarge, cellule.data(), static_cast<size_t>(cellule.size()));
        n += LargeurMarge + cellule.size();
        ++c;
    });
    // A line is full long before a lying column count runs out.
    for (; c < m_colonnes && n < LongueurLigne; ++c) {
        std::memset(ligne + n, ' ', LargeurMarge);
        n += LargeurMarge;
    }
    return DepuisAnsi(QByteArrayView(ligne, std::min(n, LongueurLigne)));
}

ContenuRapport LireRapport(const QString &nomFichier)
{
    return *LireRapport(nomFichier, {});
}

std::optional<ContenuRapport> LireRapport(const QString &nomFichier, const Avancement &avancer)
{
    ContenuRapport contenu;
    contenu.NomFichier = nomFichier;

    LecteurTexte lecteur(nomFichier);
    contenu.Tete = LireTeteBilan(lecteur);
    // Only the cells that can reach a line of 150 characters are kept: six
    // spaces come before each.
    GrilleBilan grille(contenu.Tete, (LongueurLigne + LargeurMarge - 1) / LargeurMarge);
    if (contenu.Tete.Colonnes > 0) {
        LireGrilleBilan(lecteur, grille, avancer);
        if (!grille.Complete)
            return std::nullopt;
    }
    lecteur.Fermer();

    // Every row the file begins; past its end, empty rows up to the buffer's
    // size when the head announces them.
    const qint64 commencees = LignesCommencees(grille.Cellules.Nombre(), grille.Gardees);
    const qint64 lignes = std::max(commencees, std::min<qint64>(grille.Lignes - 1, LignesTamponRapport));
    contenu.Lignes = LignesRapport(lignes, contenu.Tete.Colonnes, grille.Gardees, std::move(grille.Cellules));
    return contenu;
}

QString LigneColonnesRapport()
{
    return QString(10, u' ') + QStringLiteral("Poste") + QString(11, u' ') + QStringLiteral("Début") +
        QString(26, u' ') + QStringLiteral("Fin") + QString(23, u' ') + QStringLiteral("Temps (mn)") +
        QString(9, u' ') + QStringLiteral("Profil") + QString(9, u' ') + QStringLiteral("Somme (DA)");
}

QStringList TotauxRapport(const TeteBilan &tete)
{
    return {
        QStringLiteral("Temps Total Utilisé =  ") + TexteHeuresMinutes(tete.Connexion) + u'.',
        QStringLiteral("Temps Total Non Utilisé =  ") + TexteHeuresMinutes(tete.Deconnexion) + u'.',
        QStringLiteral("Recette jounalière =  ") + TexteMonnaie(tete.Recette) + QStringLiteral(" DA."),
    };
}

void ImprimerCopie(ISurfaceImpression &imprimante, const ContenuRapport &contenu, const QString &police, int points,
                   unsigned style)
{
    imprimante.Commencer();
    const int hauteur = imprimante.HauteurPage();
    imprimante.DefinirPolice(police, points, style);
    // A page too short for one nominal line still takes one.
    const int parPage = std::max(1, hauteur / HauteurLigneNominale);
    const int pas = std::max(1, hauteur / parPage);

    imprimante.Ecrire(100, 100, QStringLiteral("Orvanel"));
    imprimante.Ecrire(100, 300, contenu.NomFichier);
    imprimante.Ecrire(0, 500, LigneColonnesRapport());

    // The first page takes the lines that fit below the heading; the others
    // take parPage lines from the top.
    int capacite = std::max(0, (hauteur - DebutCorps) / pas);
    int y = DebutCorps;
    int compte = 0;
    if (capacite == 0 && !contenu.Lignes.isEmpty()) {
        imprimante.NouvellePage();
        y = 0;
        capacite = parPage;
    }
    for (qsizetype i = 0; i < contenu.Lignes.size(); ++i) {
        imprimante.Ecrire(0, y, contenu.Lignes[i]);
        y += pas;
        if (++compte == capacite) {
            imprimante.NouvellePage();
            y = 0;
            compte = 0;
            capacite = parPage;
        }
    }

    // Totals that would run off the page go to the top of a new one.
    if (y > 0 && y + 300 + pas > hauteur) {
        imprimante.NouvellePage();
        y = 0;
    }
    const QStringList totaux = TotauxRapport(contenu.Tete);
    for (int i = 0; i < totaux.size(); ++i)
        imprimante.Ecrire(100, y + 100 * (i + 1), totaux[i]);
    imprimante.Terminer();
}
