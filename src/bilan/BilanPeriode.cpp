#include "BilanPeriode.h"

#include "LectureBilan.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QHash>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int SecondesParJour = 24 * 3600;
constexpr qint64 ColonnesSession = 6;

// The profiles as the accounting writes them, in the file's code page.
const QByteArray ProfilsConnus[] = {QByteArrayLiteral("Simple"), QByteArrayLiteral("Abonn\xe9"),
                                    QByteArrayLiteral("Privil\xe9gi\xe9")};

bool Chiffre(char c)
{
    return c >= '0' && c <= '9';
}

// Digits only, at most `max` of them.
bool LireNaturel(QByteArrayView texte, int max, qint64 &valeur)
{
    if (texte.isEmpty() || texte.size() > max)
        return false;
    valeur = 0;
    for (const char c : texte) {
        if (!Chiffre(c))
            return false;
        valeur = valeur * 10 + (c - '0');
    }
    return true;
}

bool LireEntierSigne(QByteArrayView texte, qint64 &valeur)
{
    const bool negatif = texte.startsWith('-');
    if (negatif || texte.startsWith('+'))
        texte = texte.sliced(1);
    if (!LireNaturel(texte, 9, valeur))
        return false;
    if (negatif)
        valeur = -valeur;
    return true;
}

// The rows of every file read, one list: each file knows its stretch of
// it.
using Lignes = QList<SessionPeriode>;

bool MemeLigne(const Lignes &l, qsizetype a, qsizetype b)
{
    const SessionPeriode &x = l[a];
    const SessionPeriode &y = l[b];
    return x.Poste == y.Poste && x.SecDebut == y.SecDebut && x.SecFin == y.SecFin && x.Minutes == y.Minutes &&
        x.Profil == y.Profil && x.Centimes == y.Centimes && x.TexteDebut == y.TexteDebut && x.TexteFin == y.TexteFin &&
        x.Douteuse == y.Douteuse;
}

quint64 Melanger(quint64 h, quint64 v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h;
}

// A print of a row's values, to find the files that begin alike.
quint64 Empreinte(const SessionPeriode &s)
{
    quint64 h = 0;
    for (const qint64 v : {qint64(s.Poste), qint64(s.SecDebut), qint64(s.SecFin), qint64(s.Minutes), qint64(s.Profil),
                           s.Centimes, qint64(s.TexteDebut), qint64(s.TexteFin)})
        h = Melanger(h, quint64(v));
    return h;
}

struct FichierLu
{
    QDate date;
    int copie = 0;
    QString nom;
    bool reference = false; // read only to recognise its rows in the range
    bool lu = false;
    qsizetype debut = 0; // its rows in Lignes
    qsizetype fin = 0;
    // The longest other file that begins this one and comes before it in
    // snapshot order: the rows before its end are first held there.
    int precedent = -1;
    bool remplace = false; // every row is in another file of its date

    qsizetype Taille() const { return fin - debut; }
};

// Texts met while reading, each numbered once in the order met.
class Numeros
{
public:
    int Numero(QByteArrayView texte)
    {
        const QByteArray cle = texte.toByteArray();
        const auto trouve = m_numeros.constFind(cle);
        if (trouve != m_numeros.cend())
            return trouve.value();
        const int numero = int(m_textes.size());
        m_textes.append(cle);
        m_numeros.insert(cle, numero);
        return numero;
    }
    const QList<QByteArray> &Liste() const { return m_textes; }

private:
    QList<QByteArray> m_textes;
    QHash<QByteArray, int> m_numeros;
};

// The blanks that QByteArrayView::trimmed() drops, without a call per cell.
[[gnu::always_inline]] inline QByteArrayView Elaguer(QByteArrayView texte)
{
    const auto blanc = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    // The cells begin with runs of spaces: eight at a time.
    while (fin - debut >= 8) {
        quint64 mot;
        std::memcpy(&mot, texte.data() + debut, 8);
        const quint64 autres = mot ^ 0x2020202020202020ull;
        if (autres != 0) {
            debut += std::countr_zero(autres) / 8;
            break;
        }
        debut += 8;
    }
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.sliced(debut, fin - debut);
}

