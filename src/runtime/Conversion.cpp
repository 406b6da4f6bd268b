/*
 * Reads and writes numbers in the runtime's text forms without looking at the locale. ValEntier
 * parses 32-bit integers, decimal or hexadecimal bit patterns, and StrToInt turns its refusal into
 * an ErreurConversion quoted by CitationTexte. ValReel checks the real syntax by hand, copies the
 * accepted characters into an ASCII string and lets std::from_chars convert them. TexteReel scales
 * the magnitude in long double to produce the fixed 23-character form of the day file.
 */
#include "Conversion.h"

#include "Erreur.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool EstChiffre(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int ValeurHexa(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

long double Puissance10(int n)
{
    return std::pow(10.0L, static_cast<long double>(n));
}

// Nearest integer, a half going to the even neighbour, whatever the
// floating-point environment says.
long double ArrondiPair(long double x)
{
    const long double bas = std::floor(x);
    const long double reste = x - bas;
    if (reste > 0.5L)
        return bas + 1;
    if (reste < 0.5L)
        return bas;
    // An exact half keeps the even side: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(bas, 2.0L) == 0 ? bas : bas + 1;
}

} // namespace

bool ValEntier(QStringView texte, std::int32_t &valeur)
{
    qsizetype i = 0;
    const qsizetype n = texte.size();
    // The length is checked first, so a huge text, even all spaces, costs nothing.
    if (n > LongueurMaxEntier)
        return false;
    while (i < n && texte[i] == u' ')
        ++i;

    bool negatif = false;
    bool signe = false;
    if (i < n && (texte[i] == u'+' || texte[i] == u'-')) {
        signe = true;
        negatif = texte[i] == u'-';
        ++i;
    }

    bool hexa = false;
    if (i < n && (texte[i] == u'$' || texte[i] == u'x' || texte[i] == u'X')) {
        hexa = true;
        i += 1;
    } else if (i + 1 < n && texte[i] == u'0' && (texte[i + 1] == u'x' || texte[i + 1] == u'X')) {
        hexa = true;
        i += 2;
    }

    // An empty text, only spaces, or a sign or prefix with nothing after it fails here.
    if (i >= n)
        return false;

    if (hexa) {
        if (signe)
            return false;
        std::uint32_t v = 0;
        int significatifs = 0;
        for (; i < n; ++i) {
            const int chiffre = ValeurHexa(texte[i]);
            if (chiffre < 0)
                return false;
            // Leading zeros are not counted, so "$000000001" is accepted while "$100000000" (nine
            // digits) is refused. "$FFFFFFFF" gives the pattern 0xFFFFFFFF, which is -1.
            if (significatifs > 0 || chiffre != 0)
                ++significatifs;
            if (significatifs > 8)
                return false;
            v = (v << 4) | static_cast<std::uint32_t>(chiffre);
        }
        valeur = static_cast<std::int32_t>(v);
        return true;
    }

    // Magnitude kept in 64 bits and checked at every digit: no overflow.
    constexpr std::int64_t limite = std::int64_t(1) << 31;
    std::int64_t v = 0;
    for (; i < n; ++i) {
        if (!EstChiffre(texte[i]))
            return false;
        v = v * 10 + (texte[i].unicode() - u'0');
        // The limit is 2147483648, reached only by a negative number: "-2147483648" gives the
        // minimum, and "2147483648" is refused below.
        if (v > limite)
            return false;
    }
    if (negatif)
        v = -v;
    else if (v == limite)
        return false;
    valeur = static_cast<std::int32_t>(v);
    return true;
}

std::int32_t StrToInt(const QString &texte)
{
    std::int32_t valeur = 0;
    if (!ValEntier(texte, valeur))
        throw ErreurConversion(u'\'' + CitationTexte(texte) +
                               QStringLiteral("' n'est pas une valeur entière correcte"));
    return valeur;
}

QString CitationTexte(const QString &texte)
{
    constexpr qsizetype Longueur = 40;
    if (texte.size() <= Longueur)
        return texte;
    // A character outside the basic plane is not cut in two.
    const qsizetype coupe = texte[Longueur - 1].isHighSurrogate() ? Longueur - 1 : Longueur;
    return texte.left(coupe) + u'…';
}

