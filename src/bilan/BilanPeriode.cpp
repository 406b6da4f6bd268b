#include "BilanPeriode.h"

#include "FichierJour.h"
#include "LectureBilan.h"
#include "runtime/Cp1252.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QMultiHash>

#include <algorithm>
#include <climits>

namespace {

constexpr int SecondesParJour = 24 * 3600;
constexpr int ColonnesSession = 6;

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

// One row as read: what it says, and a print of its cells to tell it from
// the rows of other files.
struct LigneLue
{
    SessionPeriode session;
    quint64 empreinte = 0;
};

bool MemeLigne(const LigneLue &a, const LigneLue &b)
{
    const SessionPeriode &x = a.session;
    const SessionPeriode &y = b.session;
    return a.empreinte == b.empreinte && x.Poste == y.Poste && x.SecDebut == y.SecDebut && x.SecFin == y.SecFin
        && x.Minutes == y.Minutes && x.Profil == y.Profil && x.Centimes == y.Centimes && x.TexteDebut == y.TexteDebut
        && x.TexteFin == y.TexteFin;
}

struct FichierLu
{
    QDate date;
    int copie = 0;
    QString nom;
    bool reference = false; // read only to recognise its rows in the range
    bool lu = false;
    QList<LigneLue> lignes;
    qsizetype propresDepuis = 0; // rows before this one are an earlier date's
    bool remplace = false;       // every row is in another file of its date
};

// Fills a row cell by cell; the names of the profiles other than the three
// are numbered from 3 on, in the order met.
class Lecteur
{
public:
    explicit Lecteur(QList<QByteArray> &autresProfils)
        : m_autres(autresProfils)
    {
    }

    void Lire(const QString &chemin, FichierLu &fichier)
    {
        LecteurTexte lecteur(chemin);
        const TeteBilan tete = LireTeteBilan(lecteur);
        // Counts below 1 count as 1, as in the consultation grid.
        const qint64 lignes = std::max(tete.Lignes, 1) - 1;
        const qint64 colonnes = std::max(tete.Colonnes, 1);
        m_commencee = false;
        ParcourirCellulesBilan(lecteur, lignes, colonnes, [&](qint64 i, QByteArrayView octets) {
            const qint64 c = i % colonnes;
            if (c == 0 && i > 0)
                Terminer(fichier);
            Cellule(int(std::min<qint64>(c, INT_MAX)), octets);
        });
        if (m_commencee)
            Terminer(fichier);
        lecteur.Fermer();
    }

private:
    void Cellule(int c, QByteArrayView octets)
    {
        if (!m_commencee) {
            m_commencee = true;
            m_ligne = {};
            m_vues = 0;
            m_vides = 0;
        }
        const size_t graine = size_t(m_ligne.empreinte) ^ size_t(quint64(c + 1) * 0x9E3779B97F4A7C15ull);
        m_ligne.empreinte = octets.isEmpty() ? graine * 31 + 7 : qHashBits(octets.data(), size_t(octets.size()), graine);
        if (c >= ColonnesSession)
            return;
        ++m_vues;
        const QByteArrayView texte = octets.trimmed();
        if (texte.isEmpty())
            ++m_vides;
        SessionPeriode &s = m_ligne.session;
        qint64 valeur = 0;
        switch (c) {
        case 0:
            if (LireNaturel(texte, 2, valeur) && valeur >= 1 && valeur <= NbPostes)
                s.Poste = int(valeur);
            else
                s.Douteuse = true;
            break;
        case 1:
        case 2: {
            const int secondes = LireSecondesHeure(texte);
            if (secondes < 0) {
                (c == 1 ? s.TexteDebut : s.TexteFin) = DepuisAnsi(texte);
                s.Douteuse = true;
            }
            (c == 1 ? s.SecDebut : s.SecFin) = secondes;
            break;
        }
        case 3:
            if (LireEntierSigne(texte, valeur))
                s.Minutes = int(valeur);
            else
                s.Douteuse = true;
            break;
        case 4:
            s.Profil = NumeroProfil(texte);
            break;
        default:
            if (!LireCentimes(texte, s.Centimes))
                s.Douteuse = true;
            break;
        }
    }

    // A row with nothing in its six cells is not a session (the empty row a
    // save before any accounting writes); a row cut short by the end of the
    // file counts with the cells it has.
    void Terminer(FichierLu &fichier)
    {
        m_commencee = false;
        if (m_vides == m_vues)
            return;
        if (m_vues < ColonnesSession) {
            m_ligne.session.Douteuse = true;
            if (m_vues < 5)
                m_ligne.session.Profil = NumeroProfil({});
        }
        fichier.lignes.append(m_ligne);
    }

    int NumeroProfil(QByteArrayView texte)
    {
        for (int p = 0; p < 3; ++p) {
            if (texte == ProfilsConnus[p])
                return p;
        }
        const qsizetype i = m_autres.indexOf(texte);
        if (i >= 0)
            return int(i) + 3;
        m_autres.append(texte.toByteArray());
        return int(m_autres.size()) + 2;
    }

