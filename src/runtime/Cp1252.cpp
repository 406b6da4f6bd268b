#include "Cp1252.h"

#include <algorithm>
#include <array>

namespace {

// 0x80 to 0x9F; the undefined bytes keep their C1 control.
constexpr std::array<char16_t, 32> Haut = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char VersOctet(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < Haut.size(); ++i) {
        if (Haut[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString DepuisAnsi(QByteArrayView octets)
{
    // Outside 0x80 to 0x9F the code page is Latin-1, which Qt decodes fast.
    if (std::none_of(octets.begin(), octets.end(), [](char c) {
            const auto o = static_cast<unsigned char>(c);
            return o >= 0x80 && o < 0xA0;
        }))
        return QString::fromLatin1(octets);
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const auto o = static_cast<unsigned char>(octets[i]);
        sortie[i] = (o >= 0x80 && o < 0xA0) ? QChar(Haut[o - 0x80]) : QChar(char16_t(o));
    }
    return texte;
}

qsizetype EcrireAnsi(QStringView texte, char *sortie)
{
    // Plain pointers and no call per character: the day file's sixty
    // thousand cells go through here at every save.
    const char16_t *source = texte.utf16();
    const qsizetype taille = texte.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < taille; ++i) {
        const char16_t c = source[i];
        if (c < 0x80) {
            sortie[n++] = static_cast<char>(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < taille && QChar::isLowSurrogate(source[i + 1])) {
            // One character outside the BMP: one '?'.
            sortie[n++] = '?';
            ++i;
        } else if (QChar::isSurrogate(c)) {
            sortie[n++] = '?';
        } else {
            sortie[n++] = VersOctet(c);
        }
    }
    return n;
}

QByteArray VersAnsi(QStringView texte)
{
    QByteArray octets(texte.size(), Qt::Uninitialized);
    octets.truncate(EcrireAnsi(texte, octets.data()));
    return octets;
}
