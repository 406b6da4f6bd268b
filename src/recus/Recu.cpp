/*
 * Builds the text lines of a receipt and the names used for it. LignesRecu lays out the header,
 * the session's details, the amount and the subscriber's balance for a given column count. Ajouter
 * keeps a label and its value on one line or splits them, and AjouterCentre word-wraps centred
 * text. ColonnesTicket gives the characters per roll width, RecuDeSeance numbers a new receipt
 * from its session, and DuplicataRecu rebuilds one by number and marks it as a duplicate.
 */
#include "Recu.h"

#include "state/Monnaie.h"
#include "state/Temps.h"

#include <QDateTime>

#include <algorithm>

namespace {

QString Montant(double somme)
{
    return TexteMonnaie(somme) + QStringLiteral(" DA");
}

// A label and its value on one line when both fit, else the value alone
// flush right on the next line, cut to the width.
void Ajouter(QList<LigneTicket> &lignes, int colonnes, const QString &gauche, const QString &droite, bool gras = false)
{
    // Label, one space and value must fit: "Date" + 1 + "dd/MM/yyyy" is 15 columns, which fits in
    // 32. Otherwise the label and value each get a line, both cut to the width.
    if (gauche.size() + 1 + droite.size() <= colonnes) {
        lignes << LigneTicket{gauche, droite, gras, false};
        return;
    }
    lignes << LigneTicket{gauche.left(colonnes), QString(), gras, false};
    lignes << LigneTicket{QString(), droite.left(colonnes), gras, false};
}

// A centred text cut into lines of the width at its spaces (a word longer
// than the width is cut too).
void AjouterCentre(QList<LigneTicket> &lignes, int colonnes, const QString &texte, bool gras)
{
    QString ligne;
    for (QString mot : texte.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        while (!mot.isEmpty()) {
            // The first word of a line may use the whole width; later words lose the current
            // length and one space, so at width 32 a 20-character line leaves 11.
            const qsizetype place = ligne.isEmpty() ? colonnes : colonnes - ligne.size() - 1;
            if (mot.size() <= place) {
                ligne += (ligne.isEmpty() ? QString() : QStringLiteral(" ")) + mot;
                mot.clear();
            } else if (ligne.isEmpty()) {
                // A word wider than an empty line is cut into pieces of the full width, each on
                // its own line.
                lignes << LigneTicket{mot.left(colonnes), QString(), gras, true};
                mot.remove(0, colonnes);
            } else {
                // When the word does not fit on the current line, that line is flushed and the
                // loop retries the word on an empty line.
                lignes << LigneTicket{ligne, QString(), gras, true};
                ligne.clear();
            }
        }
    }
    if (!ligne.isEmpty())
        lignes << LigneTicket{ligne, QString(), gras, true};
}

QString Heure(std::int64_t utc, const QDate &jourDuRecu)
{
    // fromSecsSinceEpoch gives local time, so the times shown follow the machine's time zone.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc);
    const QString heure = local.toString(QStringLiteral("HH:mm:ss"));
    // A session begun the day before shows that day with its start.
    return local.date() == jourDuRecu ? heure : local.toString(QStringLiteral("dd/MM ")) + heure;
}

} // namespace

int ColonnesTicket(int largeurMm)
{
    if (largeurMm == 58)
        return 32;
    if (largeurMm == 80)
        return 48;
    // Other widths keep 48 columns per 80 mm, with a floor of 16; 70 mm gives 42 and 20 mm gives
    // 16.
    return std::max(16, largeurMm * 48 / 80);
}

QList<LigneTicket> LignesRecu(const DonneesRecu &recu, const QString &nomCafe, int colonnes)
{
    const SeanceRegistre &s = recu.Seance;
    // The receipt's day is the local date of the session's end; a start on another day is shown
    // with its date.
    const QDate jour = QDateTime::fromSecsSinceEpoch(s.FinUtc).date();
    const LigneTicket trait{QString(colonnes, QLatin1Char('-')), QString(), false, false};

    QList<LigneTicket> lignes;
    AjouterCentre(lignes, colonnes, nomCafe, true);
    AjouterCentre(lignes, colonnes,
                  recu.Numero ? QStringLiteral("Reçu n° %1").arg(*recu.Numero) : QStringLiteral("Reçu provisoire"),
                  true);
    if (recu.Duplicata)
        AjouterCentre(lignes, colonnes, QStringLiteral("DUPLICATA"), true);
    lignes << trait;
    Ajouter(lignes, colonnes, QStringLiteral("Date"), jour.toString(QStringLiteral("dd/MM/yyyy")));
    Ajouter(lignes, colonnes, QStringLiteral("Poste"), QString::number(s.Poste));
    Ajouter(lignes, colonnes, QStringLiteral("Début"), Heure(s.DebutUtc, jour));
    Ajouter(lignes, colonnes, QStringLiteral("Fin"), Heure(s.FinUtc, jour));
    Ajouter(lignes, colonnes, QStringLiteral("Durée"), QStringLiteral("%1 mn").arg(s.Minutes));
    // The deducted outage appears only when it is recorded and greater than zero.
    if (s.CoupureDeduite && *s.CoupureDeduite > 0)
        Ajouter(lignes, colonnes, QStringLiteral("Coupure déduite"), TexteMinutes(*s.CoupureDeduite));
    Ajouter(lignes, colonnes, QStringLiteral("Profil"), s.Profil);
    lignes << trait;
    Ajouter(lignes, colonnes, QStringLiteral("Montant"), Montant(s.Somme), true);
    // The balance is printed only together with a subscriber code.
    if (recu.CodeAbonne) {
        Ajouter(lignes, colonnes, QStringLiteral("Abonné"), *recu.CodeAbonne);
        if (recu.SoldeAbonne)
            Ajouter(lignes, colonnes, QStringLiteral("Solde restant"), Montant(*recu.SoldeAbonne));
    }
    lignes << trait;
    AjouterCentre(lignes, colonnes, QStringLiteral("Merci de votre visite"), false);
    return lignes;
}

QString DesignationRecu(const DonneesRecu &recu)
{
    if (!recu.Numero)
        return QStringLiteral("le reçu provisoire");
    return (recu.Duplicata ? QStringLiteral("le duplicata du reçu n° %1") : QStringLiteral("le reçu n° %1"))
        .arg(*recu.Numero);
}

QString NomFichierRecu(const DonneesRecu &recu)
{
    if (!recu.Numero)
        return QStringLiteral("Reçu-provisoire");
    return (recu.Duplicata ? QStringLiteral("Reçu-%1-duplicata") : QStringLiteral("Reçu-%1")).arg(*recu.Numero);
}

DonneesRecu RecuDeSeance(const SeanceRegistre &seance)
{
    DonneesRecu recu;
    recu.Seance = seance;
    // A new receipt's number comes from its post and its start time.
    recu.Numero = NumeroRecu(seance.Poste, seance.DebutUtc);
    return recu;
}

std::optional<DonneesRecu> DuplicataRecu(std::int64_t numero)
{
    const std::optional<SeanceRegistre> seance = SeanceDuRecu(numero);
    // A number that matches no session gives no receipt, and the caller reports it.
    if (!seance)
        return std::nullopt;
    DonneesRecu recu;
    recu.Numero = numero;
    recu.Duplicata = true;
    recu.Seance = *seance;
    return recu;
}
