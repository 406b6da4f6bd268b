/*
 * Builds the period summary as semicolon-separated text and writes it to a file. Rows are appended
 * to one QString through Ligne, which quotes each field with Champ when needed. There are three
 * blocks separated by empty lines: sessions, then days with the total, then closed shifts when
 * there are any. The text is encoded to UTF-8 behind a byte order mark and handed to
 * EcrivainTexte.
 */
#include "ExportPeriode.h"

#include "BilanPeriode.h"
#include "runtime/FichierTexte.h"

namespace {

const QString Separateur = QStringLiteral(";");
const QString FinLigne = QStringLiteral("\r\n");

// A field that holds the separator, a quote or a line end goes between
// quotes, its quotes doubled.
QString Champ(const QString &texte)
{
    // A field that needs no quoting goes as it is; otherwise `say "x"` becomes `"say ""x"""`.
    if (!texte.contains(u';') && !texte.contains(u'"') && !texte.contains(u'\r') && !texte.contains(u'\n'))
        return texte;
    QString entre = texte;
    entre.replace(u'"', QStringLiteral("\"\""));
    return u'"' + entre + u'"';
}

void Ligne(QString &sortie, const QStringList &champs)
{
    for (qsizetype i = 0; i < champs.size(); ++i) {
        if (i > 0)
            sortie += Separateur;
        sortie += Champ(champs[i]);
    }
    sortie += FinLigne;
}

QString Date(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Always a decimal comma, whatever the system setting, so every export reads alike.
QString Somme(qint64 centimes)
{
    return TexteCentimes(centimes, u',');
}

} // namespace

QByteArray CsvBilanPeriode(const BilanPeriode &bilan)
{
    QString texte;
    // A rough byte count per row; it affects only how often the text reallocates.
    texte.reserve(64 + bilan.Sessions.size() * 72 + bilan.Jours.size() * 32);
    Ligne(texte,
          {QStringLiteral("Date"), QStringLiteral("Poste"), QStringLiteral("Début"), QStringLiteral("Fin"),
           QStringLiteral("Minutes"), QStringLiteral("Profil"), QStringLiteral("Somme (DA)"),
           QStringLiteral("Fichier")});
    for (const SessionPeriode &s : bilan.Sessions) {
        // The post cell is empty when the number is 0 or less. Profil and Fichier are indexes into
        // the summary's own tables.
        Ligne(texte,
              {Date(s.Date), s.Poste > 0 ? QString::number(s.Poste) : QString(), bilan.TexteDebut(s), bilan.TexteFin(s),
               QString::number(s.Minutes), bilan.Profils[s.Profil].Nom, Somme(s.Centimes), bilan.Fichiers[s.Fichier]});
    }
    // An empty line ends the session block.
    texte += FinLigne;
    Ligne(texte,
          {QStringLiteral("Date"), QStringLiteral("Sessions"), QStringLiteral("Minutes"),
           QStringLiteral("Recette (DA)")});
    for (const JourPeriode &jour : bilan.Jours) {
        Ligne(texte,
              {Date(jour.Date), QString::number(jour.Somme.Sessions), QString::number(jour.Somme.Minutes),
               Somme(jour.Somme.Centimes)});
    }
    Ligne(texte,
          {QStringLiteral("Total"), QString::number(bilan.Total.Sessions), QString::number(bilan.Total.Minutes),
           Somme(bilan.Total.Centimes)});
    // After the rows a reader of earlier exports knows, and only when the
    // till was closed in the range: without a cash close the file is the same.
    if (!bilan.Services.isEmpty()) {
        texte += FinLigne;
        Ligne(texte,
              {QStringLiteral("Service"), QStringLiteral("Ouvert"), QStringLiteral("Clos"), QStringLiteral("Opérateur"),
               QStringLiteral("Séances"), QStringLiteral("Attendu (DA)"), QStringLiteral("Abonnés (DA)"),
               QStringLiteral("Espèces attendues (DA)"), QStringLiteral("Compté (DA)"), QStringLiteral("Écart (DA)"),
               QStringLiteral("Remarque")});
        for (const ServiceClos &s : bilan.Services) {
            const ServiceCaisse &c = s.Chiffres;
            Ligne(texte,
                  {QString::number(c.Numero), c.OuvertUtc ? TexteInstant(*c.OuvertUtc) : QString(),
                   TexteInstant(s.ClosUtc), s.Operateur, QString::number(c.Seances), Somme(c.Centimes),
                   Somme(c.CentimesAbonnes), Somme(c.EspecesAttendues()), Somme(s.Compte), Somme(s.Ecart), s.Remarque});
        }
    }
    // Prefixes the byte order mark, then the UTF-8 text.
    return QByteArrayLiteral("\xEF\xBB\xBF") + texte.toUtf8();
}

// Valider is reached only after every byte is written; an exception while writing skips it.
void ExporterBilanPeriode(const QString &nom, const BilanPeriode &bilan)
{
    EcrivainTexte fichier(nom);
    fichier.EcrireOctets(CsvBilanPeriode(bilan));
    fichier.Valider();
}
