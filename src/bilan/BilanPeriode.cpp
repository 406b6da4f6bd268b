#include "BilanPeriode.h"

#include "FichierJour.h"
#include "LectureBilan.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Comptabilite.h"

#include <QHash>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int SecondesParJour = 24 * 3600;

// The profiles as the accounting writes them, in the file's code page.
const std::array<QByteArray, 3> &ProfilsConnus()
{
    static const std::array<QByteArray, 3> profils = {VersAnsi(TexteProfil(Profil::Simple)),
                                                      VersAnsi(TexteProfil(Profil::Abonne)),
                                                      VersAnsi(TexteProfil(Profil::Privilegie))};
    return profils;
}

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
            ParcourirLignesBilan<ColonnesBilan>(lecteur, lignes, colonnes, terminer);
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
        const auto cellule = [&](qsizetype c) { return c < vues ? cellules[c].trimmed() : QByteArrayView(); };
        const QByteArrayView poste = cellule(ColPoste);
        const QByteArrayView debut = cellule(ColDebut);
        const QByteArrayView fin = cellule(ColFin);
        const QByteArrayView minutes = cellule(ColMinutes);
        const QByteArrayView profil = cellule(ColProfil);
        const QByteArrayView montant = cellule(ColMontant);
        if (poste.isEmpty() && debut.isEmpty() && fin.isEmpty() && minutes.isEmpty() && profil.isEmpty() &&
            montant.isEmpty())
            return;

        // Filled in place: a copy of the whole row would cost more than its
        // reading.
        SessionPeriode &s = m_lignes.emplaceBack();
        s.Date = date;
        s.Douteuse = vues < ColonnesBilan;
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

    int NumeroProfil(QByteArrayView texte)
    {
        const auto &connus = ProfilsConnus();
        for (std::size_t p = 0; p < connus.size(); ++p)
            if (texte == connus[p])
                return int(p);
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

bool LireCentimes(QByteArrayView texte, qint64 &centimes)
{
    return LireCentimesElague(texte.trimmed(), centimes);
}

int LireSecondesHeure(QByteArrayView texte)
{
    // Number "h" number "mn" number "s", spaces anywhere between.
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

namespace {

// The day files of the range, and those of the nearest dates before and
// after it, in date order, each date's runs in order: the kept copies by
// number, then the day file.
QList<FichierLu> FichiersDeLaPeriode(const QString &dossier, const QDate &debut, const QDate &fin)
{
    QList<FichierLu> fichiers;
    QDate veille;
    QDate lendemain;
    for (const QString &nom : FichiersDuDossier(dossier, "Bil-", ".txt")) {
        FichierLu fichier;
        if (!LireNomFichierJour(nom, fichier.date, fichier.copie))
            continue;
        if (fichier.date < debut && (!veille.isValid() || fichier.date > veille))
            veille = fichier.date;
        if (fichier.date > fin && (!lendemain.isValid() || fichier.date < lendemain))
            lendemain = fichier.date;
        fichier.reference = fichier.date < debut || fichier.date > fin;
        fichier.nom = nom;
        fichiers.append(fichier);
    }
    fichiers.removeIf([&](const FichierLu &f) { return f.reference && f.date != veille && f.date != lendemain; });
    // The folder lists names in no useful order.
    std::sort(fichiers.begin(), fichiers.end(), [](const FichierLu &a, const FichierLu &b) {
        const int ca = a.copie == 0 ? INT_MAX : a.copie;
        const int cb = b.copie == 0 ? INT_MAX : b.copie;
        return a.date != b.date ? a.date < b.date : ca < cb;
    });
    return fichiers;
}

// What the reading of the files gives: every row, and the texts numbered.
struct Lecture
{
    Lignes lignes;
    Numeros autresProfils;
    Numeros heures;
};

// Reads every file in turn; one that does not read is listed in the summary,
// unless it was read for reference only. The files after a stop asked by
// `progression` are dropped.
void LireFichiers(const QString &dossier, QList<FichierLu> &fichiers, Lecture &lecture, BilanPeriode &bilan,
                  const ProgressionPeriode &progression)
{
    const int total = int(fichiers.size());
    if (progression && !progression(0, total)) {
        bilan.Annule = true;
        fichiers.clear();
        return;
    }
    Lecteur lecteur(lecture.lignes, lecture.autresProfils, lecture.heures);
    for (int i = 0; i < total; ++i) {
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
            return;
        }
    }
}

// Within one date, a file that begins another adds nothing.
void MarquerRemplaces(QList<FichierLu> &fichiers, const Lignes &lignes)
{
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
}

// Files that begin alike are snapshots of one run, in the order of their
// sizes whatever their dates; of identical ones the earlier date comes
// first, then the run order. Each file's precedent is the longest before it
// that begins it: the files that begin a file are its precedents' chain,
// since of two that begin it the shorter begins the longer.
void TrouverPrecedents(QList<FichierLu> &fichiers, const Lignes &lignes)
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

// The stretches of file k's rows first held by a snapshot of its date, this
// one or an earlier one of this date (whose rows all lie in this one), in
// row order; most files hold one.
std::vector<std::pair<qsizetype, qsizetype>> RangeesPropres(const QList<FichierLu> &fichiers, int k)
{
    const FichierLu &f = fichiers[k];
    std::vector<std::pair<qsizetype, qsizetype>> troncons;
    for (int a = k; a >= 0; a = fichiers[a].precedent) {
        const FichierLu &g = fichiers[a];
        const qsizetype depuis = g.precedent >= 0 ? fichiers[g.precedent].Taille() : 0;
        if (g.date == f.date && depuis < g.Taille())
            troncons.emplace_back(f.debut + depuis, f.debut + g.Taille());
    }
    std::reverse(troncons.begin(), troncons.end());
    return troncons;
}

// The sums, the rows counted kept in place in the one list, the other
// profiles numbered as they are first counted.
void Sommer(BilanPeriode &bilan, const QList<FichierLu> &fichiers, Lecture &lecture)
{
    for (const QByteArray &texte : lecture.heures.Liste())
        bilan.Textes.append(DepuisAnsi(texte));
    QList<int> numeros(lecture.autresProfils.Liste().size(), -1);
    QList<SessionPeriode> &sessions = lecture.lignes;
    std::vector<SommePeriode> parProfil(size_t(bilan.Profils.size()));
    qsizetype gardees = 0;
    for (int k = 0; k < int(fichiers.size()); ++k) {
        const FichierLu &f = fichiers[k];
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
        for (const auto &[premiere, finTroncon] : RangeesPropres(fichiers, k)) {
            for (qsizetype r = premiere; r < finTroncon; ++r) {
                SessionPeriode &session = sessions[gardees];
                if (gardees++ != r)
                    session = sessions[r];
                session.Fichier = numeroFichier;
                if (session.Profil >= 3) {
                    int &numero = numeros[session.Profil - 3];
                    if (numero < 0) {
                        numero = int(bilan.Profils.size());
                        bilan.Profils.append({DepuisAnsi(lecture.autresProfils.Liste()[session.Profil - 3]), {}});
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
}

} // namespace

BilanPeriode CalculerBilanPeriode(const QString &dossier, const QDate &debut, const QDate &fin,
                                  const ProgressionPeriode &progression)
{
    BilanPeriode bilan;
    bilan.Debut = debut;
    bilan.Fin = fin;
    bilan.Dossier = dossier;
    for (const QByteArray &nom : ProfilsConnus())
        bilan.Profils.append({DepuisAnsi(nom), {}});

    QList<FichierLu> fichiers = FichiersDeLaPeriode(dossier, debut, fin);
    Lecture lecture;
    LireFichiers(dossier, fichiers, lecture, bilan, progression);
    // Each row once (rule in the header).
    MarquerRemplaces(fichiers, lecture.lignes);
    TrouverPrecedents(fichiers, lecture.lignes);
    Sommer(bilan, fichiers, lecture);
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
