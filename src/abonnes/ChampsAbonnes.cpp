/*
 * Defines the nine fields of the subscriber table and converts their values between typed text,
 * typed values, display text and stored values. ValeurSaisie parses input by field kind and throws
 * ErreurConversion with a message. ValeurPropre checks an already typed value and returns nullopt
 * when it does not fit. TexteValeur formats for display with the current locale. VersStockage and
 * DepuisStockage map times to and from a fixed text form and normalise the integers and reals read
 * back. Time input is parsed with separators taken from the same locale format used for display,
 * so what is shown can be typed back.
 */
#include "ChampsAbonnes.h"

#include "runtime/Conversion.h"
#include "runtime/Erreur.h"

#include <QLocale>
#include <QTime>
#include <cmath>
#include <optional>

namespace {

// Independent of the locale, so a stored time reads back the same on any machine.
const QString FormatStockageHeure = QStringLiteral("HH:mm:ss");

// [[noreturn]] lets callers go on after a refusal without a return path.
[[noreturn]] void Refuser(const QString &message)
{
    throw ErreurConversion(message);
}

// Pieces of a time format: the literal texts between hours and minutes,
// minutes and seconds, and after the seconds (spaces trimmed), and whether
// it shows a 12-hour clock.
struct PiecesHeure
{
    // Each piece collects the literal characters after a field. "HH:mm:ss" gives ":", ":" and "".
    QString apresHeures;
    QString apresMinutes;
    QString apresSecondes;
};

PiecesHeure Pieces(const QString &format)
{
    PiecesHeure pieces;
    // Null before the first letter and after a letter run other than H, h, m or s, so text there
    // is dropped.
    QString *courant = nullptr;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Quoted literal; '' is a quote.
            qsizetype j = i + 1;
            QString litteral;
            while (j < format.size()) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        litteral += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                litteral += format[j++];
            }
            if (courant)
                *courant += litteral;
            i = j + 1;
            continue;
        }
        if (c.isLetter()) {
            qsizetype j = i;
            // A run of the same letter, such as "HH" or "hh", counts as one field.
            while (j < format.size() && format[j] == c)
                ++j;
            switch (c.unicode()) {
            case u'H':
            case u'h':
                courant = &pieces.apresHeures;
                break;
            case u'm':
                courant = &pieces.apresMinutes;
                break;
            case u's':
                courant = &pieces.apresSecondes;
                break;
            default: // AM/PM, zone, milliseconds end the pieces we read
                courant = nullptr;
                break;
            }
            i = j;
            continue;
        }
        if (courant)
            *courant += c;
        ++i;
    }
    // Trimmed because Lecteur skips blanks itself around each separator.
    pieces.apresHeures = pieces.apresHeures.trimmed();
    pieces.apresMinutes = pieces.apresMinutes.trimmed();
    pieces.apresSecondes = pieces.apresSecondes.trimmed();
    return pieces;
}

class Lecteur
{
public:
    explicit Lecteur(const QString &texte)
        : m_texte(texte)
    {}

    void Blancs()
    {
        while (m_pos < m_texte.size() && m_texte[m_pos].isSpace())
            ++m_pos;
    }
    bool Fin() const { return m_pos == m_texte.size(); }
    bool Mot(const QString &mot)
    {
        // An empty word never matches, so an empty separator or AM/PM text cannot consume
        // anything. The match ignores case, so "am" matches "AM".
        if (mot.isEmpty() || !QStringView(m_texte).mid(m_pos).startsWith(mot, Qt::CaseInsensitive))
            return false;
        m_pos += mot.size();
        return true;
    }
    std::optional<int> Nombre()
    {
        const qsizetype debut = m_pos;
        long long valeur = 0;
        while (m_pos < m_texte.size() && m_texte[m_pos].unicode() >= u'0' && m_texte[m_pos].unicode() <= u'9') {
            // Once the value reaches 1,000,000, further digits are consumed but not added, so the
            // result stays below 10,000,000 and fails the range checks. "99999999" gives 9999999.
            if (valeur < 1000000)
                valeur = valeur * 10 + (m_texte[m_pos].unicode() - u'0');
            ++m_pos;
        }
        if (m_pos == debut)
            return std::nullopt;
        return static_cast<int>(valeur);
    }

private:
    const QString &m_texte;
    qsizetype m_pos = 0;
};