// An amount cell already trimmed (LireCentimes).
bool LireCentimesElague(QByteArrayView texte, qint64 &centimes)
{
    const bool negatif = texte.startsWith('-');
    if (negatif || texte.startsWith('+'))
        texte = texte.sliced(1);
    qsizetype separateur = -1;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == '.' || texte[i] == ',') {
            if (separateur >= 0)
                return false;
            separateur = i;
        } else if (!Chiffre(texte[i])) {
            return false;
        }
    }
    const QByteArrayView entiere = separateur >= 0 ? texte.first(separateur) : texte;
    const QByteArrayView decimales = separateur >= 0 ? texte.sliced(separateur + 1) : QByteArrayView();
    if (entiere.isEmpty() && decimales.isEmpty())
        return false;
    qint64 unites = 0;
    if (!entiere.isEmpty() && !LireNaturel(entiere, 15, unites))
        return false;
    // Hundredths, the third decimal rounding half away from zero.
    qint64 fraction = 0;
    for (qsizetype i = 0; i < 2; ++i)
        fraction = fraction * 10 + (i < decimales.size() ? decimales[i] - '0' : 0);
    if (decimales.size() > 2 && decimales[2] >= '5')
        ++fraction;
    centimes = unites * 100 + fraction;
    if (negatif)
        centimes = -centimes;
    return true;
}

// ------------------------------------------------ rows as the program writes them

// A row is read straight from the reader's buffer when it is as the
// accounting writes it: each of its six cells blanks, then a value that
// reads (post 1 to 18, two times of day, minutes, one of the three profiles,
// an amount with two decimals), then CR LF, no cell longer than
// LongueurCellule. The general reading gives the same session for such a
// row, and reads every other row; this only spares the splitting and the
// trimming of the cells.

// The bytes a row read straight may look at after its start (six cells of
// at most LongueurCellule bytes and their CR LF, and what a word or a
// comparison reads past the end of a value), so that no byte is checked
// against the end of the buffer.
constexpr qsizetype MargeLigneEcrite = 256;

// Past the spaces that begin a cell, eight bytes at a time; stops after 32.
[[gnu::always_inline]] inline const char *ApresEspaces(const char *p)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (int i = 0; i < 4; ++i, p += 8) {
            quint64 mot;
            std::memcpy(&mot, p, 8);
            if (const quint64 autres = mot ^ 0x2020202020202020ull)
                return p + std::countr_zero(autres) / 8;
        }
        return p;
    }
    for (int i = 0; i < 32 && *p == ' '; ++i)
        ++p;
    return p;
}

// One or two digits at p; null otherwise. The pointers are passed and
// returned by value: a byte read through a pointer kept in memory would
// make the compiler store the pointer again before each read.
[[gnu::always_inline]] inline const char *DeuxChiffres(const char *p, int &valeur)
{
    if (!Chiffre(*p))
        return nullptr;
    int v = *p++ - '0';
    if (Chiffre(*p))
        v = v * 10 + (*p++ - '0');
    valeur = v;
    return p;
}

// Past the bytes of `texte` (a literal) at p, compared a word at a time (the
// margin lets sixteen bytes be read wherever a value may be); null when they
// differ.
template <std::size_t N> [[gnu::always_inline]] inline const char *Texte(const char *p, const char (&texte)[N])
{
    constexpr std::size_t Longueur = N - 1;
    static_assert(Longueur <= 16);
    bool egal;
    if constexpr (std::endian::native == std::endian::little) {
        quint64 attendu[2] = {0, 0};
        std::memcpy(attendu, texte, Longueur);
        quint64 lu[2];
        std::memcpy(lu, p, 16);
        constexpr quint64 Masque0 = Longueur >= 8 ? ~0ull : (quint64(1) << (8 * Longueur)) - 1;
        constexpr quint64 Masque1 = Longueur <= 8 ? 0
            : Longueur >= 16                      ? ~0ull
                                                  : (quint64(1) << (8 * (Longueur - 8))) - 1;
        egal = (((lu[0] ^ attendu[0]) & Masque0) | ((lu[1] ^ attendu[1]) & Masque1)) == 0;
    } else {
        egal = std::memcmp(p, texte, Longueur) == 0;
    }
    return egal ? p + Longueur : nullptr;
}

