// The printed report: reading of the day file into the report buffer, then
// the layout of one copy on a few page heights, drawn on a printer that only
// checks where the texts go.

#include "FuzzCommun.h"
#include "LectureReference.h"

#include "bilan/RapportBilan.h"
#include "runtime/Erreur.h"
#include "runtime/SurfaceImpression.h"

#include <algorithm>
#include <optional>

namespace {

// Records nothing but what the checks need.
class ImprimanteControle : public ISurfaceImpression
{
public:
    // The height given here is all that HauteurPage reports, so one report can be laid out on
    // several page heights.
    explicit ImprimanteControle(int hauteur)
        : m_hauteur(hauteur)
    {}

    // A copy must open the document exactly once; later calls check this flag before they are
    // accepted.
    void Commencer() override
    {
        FUZZ_VERIFIER(!m_commence, QStringLiteral("document begun twice"));
        m_commence = true;
    }
    void NouvellePage() override
    {
        FUZZ_VERIFIER(m_commence && !m_termine, QStringLiteral("page outside a document"));
        ++m_pages;
    }
    void Terminer() override
    {
        FUZZ_VERIFIER(m_commence && !m_termine, QStringLiteral("document ended twice"));
        m_termine = true;
    }
    int HauteurPage() override { return m_hauteur; }
    void DefinirPolice(const QString &, int, unsigned) override { m_police = true; }
    // A text is accepted only after Commencer, before Terminer and once DefinirPolice has run at
    // least once. Each text is recorded with the page count current at that moment.
    void Ecrire(int x, int y, const QString &texte) override
    {
        FUZZ_VERIFIER(m_commence && !m_termine && m_police, QStringLiteral("text outside a document"));
        FUZZ_VERIFIER(y >= 0, QString::number(y));
        textes.append({m_pages, x, y, texte});
    }