// Morning/afternoon marker: 0 for AM, 12 for PM, nullopt when absent.
std::optional<int> Meridien(Lecteur &lecteur, const QLocale &locale)
{
    // The locale's own marker is tried first, then the English one.
    if (lecteur.Mot(locale.amText()) || lecteur.Mot(QStringLiteral("AM")))
        return 0;
    if (lecteur.Mot(locale.pmText()) || lecteur.Mot(QStringLiteral("PM")))
        return 12;
    return std::nullopt;
}

// Hours, then optionally minutes and seconds, each after the separator of
// the locale's format; a 24-hour time is always accepted, a 12-hour one with
// its AM/PM marker before or after.
std::optional<QTime> LireHeure(const QString &texte, const QLocale &locale)
{
    const PiecesHeure pieces = Pieces(FormatHeure(locale));
    Lecteur lecteur(texte);
    lecteur.Blancs();
    // A marker is accepted before the hours, as in "PM 3:15".
    std::optional<int> base = Meridien(lecteur, locale);
    lecteur.Blancs();
    const std::optional<int> heures = lecteur.Nombre();
    if (!heures)
        return std::nullopt;
    int h = *heures;
    int m = 0;
    int s = 0;
    lecteur.Blancs();
    // Minutes are read only after the locale's hour separator; "8" alone gives 08:00:00.
    if (lecteur.Mot(pieces.apresHeures)) {
        lecteur.Blancs();
        const std::optional<int> minutes = lecteur.Nombre();
        if (!minutes)
            return std::nullopt;
        m = *minutes;
        lecteur.Blancs();
        if (lecteur.Mot(pieces.apresMinutes)) {
            lecteur.Blancs();
            const std::optional<int> secondes = lecteur.Nombre();
            if (!secondes)
                return std::nullopt;
            s = *secondes;
            lecteur.Blancs();
            // The separator after the seconds is optional.
            lecteur.Mot(pieces.apresSecondes);
        }
    }
    lecteur.Blancs();
    // A marker after the time is looked for only when none came before; a second marker is left
    // unread, so Fin fails.
    if (!base) {
        base = Meridien(lecteur, locale);
        lecteur.Blancs();
    }
    if (!lecteur.Fin())
        return std::nullopt;
    if (base) {
        if (h == 0 || h > 12)
            return std::nullopt;
        // Hours 1 to 12 are mapped: "12:30 AM" gives 0:30, "12 PM" gives 12, "3 PM" gives 15.
        h = h % 12 + *base;
    }
    // Also rejects 24-hour input such as "24:00" or "10:60".
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return QTime(h, m, s);
}

// Real number with the locale's decimal separator: blanks around, an
// optional sign, digits with at most one separator, an optional exponent.
std::optional<double> LireReel(const QString &texte, const QLocale &locale)
{
    const QString separateur = locale.decimalPoint();
    const QString t = texte.trimmed();
    QString ascii;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ascii += t[i++];
    QString entiere;
    QString fraction;
    while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9')
        entiere += t[i++];
    bool virgule = false;
    // Only the locale's separator is accepted. With ",", the text "1.5" stops at the dot, and the
    // check on i rejects it.
    if (!separateur.isEmpty() && QStringView(t).mid(i).startsWith(separateur)) {
        virgule = true;
        i += separateur.size();
        while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9')
            fraction += t[i++];
    }
    if (entiere.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // ".5" becomes "0.5" and "5," becomes "5".
    ascii += entiere.isEmpty() ? QStringLiteral("0") : entiere;
    // Rebuilt with '.' as the separator before ValReel reads it.
    if (virgule && !fraction.isEmpty())
        ascii += u'.' + fraction;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ascii += u'E';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ascii += t[i++];
        const qsizetype debut = i;
        while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9')
            ascii += t[i++];
        // An exponent needs at least one digit, so "1e" is refused.
        if (i == debut)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    double valeur = 0;
    // Values that overflow to infinity, such as "1e999", are refused.
    if (!ValReel(ascii, valeur) || !std::isfinite(valeur))
        return std::nullopt;
    return valeur;
}

QString TexteGeneral(double valeur)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // -0.0 == 0 holds, and the assignment stores +0.
    if (valeur == 0)
        valeur = 0; // no "-0"
    // Up to 15 significant digits, with no group separator: 1234.5 gives "1234.5" with the C
    // locale.
    return locale.toString(valeur, 'g', 15);
}

} // namespace