// Past the end of the cell begun at `debut`: CR LF, the cell no longer than
// a cell is kept; null otherwise.
[[gnu::always_inline]] inline const char *FinCellule(const char *p, const char *debut)
{
    return p[0] == '\r' && p[1] == '\n' && p - debut <= LongueurCellule ? p + 2 : nullptr;
}

// The time cell as TexteHeure writes it, from the spaces before it.
[[gnu::always_inline]] inline const char *HeureEcrite(const char *p, int &secondes)
{
    const char *const debut = p;
    int h = 0;
    int m = 0;
    int s = 0;
    p = DeuxChiffres(ApresEspaces(p), h);
    if (p)
        p = Texte(p, "  h ");
    if (p)
        p = DeuxChiffres(p, m);
    if (p)
        p = Texte(p, "  mn ");
    if (p)
        p = DeuxChiffres(p, s);
    if (p)
        p = Texte(p, "  s");
    if (!p || h > 23 || m > 59 || s > 59)
        return nullptr;
    secondes = h * 3600 + m * 60 + s;
    return FinCellule(p, debut);
}

struct LigneEcrite
{
    int poste = 0;
    int debut = 0;
    int fin = 0;
    int minutes = 0;
    int profil = 0;
    qint64 centimes = 0;
};

// Past the row at p when it is as written, `l` filled; null otherwise.
const char *LireLigneEcrite(const char *p, LigneEcrite &l)
{
    int poste = 0;
    const char *q = DeuxChiffres(ApresEspaces(p), poste);
    if (!q || poste < 1 || poste > NbPostes || !(q = FinCellule(q, p)))
        return nullptr;
    int debut = 0;
    int fin = 0;
    if (!(q = HeureEcrite(q, debut)) || !(q = HeureEcrite(q, fin)))
        return nullptr;

    p = q;
    q = ApresEspaces(q);
    int minutes = 0;
    int chiffres = 0;
    for (; Chiffre(*q) && chiffres < 9; ++chiffres)
        minutes = minutes * 10 + (*q++ - '0');
    if (chiffres == 0 || !(q = FinCellule(q, p)))
        return nullptr;

    p = q;
    q = ApresEspaces(q);
    int profil;
    switch (*q) {
    case 'S':
        profil = 0;
        q = Texte(q, "Simple");
        break;
    case 'A':
        profil = 1;
        q = Texte(q, "Abonn\xe9");
        break;
    case 'P':
        profil = 2;
        q = Texte(q, "Privil\xe9gi\xe9");
        break;
    default:
        return nullptr;
    }
    if (!q || !(q = FinCellule(q, p)))
        return nullptr;

    p = q;
    q = ApresEspaces(q);
    qint64 unites = 0;
    for (chiffres = 0; Chiffre(*q) && chiffres < 15; ++chiffres)
        unites = unites * 10 + (*q++ - '0');
    if (chiffres == 0 || (*q != '.' && *q != ',') || !Chiffre(q[1]) || !Chiffre(q[2]))
        return nullptr;
    const qint64 centimes = unites * 100 + (q[1] - '0') * 10 + (q[2] - '0');
    if (!(q = FinCellule(q + 3, p)))
        return nullptr;

    l.poste = poste;
    l.debut = debut;
    l.fin = fin;
    l.minutes = minutes;
    l.profil = profil;
    l.centimes = centimes;
    return q;
}

// Fills the rows, each read from its six cells. The names of the profiles
// other than the three are numbered from 3 on, in the order met.
class Lecteur
{
public:
    Lecteur(Lignes &lignes, Numeros &autresProfils, Numeros &heures)
        : m_lignes(lignes)
        , m_autres(autresProfils)
        , m_heures(heures)
    {}