    QList<QByteArray> &m_autres;
    LigneLue m_ligne;
    bool m_commencee = false;
    int m_vues = 0;
    int m_vides = 0;
};

// Whether the rows of `a` begin those of `b`.
bool Commence(const FichierLu &a, const FichierLu &b)
{
    if (a.lignes.size() > b.lignes.size())
        return false;
    for (qsizetype i = 0; i < a.lignes.size(); ++i) {
        if (!MemeLigne(a.lignes[i], b.lignes[i]))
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
    for (int t = debut; t < fin;) {
        const int finHeure = std::min(fin, (t / 3600 + 1) * 3600);
        parHeure[size_t((t / 3600) % 24)] += finHeure - t;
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
    texte = texte.trimmed();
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

int LireSecondesHeure(QByteArrayView texte)
{
    // number "h" number "mn" number "s", spaces anywhere between.
    static const QByteArrayView Unites[] = {"h", "mn", "s"};
    qsizetype i = 0;
    const auto passerEspaces = [&] {
        while (i < texte.size() && texte[i] == ' ')
            ++i;
    };
    int valeurs[3] = {0, 0, 0};
    for (int n = 0; n < 3; ++n) {
        passerEspaces();
        const qsizetype debut = i;
        while (i < texte.size() && Chiffre(texte[i]))
            ++i;
        qint64 valeur = 0;
        if (!LireNaturel(texte.sliced(debut, i - debut), 2, valeur))
            return -1;
        valeurs[n] = int(valeur);
        passerEspaces();
        if (!texte.sliced(i).startsWith(Unites[n]))
            return -1;
        i += Unites[n].size();
    }
    passerEspaces();
    if (i != texte.size() || valeurs[0] > 23 || valeurs[1] > 59 || valeurs[2] > 59)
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

    // The day files of the range, and those of the latest date before it.
    QList<FichierLu> fichiers;
    QDate veille;
    const QStringList noms = QDir(dossier.isEmpty() ? QStringLiteral(".") : dossier)
                                 .entryList({QStringLiteral("Bil-*.txt")}, QDir::Files, QDir::NoSort);
    for (const QString &nom : noms) {
        FichierLu fichier;
        if (!LireNomFichierJour(nom, fichier.date, fichier.copie))
            continue;
        if (fichier.date < debut && (!veille.isValid() || fichier.date > veille))
            veille = fichier.date;
        if (fichier.date < debut || fichier.date > fin)
            fichier.reference = true;
        fichier.nom = nom;
        fichiers.append(fichier);
    }
    fichiers.removeIf([&](const FichierLu &f) { return f.reference && f.date != veille; });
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
    QList<QByteArray> autresProfils;
    Lecteur lecteur(autresProfils);
    for (int i = 0; i < int(fichiers.size()); ++i) {
        FichierLu &fichier = fichiers[i];
        try {
            lecteur.Lire(Chemin(dossier, fichier.nom), fichier);
            fichier.lu = true;
        } catch (const Erreur &erreur) {
            fichier.lignes.clear();
            if (!fichier.reference)
                bilan.Illisibles.append({fichier.nom, erreur.message()});
        }
        if (progression && !progression(i + 1, total)) {
            bilan.Annule = true;
            fichiers.resize(i + 1);
            break;
        }
    }

    // Each row once (rule in the header). The files of earlier dates are
    // found by their first row.
    QMultiHash<quint64, int> parPremiereLigne;
    for (qsizetype i = 0; i < fichiers.size();) {
        qsizetype j = i;
        while (j < fichiers.size() && fichiers[j].date == fichiers[i].date)
            ++j;
        for (qsizetype k = i; k < j; ++k) {
            FichierLu &f = fichiers[k];
            if (f.lignes.isEmpty())
                continue;
            for (auto it = parPremiereLigne.constFind(f.lignes.first().empreinte);
                 it != parPremiereLigne.cend() && it.key() == f.lignes.first().empreinte; ++it) {
                const FichierLu &g = fichiers[it.value()];
                if (g.lignes.size() > f.propresDepuis && Commence(g, f))
                    f.propresDepuis = g.lignes.size();
            }
            for (qsizetype h = i; h < j && !f.remplace; ++h) {
                const FichierLu &autre = fichiers[h];
                if (h == k || !Commence(f, autre))
                    continue;
                f.remplace = f.lignes.size() < autre.lignes.size() || h > k;
            }
        }
        for (qsizetype k = i; k < j; ++k) {
            if (!fichiers[k].lignes.isEmpty())
                parPremiereLigne.insert(fichiers[k].lignes.first().empreinte, int(k));
        }
        i = j;
    }

    // The sums, with the other profiles numbered as they are first counted.
    QList<int> numeros(autresProfils.size(), -1);
    for (const FichierLu &f : std::as_const(fichiers)) {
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
        for (qsizetype r = f.propresDepuis; r < f.lignes.size(); ++r) {
            SessionPeriode session = f.lignes[r].session;
            session.Date = f.date;
            session.Fichier = numeroFichier;
            if (session.Profil >= 3) {
                int &numero = numeros[session.Profil - 3];
                if (numero < 0) {
                    numero = int(bilan.Profils.size());
                    bilan.Profils.append({DepuisAnsi(autresProfils[session.Profil - 3]), {}});
                }
                session.Profil = numero;
            }
            jour.Somme.Ajouter(session);
            bilan.Postes[size_t(session.Poste)].Ajouter(session);
            bilan.Profils[session.Profil].Somme.Ajouter(session);
            bilan.Total.Ajouter(session);
            AjouterHeures(bilan.SecondesParHeure, session.SecDebut, session.SecFin);
            bilan.LignesDouteuses += session.Douteuse;
            bilan.Sessions.append(std::move(session));
        }
    }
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