bool ValReel(QStringView texte, double &valeur)
{
    // Check the form first; the conversion itself is the C library's, which
    // never looks at the locale.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(texte.size()));
    qsizetype i = 0;
    const qsizetype n = texte.size();
    bool negatif = false;
    // Only '-' is copied, because std::from_chars does not accept a leading '+'.
    if (i < n && (texte[i] == u'+' || texte[i] == u'-')) {
        negatif = texte[i] == u'-';
        if (negatif)
            ascii.push_back('-');
        ++i;
    }
    auto chiffres = [&](std::string *cible) {
        const qsizetype debut = i;
        while (i < n && EstChiffre(texte[i])) {
            const char c = static_cast<char>(texte[i].unicode());
            ascii.push_back(c);
            if (cible)
                cible->push_back(c);
            ++i;
        }
        return i > debut;
    };

    std::string entiere;
    std::string fraction;
    if (!chiffres(&entiere))
        return false;
    // Digits are required on both sides of the '.', so "1." and ".5" are refused.
    if (i < n && texte[i] == u'.') {
        ascii.push_back('.');
        ++i;
        if (!chiffres(&fraction))
            return false;
    }
    long long exposant = 0;
    if (i < n && (texte[i] == u'e' || texte[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        bool expNegatif = false;
        if (i < n && (texte[i] == u'+' || texte[i] == u'-')) {
            expNegatif = texte[i] == u'-';
            ascii.push_back(static_cast<char>(texte[i].unicode()));
            ++i;
        }
        const qsizetype debut = i;
        if (!chiffres(nullptr))
            return false;
        for (qsizetype j = debut; j < i; ++j) {
            // The exponent stops growing once it reaches 1000000000, which avoids overflow and
            // still decides the sign test below.
            if (exposant < 1000000000)
                exposant = exposant * 10 + (texte[j].unicode() - u'0');
        }
        if (expNegatif)
            exposant = -exposant;
    }
    if (i != n)
        return false;

    double v = 0;
    const auto [fin, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large is an error; too small is zero.
        long long ordre = 0;
        const auto nonNul = entiere.find_first_not_of('0');
        if (nonNul != std::string::npos) {
            ordre = static_cast<long long>(entiere.size() - nonNul) - 1;
        } else {
            const auto premier = fraction.find_first_not_of('0');
            ordre = premier == std::string::npos ? -1 : -static_cast<long long>(premier) - 1;
        }
        if (ordre + exposant > 0)
            return false;
        valeur = negatif ? -0.0 : 0.0;
        return true;
    }
    if (ec != std::errc() || fin != ascii.data() + ascii.size())
        return false;
    valeur = v;
    return true;
}

QString TexteReel(double valeur)
{
    static_assert(std::numeric_limits<long double>::digits >= 64,
                  "the scaling needs the 64-bit mantissa of long double");

    // The sign is a space for positive numbers, both zeros and NaN. It is '-' only for a negative
    // nonzero number.
    const QChar signe = std::signbit(valeur) && valeur != 0 && !std::isnan(valeur) ? u'-' : u' ';
    if (!std::isfinite(valeur)) {
        const QString mot = std::isnan(valeur) ? QStringLiteral("NAN") : QStringLiteral("INF");
        // 1 + 22 characters, the same width as a number.
        return signe + mot.rightJustified(22, u' ');
    }

    const long double a = std::fabs(static_cast<long double>(valeur));
    int k = 0;
    long double s = 0;
    if (a != 0) {
        // `d` is b·19728/65536 rounded toward minus infinity. It is 0 exactly for b from 0 to 3,
        // so the loop ends with s in [1, 16) and `a` equal to s·10^k.
        for (;;) {
            s = k >= 0 ? a / Puissance10(k) : a * Puissance10(-k);
            const int b = std::ilogb(s);
            const int produit = b * 19728;
            const int d = produit >= 0 ? produit / 65536 : -((-produit + 65535) / 65536);
            if (d == 0)
                break;
            k += d;
        }
    }

    constexpr std::uint64_t Dix18 = 1000000000000000000ULL;
    // s·1e17 has 18 digits when s < 10. For s in [10, 16) it is at least 1e18, and the lead l[0]
    // becomes '1'.
    std::uint64_t n = static_cast<std::uint64_t>(ArrondiPair(s * 1e17L));
    char l[20];
    l[0] = '0';
    if (n >= Dix18) {
        l[0] = '1';
        n -= Dix18;
    }
    for (int i = 18; i >= 1; --i) {
        l[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    l[19] = '\0';

    // Round at the 17th character; the carry may reach the lead digit.
    if (l[16] >= '5') {
        int i = 15;
        // A run of nines becomes zeros. For 9.999999999999999 every digit becomes '0' and l[0]
        // becomes '1', which raises the exponent by one below.
        while (i >= 0 && l[i] == '9') {
            l[i] = '0';
            --i;
        }
        if (i >= 0)
            ++l[i];
    }

    const char *chiffres = l + 1;
    int exposant = k;
    // A lead '1', from the scaling or from a carry, becomes the first digit printed.
    if (l[0] == '1') {
        chiffres = l;
        exposant = k + 1;
    }

    QString texte;
    texte.reserve(23);
    texte += signe;
    texte += QLatin1Char(chiffres[0]);
    texte += u'.';
    texte += QLatin1String(chiffres + 1, 14);
    texte += u'E';
    texte += exposant >= 0 ? u'+' : u'-';
    // For 1.0 the text is " 1.00000000000000E+0000". An exponent of -12 is written "E-0012".
    texte += QString::number(std::abs(exposant)).rightJustified(4, u'0');
    return texte;
}