    void Lire(const QString &chemin, FichierLu &fichier)
    {
        fichier.debut = m_lignes.size();
        fichier.fin = fichier.debut;
        try {
            LecteurTexte lecteur(chemin);
            const TeteBilan tete = LireTeteBilan(lecteur);
            // Counts below 1 count as 1, as in the consultation grid.
            const qint64 lignes = std::max(tete.Lignes, 1) - 1;
            const qint64 colonnes = std::max(tete.Colonnes, 1);
            const auto terminer = [&](qint64, const QByteArrayView *cellules, qsizetype vues) {
                Terminer(fichier.date, cellules, vues);
            };
            if (colonnes != ColonnesSession) {
                ParcourirLignesBilan<ColonnesSession>(lecteur, lignes, colonnes, terminer);
            } else {
                // The rows as written straight from the buffer; any other
                // row, and those near the buffer's end, one at a time by the
                // general reading.
                for (qint64 r = 0; r < lignes; ++r) {
                    const QByteArrayView tampon = lecteur.Tampon();
                    const char *debut = tampon.data();
                    const char *const fin = debut + tampon.size();
                    const char *p = debut;
                    LigneEcrite l;
                    for (const char *suivante;
                         r < lignes && fin - p >= MargeLigneEcrite && (suivante = LireLigneEcrite(p, l));
                         ++r, p = suivante)
                        Ajouter(fichier.date, l);
                    lecteur.Passer(p - debut);
                    if (r < lignes && !ParcourirLignesBilan<ColonnesSession>(lecteur, 1, colonnes, terminer))
                        break;
                }
            }
            lecteur.Fermer();
        } catch (...) {
            // Nothing of a file that does not read to its end.
            m_lignes.resize(fichier.debut);
            throw;
        }
        fichier.fin = m_lignes.size();
    }

private:
    // A row with nothing in its six cells is not a session (the empty row a
    // save before any accounting writes); a row cut short by the end of the
    // file counts with the cells it has.
    void Terminer(const QDate &date, const QByteArrayView *cellules, qsizetype vues)
    {
        const auto cellule = [&](qsizetype c) { return c < vues ? Elaguer(cellules[c]) : QByteArrayView(); };
        const QByteArrayView poste = cellule(0);
        const QByteArrayView debut = cellule(1);
        const QByteArrayView fin = cellule(2);
        const QByteArrayView minutes = cellule(3);
        const QByteArrayView profil = cellule(4);
        const QByteArrayView montant = cellule(5);
        if (poste.isEmpty() && debut.isEmpty() && fin.isEmpty() && minutes.isEmpty() && profil.isEmpty() &&
            montant.isEmpty())
            return;

        // Filled in place: a copy of the whole row would cost more than its
        // reading.
        SessionPeriode &s = m_lignes.emplaceBack();
        s.Date = date;
        s.Douteuse = vues < ColonnesSession;
        qint64 valeur = 0;
        if (LireNaturel(poste, 2, valeur) && valeur >= 1 && valeur <= NbPostes)
            s.Poste = int(valeur);
        else
            s.Douteuse = true;
        s.SecDebut = LireSecondesHeure(debut);
        if (s.SecDebut < 0) {
            s.TexteDebut = m_heures.Numero(debut);
            s.Douteuse = true;
        }
        s.SecFin = LireSecondesHeure(fin);
        if (s.SecFin < 0) {
            s.TexteFin = m_heures.Numero(fin);
            s.Douteuse = true;
        }
        if (LireEntierSigne(minutes, valeur))
            s.Minutes = int(valeur);
        else
            s.Douteuse = true;
        s.Profil = NumeroProfil(profil);
        if (!LireCentimesElague(montant, s.Centimes))
            s.Douteuse = true;
    }

    void Ajouter(const QDate &date, const LigneEcrite &l)
    {
        SessionPeriode &s = m_lignes.emplaceBack();
        s.Date = date;
        s.Poste = l.poste;
        s.SecDebut = l.debut;
        s.SecFin = l.fin;
        s.Minutes = l.minutes;
        s.Profil = l.profil;
        s.Centimes = l.centimes;
    }

    int NumeroProfil(QByteArrayView texte)
    {
        const int p = texte.isEmpty() ? -1
            : texte.front() == 'S'    ? 0
            : texte.front() == 'A'    ? 1
            : texte.front() == 'P'    ? 2
                                      : -1;
        if (p >= 0 && texte.size() == ProfilsConnus[p].size() &&
            std::memcmp(texte.data(), ProfilsConnus[p].constData(), size_t(texte.size())) == 0)
            return p;
        return m_autres.Numero(texte) + 3;
    }

    Lignes &m_lignes;
    Numeros &m_autres;
    Numeros &m_heures;
};

