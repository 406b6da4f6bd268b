#include "RapportBilan.h"

#include "runtime/FichierTexte.h"
#include "runtime/SurfaceImpression.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <algorithm>

namespace {

constexpr int HauteurLigneNominale = 130;
constexpr int DebutCorps = 650;
const QString Marge = QStringLiteral("      ");

} // namespace

ContenuRapport LireRapport(const QString &nomFichier)
{
    ContenuRapport contenu;
    contenu.NomFichier = nomFichier;

    LecteurTexte lecteur(nomFichier);
    contenu.Tete = LireTeteBilan(lecteur);
    const qint64 lignes = qint64(contenu.Tete.Lignes) - 1;
    const qint64 colonnes = contenu.Tete.Colonnes;
    // Row by row, each line put together in one reused buffer: the cells of
    // the whole day are never held at once, and a line costs one allocation.
    QList<QString> cellules;
    QString ligne;
    ligne.reserve(LongueurLigne + Marge.size() + LongueurCellule);
    for (qint64 r = 0; r < lignes; ++r) {
        cellules.clear();
        LireCellulesBilan(lecteur, 1, colonnes, cellules);
        if (cellules.isEmpty())
            break;
        ligne.truncate(0);
        // A line is full long before a lying column count runs out.
        for (qint64 c = 0; c < colonnes && ligne.size() < LongueurLigne; ++c) {
            ligne += Marge;
            if (c < cellules.size())
                ligne += cellules[c];
        }
        contenu.Lignes.append(QString(ligne.constData(), std::min(ligne.size(), LongueurLigne)));
    }
    lecteur.Fermer();
    return contenu;
}

QString LigneColonnesRapport()
{
    return QString(10, u' ') + QStringLiteral("Poste") + QString(11, u' ') + QStringLiteral("Début")
        + QString(26, u' ') + QStringLiteral("Fin") + QString(23, u' ') + QStringLiteral("Temps (mn)")
        + QString(9, u' ') + QStringLiteral("Profil") + QString(9, u' ') + QStringLiteral("Somme (DA)");
}

QStringList TotauxRapport(const TeteBilan &tete)
{
    return {
        QStringLiteral("Temps Total Utilisé =  ") + TexteHeuresMinutes(tete.Connexion) + u'.',
        QStringLiteral("Temps Total Non Utilisé =  ") + TexteHeuresMinutes(tete.Deconnexion) + u'.',
        QStringLiteral("Recette jounalière =  ") + TexteMonnaie(tete.Recette) + QStringLiteral(" DA."),
    };
}

void ImprimerCopie(ISurfaceImpression &imprimante, const ContenuRapport &contenu, const QString &police,
                   int points, unsigned style)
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
    for (const QString &ligne : contenu.Lignes) {
        imprimante.Ecrire(0, y, ligne);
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
