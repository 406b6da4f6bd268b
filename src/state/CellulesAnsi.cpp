/*
 * Each text is stored as one length byte followed by at most 255 bytes, all in one array.
 * m_reperes holds the offset of every Pas-th text, so Position reaches text i with one jump and at
 * most Pas - 1 skips over length bytes.
 */
#include "CellulesAnsi.h"

#include "runtime/Cp1252.h"

#include <algorithm>
#include <cstring>

void CellulesAnsi::Ajouter(QByteArrayView octets)
{
    const qsizetype longueur = std::min<qsizetype>(octets.size(), 255);
    const qsizetype debut = m_octets.size();
    if (m_nombre % Pas == 0)
        m_reperes.append(debut);
    m_octets.resize(debut + 1 + longueur);
    char *sortie = m_octets.data() + debut;
    sortie[0] = char(longueur);
    std::memcpy(sortie + 1, octets.data(), static_cast<size_t>(longueur));
    ++m_nombre;
}

qsizetype CellulesAnsi::Position(qsizetype i) const
{
    const char *donnees = m_octets.constData();
    // For i = 35 with Pas 16, the walk starts at the offset of text 32 and then skips three texts.
    qsizetype pos = m_reperes[i / Pas];
    for (qsizetype k = i % Pas; k > 0; --k)
        pos += 1 + static_cast<unsigned char>(donnees[pos]);
    return pos;
}

QByteArrayView CellulesAnsi::Octets(qsizetype i) const
{
    if (i < 0 || i >= m_nombre)
        return {};
    const qsizetype pos = Position(i);
    return QByteArrayView(m_octets.constData() + pos + 1, static_cast<unsigned char>(m_octets[pos]));
}

QString CellulesAnsi::Texte(qsizetype i) const
{
    return DepuisAnsi(Octets(i));
}