// Whether the rows of `a` begin those of `b`.
bool Commence(const Lignes &lignes, const FichierLu &a, const FichierLu &b)
{
    if (a.Taille() > b.Taille())
        return false;
    for (qsizetype i = 0; i < a.Taille(); ++i) {
        if (!MemeLigne(lignes, a.debut + i, b.debut + i))
            return false;
    }
    return true;
}

QString Chemin(const QString &dossier, const QString &nom)
{
    return dossier.isEmpty() ? nom : dossier + u'/' + nom;
}

void AjouterHeures(std::array<qint64, 24> &parHeure, int debut, int fin)
{
    if (debut < 0 || fin < 0)
        return;
    if (fin < debut)
        fin += SecondesParJour;
    // Both times are of one day, so the hours run up to 47; one division.
    int heure = debut / 3600;
    for (int t = debut; t < fin; ++heure) {
        const int finHeure = std::min(fin, (heure + 1) * 3600);
        parHeure[size_t(heure < 24 ? heure : heure - 24)] += finHeure - t;
        t = finHeure;
    }
}

} // namespace

int BilanPeriode::JoursOuverts() const
{
    return int(std::count_if(Jours.cbegin(), Jours.cend(), [](const JourPeriode &j) { return j.Somme.Sessions > 0; }));
}

double BilanPeriode::PostesOccupes(int heure) const
{
    const int jours = JoursOuverts();
    if (jours == 0 || heure < 0 || heure >= 24)
        return 0.0;
    return double(SecondesParHeure[size_t(heure)]) / (3600.0 * jours);
}

QString BilanPeriode::TexteDebut(const SessionPeriode &session) const
{
    if (session.SecDebut >= 0)
        return QTime(0, 0).addSecs(session.SecDebut).toString(QStringLiteral("HH:mm:ss"));
    return session.TexteDebut >= 0 ? Textes.value(session.TexteDebut) : QString();
}

QString BilanPeriode::TexteFin(const SessionPeriode &session) const
{
    if (session.SecFin >= 0)
        return QTime(0, 0).addSecs(session.SecFin).toString(QStringLiteral("HH:mm:ss"));
    return session.TexteFin >= 0 ? Textes.value(session.TexteFin) : QString();
}

bool LireNomFichierJour(const QString &nom, QDate &date, int &copie)
{
    // "Bil-" d "-" m "-" yyyy ["-" n] ".txt", numbers without leading zeros.
    if (!nom.startsWith(QLatin1String("Bil-")) || !nom.endsWith(QLatin1String(".txt")))
        return false;
    const QStringView milieu = QStringView(nom).sliced(4, nom.size() - 8);
    const QList<QStringView> parties = milieu.split(u'-');
    if (parties.size() != 3 && parties.size() != 4)
        return false;
    int nombres[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parties.size(); ++i) {
        const QStringView p = parties[i];
        if (p.isEmpty() || p.size() > 6 || p.front() == u'0')
            return false;
        for (const QChar c : p) {
            if (c < u'0' || c > u'9')
                return false;
        }
        nombres[i] = p.toInt();
    }
    const QDate lue(nombres[2], nombres[1], nombres[0]);
    if (!lue.isValid())
        return false;
    date = lue;
    copie = parties.size() == 4 ? nombres[3] : 0;
    return true;
}

bool LireCentimes(QByteArrayView texte, qint64 &centimes)
{
    return LireCentimesElague(Elaguer(texte), centimes);
}

namespace {

// One or two digits at p, then `unite` exactly; false otherwise.
template <std::size_t N> bool LireNombreUnite(const char *&p, const char *fin, const char (&unite)[N], int &valeur)
{
    constexpr qsizetype Longueur = qsizetype(N) - 1;
    if (p == fin || !Chiffre(*p))
        return false;
    valeur = *p++ - '0';
    if (p != fin && Chiffre(*p))
        valeur = valeur * 10 + (*p++ - '0');
    if (fin - p < Longueur || std::memcmp(p, unite, size_t(Longueur)) != 0)
        return false;
    p += Longueur;
    return true;
}

} // namespace

