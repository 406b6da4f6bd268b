// Text to number: ValEntier and StrToInt against a plain reading of the
// integer rules, ValReel against the C library, and the 23-character
// real-number text read back by ValReel.

#include "FuzzCommun.h"

#include "runtime/Conversion.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

bool Chiffre(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int Hexa(char16_t c)
{
    if (Chiffre(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Leading spaces; one sign; decimal digits to the end in the 32-bit range,
// or "$", "x", "X", "0x", "0X" and at most eight significant hexadecimal
// digits (no sign then).
std::optional<std::int32_t> EntierAttendu(const QString &texte)
{
    // A text longer than any number is refused whole.
    if (texte.size() > 4096)
        return std::nullopt;
    std::u16string t(reinterpret_cast<const char16_t *>(texte.utf16()), std::size_t(texte.size()));
    t.erase(0, std::min(t.find_first_not_of(u' '), t.size()));
    bool signe = false;
    bool negatif = false;
    if (!t.empty() && (t[0] == u'+' || t[0] == u'-')) {
        signe = true;
        negatif = t[0] == u'-';
        t.erase(0, 1);
    }
    std::size_t prefixe = 0;
    if (!t.empty() && (t[0] == u'$' || t[0] == u'x' || t[0] == u'X'))
        prefixe = 1;
    else if (t.size() >= 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X'))
        prefixe = 2;
    if (prefixe) {
        const std::u16string chiffres = t.substr(prefixe);
        if (signe || chiffres.empty())
            return std::nullopt;
        for (char16_t c : chiffres)
            if (Hexa(c) < 0)
                return std::nullopt;
        const std::size_t premier = chiffres.find_first_not_of(u'0');
        if (premier != std::u16string::npos && chiffres.size() - premier > 8)
            return std::nullopt;
        std::uint32_t v = 0;
        for (char16_t c : chiffres)
            v = v * 16 + std::uint32_t(Hexa(c));
        return std::int32_t(v);
    }
    if (t.empty())
        return std::nullopt;
    for (char16_t c : t)
        if (!Chiffre(c))
            return std::nullopt;
    const std::size_t premier = t.find_first_not_of(u'0');
    if (premier != std::u16string::npos && t.size() - premier > 10)
        return std::nullopt;
    std::int64_t v = 0;
    for (char16_t c : t)
        v = v * 10 + (c - u'0');
    if (negatif)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return std::int32_t(v);
}

void VerifierEntier(const QString &texte)
{
    std::int32_t valeur = 0x5a5a5a5a;
    const bool ok = ValEntier(texte, valeur);
    const std::optional<std::int32_t> attendu = EntierAttendu(texte);
    FUZZ_VERIFIER(ok == attendu.has_value(), texte);
    if (ok)
        FUZZ_VERIFIER(valeur == *attendu, texte);

    try {
        const std::int32_t v = StrToInt(texte);
        FUZZ_VERIFIER(ok && v == valeur, texte);
    } catch (const ErreurConversion &e) {
        FUZZ_VERIFIER(!ok, texte);
        // Quoted whole up to 40 characters, else cut and followed by "…".
        QString citation = texte;
        if (texte.size() > 40)
            citation = texte.left(texte[39].isHighSurrogate() ? 39 : 40) + QChar(0x2026);
        FUZZ_VERIFIER(e.message() == u'\'' + citation + QStringLiteral("' n'est pas une valeur entière correcte"),
                      texte);
    }

    if (ok) {
        // Written out again, in both forms, it reads back the same.
        std::int32_t relu = 0;
        FUZZ_VERIFIER(ValEntier(QString::number(valeur), relu) && relu == valeur, texte);
        relu = 0;
        FUZZ_VERIFIER(ValEntier(u'$' + QString::number(std::uint32_t(valeur), 16), relu) && relu == valeur, texte);
    }
}

// Optional sign, digits, optional "." and digits, optional exponent; too
// large is refused, too small reads as zero.
std::optional<double> ReelAttendu(const QString &texte)
{
    std::string a;
    for (const QChar c : texte) {
        if (c.unicode() > 127)
            return std::nullopt;
        a.push_back(char(c.unicode()));
    }
    std::size_t i = 0;
    const auto chiffres = [&] {
        const std::size_t debut = i;
        while (i < a.size() && Chiffre(char16_t(a[i])))
            ++i;
        return i > debut;
    };
    if (i < a.size() && (a[i] == '+' || a[i] == '-'))
        ++i;
    if (!chiffres())
        return std::nullopt;
    if (i < a.size() && a[i] == '.') {
        ++i;
        if (!chiffres())
            return std::nullopt;
    }
    if (i < a.size() && (a[i] == 'e' || a[i] == 'E')) {
        ++i;
        if (i < a.size() && (a[i] == '+' || a[i] == '-'))
            ++i;
        if (!chiffres())
            return std::nullopt;
    }
    if (i != a.size())
        return std::nullopt;
    errno = 0;
    const double v = std::strtod(a.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v))
        return std::nullopt;
    return v;
}

void VerifierTexteReel(double v)
{
    const QString texte = TexteReel(v);
    FUZZ_VERIFIER(texte.size() == 23, texte);
    if (!std::isfinite(v))
        return;
    const auto chiffre = [&](int i) { return Chiffre(texte[i].unicode()); };
    bool forme = (texte[0] == u' ' || texte[0] == u'-') && chiffre(1) && texte[2] == u'.' && texte[17] == u'E' &&
        (texte[18] == u'+' || texte[18] == u'-');
    for (int i = 3; i < 17; ++i)
        forme = forme && chiffre(i);
    for (int i = 19; i < 23; ++i)
        forme = forme && chiffre(i);
    FUZZ_VERIFIER(forme, texte);
    FUZZ_VERIFIER((texte[0] == u'-') == (v < 0), texte);
    FUZZ_VERIFIER((v == 0) == (texte[1] == u'0'), texte);

    // Fifteen significant digits read back within 1.5e-14 of the value; the
    // only text that cannot be read is a value a hair below the largest
    // double rounded up past it.
    double relu = 0;
    const QStringView jeton = texte[0] == u' ' ? QStringView(texte).mid(1) : QStringView(texte);
    if (!ValReel(jeton, relu)) {
        FUZZ_VERIFIER(std::fabs(v) > DBL_MAX * (1 - 1e-14), texte);
        return;
    }
    FUZZ_VERIFIER(std::fabs(relu - v) <= std::fabs(v) * 1.5e-14 + 2 * DBL_TRUE_MIN, texte);
    FUZZ_VERIFIER(TexteReel(relu) == texte || std::fabs(v) < DBL_MIN * 1e15, texte);
}

void VerifierReel(const QString &texte)
{
    double valeur = 0;
    const bool ok = ValReel(texte, valeur);
    const std::optional<double> attendu = ReelAttendu(texte);
    FUZZ_VERIFIER(ok == attendu.has_value(), texte);
    if (!ok)
        return;
    FUZZ_VERIFIER(std::signbit(valeur) == std::signbit(*attendu), texte);
    if (std::fabs(*attendu) >= DBL_MIN)
        FUZZ_VERIFIER(valeur == *attendu, texte);
    else
        FUZZ_VERIFIER(std::fabs(valeur) < DBL_MIN, texte);
    VerifierTexteReel(valeur);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    fuzz::Preparer();
    const QByteArrayView octets(reinterpret_cast<const char *>(data), qsizetype(taille));
    // As read from a file, and as any Unicode text an edit could hold.
    const QString ansi = DepuisAnsi(octets);
    const QString utf8 = QString::fromUtf8(octets);
    for (const QString &texte : {ansi, utf8}) {
        VerifierEntier(texte);
        VerifierReel(texte);
    }
    // Any bit pattern as a value to write.
    if (taille >= sizeof(double)) {
        double v = 0;
        std::memcpy(&v, data, sizeof v);
        VerifierTexteReel(v);
    }
    return 0;
}