const std::array<ChampAbonne, NbChampsAbonnes> &ChampsAbonnes()
{
    // The position in this array is the field index `champ` that every function below takes, 0 to
    // 8.
    static const std::array<ChampAbonne, NbChampsAbonnes> champs = {{
        {QStringLiteral("Code"), GenreChamp::Entier16},
        {QStringLiteral("Nom"), GenreChamp::Texte20},
        {QStringLiteral("Prénom"), GenreChamp::Texte20},
        {QStringLiteral("Temps loué"), GenreChamp::Heure},
        {QStringLiteral("Somme versée (DA)"), GenreChamp::Reel},
        {QStringLiteral("Temps consommé"), GenreChamp::Heure},
        {QStringLiteral("Somme consommée (DA)"), GenreChamp::Reel},
        {QStringLiteral("Temps restant"), GenreChamp::Heure},
        {QStringLiteral("Somme restante (DA)"), GenreChamp::Reel},
    }};
    return champs;
}

QString FormatHeure(const QLocale &locale)
{
    // Drop the time zone ("t", outside quotes) and the spaces it leaves.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString resultat;
    bool entreQuotes = false;
    // A quote toggles quoting, so a quoted 't' is kept; "''" toggles twice and leaves the state
    // unchanged. "HH:mm:ss t" becomes "HH:mm:ss".
    for (const QChar c : format) {
        if (c == u'\'')
            entreQuotes = !entreQuotes;
        if (!entreQuotes && c == u't')
            continue;
        resultat += c;
    }
    return resultat.simplified();
}

QVariant ValeurSaisie(int champ, const QString &texte)
{
    // at() throws std::out_of_range for a field outside 0 to 8, before the empty-text check.
    const ChampAbonne &definition = ChampsAbonnes().at(static_cast<std::size_t>(champ));
    // Empty text means no value, for every kind of field.
    if (texte.isEmpty())
        return {};
    switch (definition.genre) {
    case GenreChamp::Entier16: {
        std::int32_t valeur = 0;
        if (!ValEntier(texte, valeur))
            Refuser(QStringLiteral("'%1' n'est pas une valeur entière correcte pour le champ '%2'")
                        .arg(texte, definition.nom));
        // For example, "40000" passes ValEntier but is refused here.
        if (valeur < -32768 || valeur > 32767)
            Refuser(
                QStringLiteral("%1 n'est pas une valeur correcte pour le champ '%2'. "
                               "Les valeurs doivent être comprises entre %3 et %4")
                    .arg(QString::number(valeur), definition.nom, QStringLiteral("-32768"), QStringLiteral("32767")));
        return static_cast<int>(valeur);
    }
    case GenreChamp::Texte20:
        // Only a text stored longer than the field can come here longer.
        if (texte.size() > LongueurTexteChamp)
            Refuser(QStringLiteral("'%1' dépasse les %2 caractères du champ '%3'")
                        .arg(texte, QString::number(LongueurTexteChamp), definition.nom));
        return texte;
    case GenreChamp::Heure: {
        const std::optional<QTime> heure = LireHeure(texte, QLocale());
        if (!heure)
            Refuser(QStringLiteral("'%1' n'est pas une heure correcte").arg(texte));
        return *heure;
    }
    case GenreChamp::Reel: {
        const std::optional<double> valeur = LireReel(texte, QLocale());
        if (!valeur)
            Refuser(QStringLiteral("'%1' n'est pas une valeur flottante correcte pour le champ '%2'")
                        .arg(texte, definition.nom));
        return *valeur;
    }
    }
    return {};
}