int LireSecondesHeure(QByteArrayView texte)
{
    // The text as TexteHeure writes it, read straight.
    {
        const char *p = texte.data();
        const char *fin = p + texte.size();
        int h = 0;
        int m = 0;
        int sec = 0;
        if (LireNombreUnite(p, fin, "  h ", h) && LireNombreUnite(p, fin, "  mn ", m) &&
            LireNombreUnite(p, fin, "  s", sec) && p == fin && h <= 23 && m <= 59 && sec <= 59)
            return h * 3600 + m * 60 + sec;
    }
    // Otherwise: number "h" number "mn" number "s", spaces anywhere between.
    static const char *const Unites[] = {"h", "mn", "s"};
    const char *p = texte.data();
    const char *const fin = p + texte.size();
    const auto passerEspaces = [&] {
        while (p != fin && *p == ' ')
            ++p;
    };
    int valeurs[3] = {0, 0, 0};
    for (int n = 0; n < 3; ++n) {
        passerEspaces();
        int chiffres = 0;
        while (p != fin && Chiffre(*p) && chiffres < 3) {
            valeurs[n] = valeurs[n] * 10 + (*p++ - '0');
            ++chiffres;
        }
        if (chiffres == 0 || chiffres > 2)
            return -1;
        passerEspaces();
        for (const char *u = Unites[n]; *u; ++u) {
            if (p == fin || *p != *u)
                return -1;
            ++p;
        }
    }
    passerEspaces();
    if (p != fin || valeurs[0] > 23 || valeurs[1] > 59 || valeurs[2] > 59)
        return -1;
    return valeurs[0] * 3600 + valeurs[1] * 60 + valeurs[2];
}

