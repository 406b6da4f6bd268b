/*
 * Parses a day file's head (four integers, then one real, each followed by a skip to the next
 * line) and then its cells, working on a copy cut at the first Ctrl-Z. LectureReference keeps a
 * single position in that copy, and Jeton, PasserLigne and Ligne each move it forward, so
 * LireJourReference must call them in the file's order. A numeric error in the head stops the
 * reading; it is returned as a code, with no cells. MemesValeurs compares two heads field by field
 * and tells 0.0 from -0.0 by sign.
 */
#pragma once

// A second, deliberately plain reading of a day file, done on the whole byte
// array at once: the buffered reader must find the same values whatever the
// position of its buffer's edges.

#include "bilan/LectureBilan.h"
#include "runtime/Conversion.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fuzz {

class LectureReference
{
public:
    // Ctrl-Z ends the readable text.
    explicit LectureReference(const QByteArray &octets)
        : m_octets(octets.left(octets.contains('\x1a') ? octets.indexOf('\x1a') : octets.size()))
    {}

    bool Fin() const { return m_pos >= m_octets.size(); }

    QByteArray Jeton(qsizetype max)
    {
        // Bytes 0 to 32 (control characters and space, including CR and LF) separate tokens. They
        // are skipped first, so a token can come from a later line.
        while (!Fin() && static_cast<unsigned char>(m_octets[m_pos]) <= 32)
            ++m_pos;
        const qsizetype debut = m_pos;
        // Stops after `max` bytes even in the middle of a token; the rest is left at the position.
        while (!Fin() && static_cast<unsigned char>(m_octets[m_pos]) > 32 && m_pos - debut < max)
            ++m_pos;
        return m_octets.mid(debut, m_pos - debut);
    }

    void PasserLigne()
    {
        // Only CR ends a line: a lone LF does not, while an LF right after the CR is consumed with
        // it.
        const qsizetype cr = m_octets.indexOf('\r', m_pos);
        if (cr < 0) {
            m_pos = m_octets.size();
            return;
        }
        m_pos = cr + 1;
        if (!Fin() && m_octets[m_pos] == '\n')
            ++m_pos;
    }

    QString Ligne(qsizetype max)
    {
        const qsizetype cr = m_octets.indexOf('\r', m_pos);
        const qsizetype fin = cr < 0 ? m_octets.size() : cr;
        // The cell keeps at most `max` bytes, but the position still moves to the CR, so the rest
        // of a long line is dropped.
        const QByteArray ligne = m_octets.mid(m_pos, std::min(fin - m_pos, max));
        m_pos = fin;
        PasserLigne();
        return DepuisAnsi(ligne);
    }

private:
    QByteArray m_octets;
    qsizetype m_pos = 0;
};

// After an error `code` is set, `tete` keeps the fields read before it, and `cellules` stays
// empty.
struct LectureJour
{
    std::optional<int> code; // the input/output error, if any
    TeteBilan tete;
    QList<QString> cellules;
};

inline std::int32_t EntierReference(LectureReference &l)
{
    const QByteArray jeton = l.Jeton(32);
    std::int32_t v = 0;
    // An empty token (end of data or a blank line) leaves 0 instead of failing; only a non-empty
    // token that ValEntier rejects throws.
    if (!jeton.isEmpty() && !ValEntier(DepuisAnsi(jeton), v))
        throw ErreurES(ErreurES::SaisieNumerique);
    l.PasserLigne();
    return v;
}

// The head, then (lignes - 1) × colonnes cells at most, stopping at the end.
inline LectureJour LireJourReference(const QByteArray &octets, bool auMoinsUn)
{
    LectureJour r;
    LectureReference l(octets);
    try {
        r.tete.Lignes = EntierReference(l);
        r.tete.Colonnes = EntierReference(l);
        r.tete.Connexion = EntierReference(l);
        r.tete.Deconnexion = EntierReference(l);
        const QByteArray jeton = l.Jeton(64);
        double reel = 0;
        if (!jeton.isEmpty() && !ValReel(DepuisAnsi(jeton), reel))
            throw ErreurES(ErreurES::SaisieNumerique);
        r.tete.Recette = reel;
        l.PasserLigne();
    } catch (const ErreurES &e) {
        r.code = e.code();
        return r;
    }
    qint64 lignes = r.tete.Lignes;
    qint64 colonnes = r.tete.Colonnes;
    // Counts below 1 become 1. For example, Lignes 3 and Colonnes 0 give (3 - 1) × 1 = 2 cells,
    // while Lignes 0 still gives none.
    if (auMoinsUn) {
        lignes = std::max<qint64>(lignes, 1);
        colonnes = std::max<qint64>(colonnes, 1);
    }
    if (lignes - 1 <= 0 || colonnes <= 0)
        return r;
    // 64-bit so that two 32-bit counts cannot overflow; Lignes 3 and Colonnes 4 give 8 cells,
    // fewer if the data ends first.
    const qint64 total = (lignes - 1) * colonnes;
    for (qint64 i = 0; i < total && !l.Fin(); ++i)
        r.cellules.append(l.Ligne(LongueurCellule));
    return r;
}

inline bool MemesValeurs(const TeteBilan &a, const TeteBilan &b)
{
    // A NaN Recette never equals itself, so heads holding one always differ.
    return a.Lignes == b.Lignes && a.Colonnes == b.Colonnes && a.Connexion == b.Connexion &&
        a.Deconnexion == b.Deconnexion &&
        (a.Recette == b.Recette && std::signbit(a.Recette) == std::signbit(b.Recette));
}

} // namespace fuzz