std::optional<QVariant> ValeurPropre(int champ, const QVariant &valeur)
{
    // A null value is accepted for every field.
    if (valeur.isNull())
        return QVariant();
    switch (ChampsAbonnes().at(static_cast<std::size_t>(champ)).genre) {
    case GenreChamp::Entier16: {
        bool ok = false;
        const qlonglong v = valeur.toLongLong(&ok);
        // Strings are refused even when numeric, such as "12"; other values that convert are kept
        // when they fall between -32768 and 32767.
        if (!ok || valeur.metaType() == QMetaType::fromType<QString>() || v < -32768 || v > 32767)
            return std::nullopt;
        return static_cast<int>(v);
    }
    case GenreChamp::Texte20:
        if (valeur.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
        // Longer text is cut to the field length here, where ValeurSaisie refuses it.
        return valeur.toString().left(LongueurTexteChamp);
    case GenreChamp::Heure:
        if (valeur.metaType() != QMetaType::fromType<QTime>() || !valeur.toTime().isValid())
            return std::nullopt;
        return valeur;
    case GenreChamp::Reel:
        if (valeur.metaType() != QMetaType::fromType<double>() || !std::isfinite(valeur.toDouble()))
            return std::nullopt;
        return valeur;
    }
    return std::nullopt;
}

QString TexteValeur(int champ, const QVariant &valeur)
{
    if (valeur.isNull())
        return {};
    switch (ChampsAbonnes().at(static_cast<std::size_t>(champ)).genre) {
    case GenreChamp::Heure:
        // Only a QTime is formatted with the locale; any other type falls through to toString.
        if (valeur.metaType() == QMetaType::fromType<QTime>()) {
            const QLocale locale;
            return locale.toString(valeur.toTime(), FormatHeure(locale));
        }
        break;
    case GenreChamp::Reel:
        if (valeur.metaType() == QMetaType::fromType<double>())
            return TexteGeneral(valeur.toDouble());
        break;
    case GenreChamp::Entier16:
    case GenreChamp::Texte20:
        break;
    }
    return valeur.toString();
}

QVariant VersStockage(int champ, const QVariant &valeur)
{
    if (valeur.isNull())
        return {};
    if (ChampsAbonnes().at(static_cast<std::size_t>(champ)).genre == GenreChamp::Heure &&
        valeur.metaType() == QMetaType::fromType<QTime>())
        return valeur.toTime().toString(FormatStockageHeure);
    return valeur;
}

QVariant DepuisStockage(int champ, const QVariant &stocke)
{
    if (stocke.isNull())
        return {};
    const int type = stocke.metaType().id();
    // Both integer types are accepted as integers read back.
    const bool entier = type == QMetaType::LongLong || type == QMetaType::Int;
    switch (ChampsAbonnes().at(static_cast<std::size_t>(champ)).genre) {
    case GenreChamp::Entier16:
        if (entier) {
            const qlonglong v = stocke.toLongLong();
            // An out-of-range integer falls through and is returned as stored.
            if (v >= -32768 && v <= 32767)
                return static_cast<int>(v);
        }
        break;
    case GenreChamp::Texte20:
        if (type == QMetaType::QString)
            return stocke;
        break;
    case GenreChamp::Heure:
        if (type == QMetaType::QString) {
            // Text that is not in the stored time format stays a string.
            const QTime heure = QTime::fromString(stocke.toString(), FormatStockageHeure);
            if (heure.isValid())
                return heure;
        }
        break;
    case GenreChamp::Reel:
        // An integer read back for a real field becomes a double, so 5 gives 5.0.
        if (entier || type == QMetaType::Double)
            return stocke.toDouble();
        break;
    }
    // Anything that did not match is returned unchanged, in its stored type.
    return stocke;
}