BilanPeriode CalculerBilanPeriode(const QString &dossier, const QDate &debut, const QDate &fin,
                                  const ProgressionPeriode &progression)
{
    BilanPeriode bilan;
    bilan.Debut = debut;
    bilan.Fin = fin;
    bilan.Dossier = dossier;
    for (const QByteArray &nom : ProfilsConnus)
        bilan.Profils.append({DepuisAnsi(nom), {}});

    // The day files of the range, and those of the nearest dates before and
    // after it.
    QList<FichierLu> fichiers;
    QDate veille;
    QDate lendemain;
    // Names as the folder lists them: what sorts them is their date.
    for (const QString &nom : FichiersDuDossier(dossier, "Bil-", ".txt")) {
        FichierLu fichier;
        if (!LireNomFichierJour(nom, fichier.date, fichier.copie))
            continue;
        if (fichier.date < debut && (!veille.isValid() || fichier.date > veille))
            veille = fichier.date;
        if (fichier.date > fin && (!lendemain.isValid() || fichier.date < lendemain))
            lendemain = fichier.date;
        if (fichier.date < debut || fichier.date > fin)
            fichier.reference = true;
        fichier.nom = nom;
        fichiers.append(fichier);
    }
    fichiers.removeIf([&](const FichierLu &f) { return f.reference && f.date != veille && f.date != lendemain; });
    // Runs in order: the kept copies by number, then the day file.
    std::sort(fichiers.begin(), fichiers.end(), [](const FichierLu &a, const FichierLu &b) {
        const int ca = a.copie == 0 ? INT_MAX : a.copie;
        const int cb = b.copie == 0 ? INT_MAX : b.copie;
        return a.date != b.date ? a.date < b.date : ca < cb;
    });

    const int total = int(fichiers.size());
    if (progression && !progression(0, total)) {
        bilan.Annule = true;
        fichiers.clear();
    }
    Lignes lignes;
    Numeros autresProfils;
    Numeros heures;
    Lecteur lecteur(lignes, autresProfils, heures);
    for (int i = 0; i < int(fichiers.size()); ++i) {
        FichierLu &fichier = fichiers[i];
        try {
            lecteur.Lire(Chemin(dossier, fichier.nom), fichier);
            fichier.lu = true;
        } catch (const Erreur &erreur) {
            if (!fichier.reference)
                bilan.Illisibles.append({fichier.nom, erreur.message()});
        }
        if (progression && !progression(i + 1, total)) {
            bilan.Annule = true;
            fichiers.resize(i + 1);
            break;
        }
    }

    // Each row once (rule in the header). Within one date, a file that
    // begins another adds nothing.
    for (qsizetype i = 0; i < fichiers.size();) {
        qsizetype j = i;
        while (j < fichiers.size() && fichiers[j].date == fichiers[i].date)
            ++j;
        for (qsizetype k = i; k < j; ++k) {
            FichierLu &f = fichiers[k];
            if (f.Taille() == 0)
                continue;
            for (qsizetype h = i; h < j && !f.remplace; ++h) {
                const FichierLu &autre = fichiers[h];
                if (h == k || !Commence(lignes, f, autre))
                    continue;
                f.remplace = f.Taille() < autre.Taille() || h > k;
            }
        }
        i = j;
    }
    // Files that begin alike are snapshots of one run, in the order of their
    // sizes whatever their dates; of identical ones the earlier date comes
    // first, then the run order. Each file's precedent is the longest before
    // it that begins it: the files that begin a file are its precedents'
    // chain, since of two that begin it the shorter begins the longer.
    {
        QList<int> ordre;
        QList<quint64> premieres(fichiers.size());
        for (int k = 0; k < int(fichiers.size()); ++k) {
            if (fichiers[k].Taille() > 0) {
                premieres[k] = Empreinte(lignes[fichiers[k].debut]);
                ordre.append(k);
            }
        }
        // The files are in date and run order: the index breaks the ties.
        std::sort(ordre.begin(), ordre.end(), [&](int a, int b) {
            if (premieres[a] != premieres[b])
                return premieres[a] < premieres[b];
            if (fichiers[a].Taille() != fichiers[b].Taille())
                return fichiers[a].Taille() < fichiers[b].Taille();
            return a < b;
        });
        for (qsizetype t = 0; t < ordre.size(); ++t) {
            FichierLu &f = fichiers[ordre[t]];
            for (qsizetype u = t - 1; u >= 0 && premieres[ordre[u]] == premieres[ordre[t]]; --u) {
                if (Commence(lignes, fichiers[ordre[u]], f)) {
                    f.precedent = ordre[u];
                    break;
                }
            }
        }
    }

    // The sums, the rows counted kept in place in the one list, the other
    // profiles numbered as they are first counted.
    for (const QByteArray &texte : heures.Liste())
        bilan.Textes.append(DepuisAnsi(texte));
    QList<int> numeros(autresProfils.Liste().size(), -1);
    QList<SessionPeriode> &sessions = lignes;
    // The rows and the profiles' sums through plain pointers: an index into
    // a QList checks for sharing every time.
    SessionPeriode *const rangees = sessions.data();
    std::vector<SommePeriode> parProfil(size_t(bilan.Profils.size()));
    qsizetype gardees = 0;
    std::vector<std::pair<qsizetype, qsizetype>> troncons;
    for (int k = 0; k < int(fichiers.size()); ++k) {
        const FichierLu &f = std::as_const(fichiers)[k];
        if (f.reference || !f.lu)
            continue;
        if (bilan.Jours.isEmpty() || bilan.Jours.last().Date != f.date)
            bilan.Jours.append({f.date, {}, {}});
        JourPeriode &jour = bilan.Jours.last();
        jour.Fichiers.append(f.nom);
        const int numeroFichier = int(bilan.Fichiers.size());
        bilan.Fichiers.append(f.nom);
        if (f.remplace)
            continue;
        // The rows first held by a snapshot of this date, this one or an
        // earlier one of this date (whose rows all lie in this one); most
        // files hold one stretch.
        troncons.clear();
        for (int a = k; a >= 0; a = std::as_const(fichiers)[a].precedent) {
            const FichierLu &g = std::as_const(fichiers)[a];
            const qsizetype depuis = g.precedent >= 0 ? std::as_const(fichiers)[g.precedent].Taille() : 0;
            if (g.date == f.date && depuis < g.Taille())
                troncons.emplace_back(f.debut + depuis, f.debut + g.Taille());
        }
        std::reverse(troncons.begin(), troncons.end());
        for (const auto &[premiere, finTroncon] : troncons) {
            for (qsizetype r = premiere; r < finTroncon; ++r) {
                SessionPeriode &session = rangees[gardees];
                if (gardees++ != r)
                    session = rangees[r];
                session.Fichier = numeroFichier;
                if (session.Profil >= 3) {
                    int &numero = numeros[session.Profil - 3];
                    if (numero < 0) {
                        numero = int(bilan.Profils.size());
                        bilan.Profils.append({DepuisAnsi(autresProfils.Liste()[session.Profil - 3]), {}});
                        parProfil.emplace_back();
                    }
                    session.Profil = numero;
                }
                jour.Somme.Ajouter(session);
                bilan.Postes[size_t(session.Poste)].Ajouter(session);
                parProfil[size_t(session.Profil)].Ajouter(session);
                bilan.Total.Ajouter(session);
                AjouterHeures(bilan.SecondesParHeure, session.SecDebut, session.SecFin);
                bilan.LignesDouteuses += session.Douteuse;
            }
        }
    }
    for (qsizetype p = 0; p < bilan.Profils.size(); ++p)
        bilan.Profils[p].Somme = parProfil[size_t(p)];
    sessions.resize(gardees);
    bilan.Sessions = std::move(sessions);
    return bilan;
}

