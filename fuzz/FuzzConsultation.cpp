// The day-file reading of the consultation: head, cells (counts below 1 count
// as 1), labels. Any exception other than the input/output error of a bad
// number, a sanitizer report, a cell that the file could not hold, or a
// reading that changes with the position of the reader's buffer is a fault.

#include "FuzzCommun.h"
#include "LectureReference.h"

#include "bilan/LectureBilan.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <algorithm>
#include <cmath>

namespace {

// The consultation's reading: the cells it keeps, a row's first
// ColonnesMaxBilan at most, and the grid's size.
struct Consultation : fuzz::LectureJour
{
    qint64 lignes = 0;
    qint64 colonnes = 0;
};

Consultation Consulter(const QString &chemin)
{
    Consultation r;
    try {
        LecteurTexte lecteur(chemin);
        r.tete = LireTeteBilan(lecteur);
        GrilleBilan grille(r.tete);
        LireGrilleBilan(lecteur, grille);
        lecteur.Fermer();
        FUZZ_VERIFIER(grille.Complete, QStringLiteral("not complete"));
        for (qsizetype i = 0; i < grille.Cellules.Nombre(); ++i)
            r.cellules.append(grille.Cellules.Texte(i));
        r.lignes = grille.LignesAffichees();
        r.colonnes = grille.ColonnesAffichees();
    } catch (const ErreurES &e) {
        r.code = e.code();
    }
    return r;
}

// The reference's cells as the grid keeps them: a row's first
// ColonnesMaxBilan.
QList<QString> Gardees(const fuzz::LectureJour &lu)
{
    const qint64 colonnes = std::max(lu.tete.Colonnes, 1);
    QList<QString> gardees;
    for (qsizetype i = 0; i < lu.cellules.size(); ++i) {
        if (i % colonnes < ColonnesMaxBilan)
            gardees.append(lu.cellules[i]);
    }
    return gardees;
}

void VerifierEtiquettes(const TeteBilan &tete)
{
    for (const std::int32_t secondes : {tete.Connexion, tete.Deconnexion}) {
        const HeuresMin hm = HeuresMinutes(secondes);
        const qint64 ecart = qint64(hm.heures) * 3600 + qint64(hm.minutes) * 60 - secondes;
        FUZZ_VERIFIER(ecart >= -30 && ecart <= 30 && std::abs(hm.minutes) <= 60, QString::number(secondes));
        FUZZ_VERIFIER(TexteHeuresMinutes(secondes) ==
                          QString::number(hm.heures) + QStringLiteral(" h ") + QString::number(hm.minutes) +
                              QStringLiteral(" mn"),
                      QString::number(secondes));
    }
    // The money text: digits, the separator, two decimals, within half a
    // hundredth of the value (plus what 18 digits cannot hold).
    const QString somme = TexteMonnaie(tete.Recette);
    const qsizetype point = somme.indexOf(SeparateurDecimal());
    FUZZ_VERIFIER(point > 0 && point == somme.size() - 3, somme);
    bool ok = false;
    const double relu = somme.toDouble(&ok);
    FUZZ_VERIFIER(ok, somme);
    const double a = std::fabs(tete.Recette);
    FUZZ_VERIFIER(std::fabs(relu - tete.Recette) <= 0.005 + a * 1e-15, somme);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    const QString chemin = fuzz::Chemin("entree.txt");
    fuzz::Ecrire(chemin, octets);
    const Consultation lu = Consulter(chemin);

    if (lu.code) {
        FUZZ_VERIFIER(*lu.code == ErreurES::SaisieNumerique, QString::number(*lu.code));
    } else {
        const qint64 lignes = std::max(lu.tete.Lignes, 1);
        const qint64 colonnes = std::max(lu.tete.Colonnes, 1);
        FUZZ_VERIFIER(lu.cellules.size() <= qsizetype(taille), QString::number(lu.cellules.size()));
        FUZZ_VERIFIER(lu.cellules.size() <= (lignes - 1) * colonnes, QString::number(lu.cellules.size()));
        for (const QString &cellule : lu.cellules)
            FUZZ_VERIFIER(cellule.size() <= LongueurCellule, cellule);
        // The rows the head announces, bounded; the columns it announces,
        // bounded, and no more than the cells when they fill no row.
        FUZZ_VERIFIER(lu.lignes == std::min<qint64>(lignes, LignesMaxBilan + 1), QString::number(lu.lignes));
        FUZZ_VERIFIER(lu.colonnes >= 1 && lu.colonnes <= std::min<qint64>(colonnes, ColonnesMaxBilan),
                      QString::number(lu.colonnes));
        FUZZ_VERIFIER(lu.colonnes == std::min<qint64>(colonnes, ColonnesMaxBilan) ||
                          lu.colonnes == std::max<qint64>(lu.cellules.size(), 6),
                      QString::number(lu.colonnes));
        VerifierEtiquettes(lu.tete);
    }

    // The same reading done plainly on the whole bytes.
    const fuzz::LectureJour attendu = fuzz::LireJourReference(octets, true);
    FUZZ_VERIFIER(lu.code == attendu.code, QStringLiteral("code"));
    if (!lu.code) {
        FUZZ_VERIFIER(fuzz::MemesValeurs(lu.tete, attendu.tete), QStringLiteral("head"));
        FUZZ_VERIFIER(lu.cellules == Gardees(attendu), QStringLiteral("cells"));
    }

    // Blanks before the first number change nothing; they move the edge of
    // the reader's buffer to a place inside this input.
    if (const qsizetype ajout = qsizetype(fuzz::Decalage(data, taille)); ajout > 0) {
        const QString cheminDecale = fuzz::Chemin("decale.txt");
        fuzz::Ecrire(cheminDecale, QByteArray(ajout, ' ') + octets);
        const Consultation luDecale = Consulter(cheminDecale);
        FUZZ_VERIFIER(luDecale.code == lu.code, QStringLiteral("shifted code"));
        if (!lu.code) {
            FUZZ_VERIFIER(fuzz::MemesValeurs(luDecale.tete, lu.tete), QStringLiteral("shifted head"));
            FUZZ_VERIFIER(luDecale.cellules == lu.cellules, QStringLiteral("shifted cells"));
        }
    }
    return 0;
}
