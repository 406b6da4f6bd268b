#include "CellulesAnsi.h"

#include "runtime/Cp1252.h"

#include <algorithm>

void CellulesAnsi::Ajouter(QByteArrayView octets)
{
    const qsizetype longueur = std::min<qsizetype>(octets.size(), 255);
    if (m_nombre % Pas == 0)
        m_reperes.append(m_octets.size());
    m_octets.append(char(longueur));
    m_octets.append(octets.first(longueur));
    ++m_nombre;
}

QByteArrayView CellulesAnsi::Octets(qsizetype i) const
{
    if (i < 0 || i >= m_nombre)
        return {};
    const char *donnees = m_octets.constData();
    qsizetype pos = m_reperes[i / Pas];
    for (qsizetype k = i % Pas; k > 0; --k)
        pos += 1 + static_cast<unsigned char>(donnees[pos]);
    return QByteArrayView(donnees + pos + 1, static_cast<unsigned char>(donnees[pos]));
}

QString CellulesAnsi::Texte(qsizetype i) const
{
    return DepuisAnsi(Octets(i));
}