Tranche TrancheDe(const QDate &debut, const QDate &fin)
{
    const qint64 jours = debut.daysTo(fin) + 1;
    return jours <= 31 ? Tranche::Jour : jours <= 140 ? Tranche::Semaine : Tranche::Mois;
}

QList<TrancheRecette> TranchesRecette(const BilanPeriode &bilan)
{
    QList<TrancheRecette> tranches;
    if (!bilan.Debut.isValid() || !bilan.Fin.isValid() || bilan.Fin < bilan.Debut)
        return tranches;
    const Tranche genre = TrancheDe(bilan.Debut, bilan.Fin);
    const QLocale francais(QLocale::French, QLocale::France);
    for (QDate d = bilan.Debut; d <= bilan.Fin;) {
        TrancheRecette tranche;
        tranche.Debut = d;
        switch (genre) {
        case Tranche::Jour:
            tranche.Fin = d;
            tranche.Nom = QString::number(d.day());
            break;
        case Tranche::Semaine:
            tranche.Fin = std::min(bilan.Fin, d.addDays(7 - d.dayOfWeek()));
            tranche.Nom = d.toString(QStringLiteral("dd/MM"));
            break;
        case Tranche::Mois:
            tranche.Fin = std::min(bilan.Fin, QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1));
            tranche.Nom = francais.toString(d, QStringLiteral("MMM yy"));
            break;
        }
        tranches.append(tranche);
        d = tranche.Fin.addDays(1);
    }
    qsizetype t = 0;
    for (const JourPeriode &jour : bilan.Jours) {
        while (t < tranches.size() && tranches[t].Fin < jour.Date)
            ++t;
        if (t < tranches.size() && tranches[t].Debut <= jour.Date)
            tranches[t].Centimes += jour.Somme.Centimes;
    }
    return tranches;
}

QString TexteCentimes(qint64 centimes, QChar separateur)
{
    const quint64 valeur = centimes < 0 ? 0 - quint64(centimes) : quint64(centimes);
    QString texte = centimes < 0 ? QStringLiteral("-") : QString();
    texte += QString::number(valeur / 100) + separateur;
    const quint64 reste = valeur % 100;
    if (reste < 10)
        texte += u'0';
    texte += QString::number(reste);
    return texte;
}

Periode PeriodeRapide(ChoixPeriode choix, const QDate &aujourdhui)
{
    const QDate premier(aujourdhui.year(), aujourdhui.month(), 1);
    switch (choix) {
    case ChoixPeriode::Aujourdhui:
        return {aujourdhui, aujourdhui};
    case ChoixPeriode::CetteSemaine: {
        // Monday to Sunday.
        const QDate lundi = aujourdhui.addDays(1 - aujourdhui.dayOfWeek());
        return {lundi, lundi.addDays(6)};
    }
    case ChoixPeriode::CeMois:
        return {premier, premier.addMonths(1).addDays(-1)};
    case ChoixPeriode::MoisDernier:
        return {premier.addMonths(-1), premier.addDays(-1)};
    case ChoixPeriode::CetteAnnee:
        return {QDate(aujourdhui.year(), 1, 1), QDate(aujourdhui.year(), 12, 31)};
    }
    return {aujourdhui, aujourdhui};
}