    struct Texte
    {
        int page;
        int x;
        int y;
        QString texte;
    };
    QList<Texte> textes;
    bool Termine() const { return m_termine; }

private:
    int m_hauteur;
    // Starts at 1, so texts written before the first NouvellePage count as page 1.
    int m_pages = 1;
    bool m_commence = false;
    bool m_termine = false;
    bool m_police = false;
};

// Every line of the report's buffer.
QStringList Toutes(const LignesRapport &lignes)
{
    QStringList toutes;
    for (qsizetype i = 0; i < lignes.size(); ++i)
        toutes.append(lignes[i]);
    return toutes;
}

// The buffer as the report builds it: one line per row begun by the cells,
// and past the end of the file empty rows up to 2000 lines when the head
// announces them; six spaces before each cell, cut to 150 characters.
QStringList LignesAttendues(const fuzz::LectureJour &lu)
{
    QStringList lignes;
    const qint64 colonnes = lu.tete.Colonnes;
    const qint64 n = lu.cellules.size();
    // This is the number of rows the cells begin, rounded up. For example, 7 cells over 3 columns
    // begin 3 rows, the last holding one cell and two empty places.
    const qint64 commencees = colonnes > 0 ? (n + colonnes - 1) / colonnes : 0;
    // The head's row count includes the title row, so Lignes of 5 announces 4 body rows, capped at
    // 2000. Every begun row is kept even when the head announces fewer.
    const qint64 total = std::max(commencees, std::min<qint64>(qint64(lu.tete.Lignes) - 1, 2000));
    for (qint64 r = 0; r < total; ++r) {
        QString ligne;
        // Cells stop being added once the line reaches LongueurLigne, and the cut below trims the
        // overshoot. An empty place past the last cell still adds its six spaces.
        for (qint64 c = 0; c < colonnes && ligne.size() < LongueurLigne; ++c) {
            ligne += QStringLiteral("      ");
            if (r * colonnes + c < n)
                ligne += lu.cellules[r * colonnes + c];
        }
        lignes.append(ligne.left(LongueurLigne));
    }
    return lignes;
}

void VerifierMiseEnPage(const ContenuRapport &contenu, int hauteur)
{
    ImprimanteControle imprimante(hauteur);
    ImprimerCopie(imprimante, contenu, QStringLiteral("Times New Roman"), 10, 0);
    FUZZ_VERIFIER(imprimante.Termine(), QStringLiteral("not ended"));

    const QList<ImprimanteControle::Texte> &t = imprimante.textes;
    const qsizetype n = contenu.Lignes.size();
    // The expected texts are three heading texts, then one per buffer line, then three totals, in
    // that order.
    FUZZ_VERIFIER(t.size() == 3 + n + 3, QString::number(t.size()));
    FUZZ_VERIFIER(t[0].texte == QStringLiteral("Orvanel") && t[1].texte == contenu.NomFichier &&
                      t[2].texte == LigneColonnesRapport(),
                  QStringLiteral("heading"));
    // This is the line step implied by fitting whole 130-unit lines on a page. For 3300 there are
    // 25 lines per page, so the step is 132; for 790 it is 131; for 1 the divisor falls to 0,
    // giving a step of 1.
    const int pas = std::max(1, hauteur / std::max(1, hauteur / 130));
    for (qsizetype i = 0; i < n; ++i) {
        const ImprimanteControle::Texte &ligne = t[3 + i];
        FUZZ_VERIFIER(ligne.texte == contenu.Lignes[i] && ligne.x == 0, QString::number(i));
        // No body line falls off its page.
        FUZZ_VERIFIER(ligne.y + pas <= std::max(hauteur, 1), QStringLiteral("%1 at %2").arg(i).arg(ligne.y));
        // For i = 0, the text before is the column heading, so only body lines after the first are
        // compared with their predecessor.
        if (i > 0 && ligne.page == t[2 + i].page)
            FUZZ_VERIFIER(ligne.y == t[2 + i].y + pas, QString::number(i));
    }
    const QStringList totaux = TotauxRapport(contenu.Tete);
    const ImprimanteControle::Texte &premier = t[3 + n];
    // The three totals sit at x 100, each 100 below the one before, all on the page of the first.
    for (int i = 0; i < 3; ++i) {
        const ImprimanteControle::Texte &total = t[3 + n + i];
        FUZZ_VERIFIER(total.texte == totaux[i] && total.x == 100 && total.page == premier.page &&
                          total.y == premier.y + 100 * i,
                      total.texte);
    }
    // The totals fit below the last line, or stand at the top of a page.
    FUZZ_VERIFIER(premier.y == 100 || t[3 + n + 2].y + pas <= hauteur, QString::number(premier.y));
}

// Only ErreurES is caught here and its code passed out; any other exception escapes and ends the
// run.
std::optional<ContenuRapport> Lire(const QString &chemin, int &code)
{
    try {
        return LireRapport(chemin);
    } catch (const ErreurES &e) {
        code = e.code();
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    const QString chemin = fuzz::Chemin("entree.txt");
    fuzz::Ecrire(chemin, octets);

    int code = 0;
    const std::optional<ContenuRapport> contenu = Lire(chemin, code);
    const fuzz::LectureJour attendu = fuzz::LireJourReference(octets, false);
    // The report reads without error exactly when the plain reading of the same bytes finds no
    // error.
    FUZZ_VERIFIER(contenu.has_value() == !attendu.code, QString::number(code));
    if (!contenu) {
        FUZZ_VERIFIER(code == ErreurES::SaisieNumerique && *attendu.code == code, QString::number(code));
    } else {
        FUZZ_VERIFIER(fuzz::MemesValeurs(contenu->Tete, attendu.tete), QStringLiteral("head"));
        FUZZ_VERIFIER(Toutes(contenu->Lignes) == LignesAttendues(attendu), QStringLiteral("lines"));
        // Lines are bounded by the input's length, or by the 2000 empty rows the head can ask for.
        FUZZ_VERIFIER(contenu->Lignes.size() <= std::max<qsizetype>(qsizetype(taille), 2000),
                      QString::number(contenu->Lignes.size()));
        // At a height of 1 the step is 1, so every body line must stand at y 0.
        for (const int hauteur : {3300, 6600, 790, 130, 1})
            VerifierMiseEnPage(*contenu, hauteur);
    }

    // Blanks before the first number change nothing but the buffer's edges.
    if (const qsizetype ajout = qsizetype(fuzz::Decalage(data, taille)); ajout > 0) {
        const QString cheminDecale = fuzz::Chemin("decale.txt");
        fuzz::Ecrire(cheminDecale, QByteArray(ajout, ' ') + octets);
        // This stays 0 when the shifted reading succeeds, so comparing it with code also compares
        // the success cases.
        int codeDecale = 0;
        const std::optional<ContenuRapport> contenuDecale = Lire(cheminDecale, codeDecale);
        FUZZ_VERIFIER(contenuDecale.has_value() == contenu.has_value() && codeDecale == code,
                      QStringLiteral("shifted"));
        if (contenu) {
            FUZZ_VERIFIER(fuzz::MemesValeurs(contenuDecale->Tete, contenu->Tete), QStringLiteral("shifted head"));
            FUZZ_VERIFIER(Toutes(contenuDecale->Lignes) == Toutes(contenu->Lignes), QStringLiteral("shifted lines"));
        }
    }
    return 0;
}
