// The tariff file: ChargePrix on a "Prix" file holding the input, then
// ConvertitPrix, then SauvePrix and ChargePrix again (the texts come back
// unchanged). Runs in a private folder, since the file has no folder part.

#include "FuzzCommun.h"

#include "runtime/Conversion.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "state/EtatJournee.h"
#include "tarifs/Prix.h"

#include <array>

namespace {

// The three lines read plainly from the whole bytes. A line longer than
// 4096 bytes gives its first 4097 and ends the reading.
std::array<QString, 3> LignesAttendues(const QByteArray &octets)
{
    constexpr qsizetype Borne = 4097;
    const QByteArray lisible = octets.left(octets.contains('\x1a') ? octets.indexOf('\x1a') : octets.size());
    std::array<QString, 3> lignes;
    qsizetype pos = 0;
    for (QString &ligne : lignes) {
        if (pos >= lisible.size())
            break;
        qsizetype cr = lisible.indexOf('\r', pos);
        if (cr < 0)
            cr = lisible.size();
        if (cr - pos > Borne) {
            ligne = DepuisAnsi(QByteArrayView(lisible).sliced(pos, Borne));
            break;
        }
        ligne = DepuisAnsi(QByteArrayView(lisible).sliced(pos, cr - pos));
        pos = cr + 1;
        if (pos < lisible.size() && lisible[pos] == '\n')
            ++pos;
    }
    return lignes;
}

std::array<QString, 3> Textes()
{
    const EtatJournee &etat = Etat();
    return {etat.TextePrixSimple, etat.TextePrixAbonne, etat.TextePrixPrivilegie};
}

std::array<std::int32_t, 3> Prix()
{
    const EtatJournee &etat = Etat();
    return {etat.PrixSimple, etat.PrixAbonne, etat.PrixPrivilegie};
}

void Charger()
{
    try {
        ChargePrix();
    } catch (const Erreur &e) {
        // The file is there and readable: nothing may fail.
        fuzz::Echec("ChargePrix failed", e.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const fuzz::DansDossier dossier;
    const QByteArray octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    fuzz::Ecrire(QStringLiteral("Prix"), octets);
    ReinitialiserEtat();
    EtatJournee &etat = Etat();
    const std::array<std::int32_t, 3> anciens = {111, -222, 333};
    etat.PrixSimple = anciens[0];
    etat.PrixAbonne = anciens[1];
    etat.PrixPrivilegie = anciens[2];

    Charger();
    const std::array<QString, 3> textes = Textes();
    FUZZ_VERIFIER(textes == LignesAttendues(octets), QStringLiteral("lines"));

    // Converted one after the other; the first bad text stops the others.
    std::array<std::int32_t, 3> attendus = anciens;
    int mauvais = -1;
    for (int i = 0; i < 3 && mauvais < 0; ++i) {
        if (!ValEntier(textes[i], attendus[i]))
            mauvais = i;
    }
    try {
        ConvertitPrix();
        FUZZ_VERIFIER(mauvais < 0, QString::number(mauvais));
    } catch (const ErreurConversion &e) {
        FUZZ_VERIFIER(mauvais >= 0, e.message());
        FUZZ_VERIFIER(e.message() ==
                          u'\'' + CitationTexte(textes[mauvais]) +
                              QStringLiteral("' n'est pas une valeur entière correcte"),
                      e.message());
    }
    FUZZ_VERIFIER(Prix() == attendus, QStringLiteral("prices"));

    // Written back and read again: the same three texts.
    try {
        SauvePrix();
    } catch (const Erreur &e) {
        fuzz::Echec("SauvePrix failed", e.message());
    }
    etat.TextePrixSimple.clear();
    etat.TextePrixAbonne.clear();
    etat.TextePrixPrivilegie.clear();
    Charger();
    FUZZ_VERIFIER(Textes() == textes, QStringLiteral("round trip"));

    // A first line made longer, to lengths around the bound of a line: read
    // as the plain reading says, cut past the bound.
    if (const qsizetype ajout = qsizetype(fuzz::Decalage(data, taille)); ajout > 0) {
        const QByteArray allonge = QByteArray(ajout % 5000, 'A') + octets;
        fuzz::Ecrire(QStringLiteral("Prix"), allonge);
        Charger();
        FUZZ_VERIFIER(Textes() == LignesAttendues(allonge), QStringLiteral("longer"));
    }
    return 0;
}
