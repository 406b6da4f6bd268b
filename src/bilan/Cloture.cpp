/*
 * Keeps the till's shifts in the ledger database. The open shift is never stored: Chiffres
 * rebuilds its figures on each call. It takes the next number and the opening time from the last
 * closed row, then totals by profile every session carrying that number. Cloturer reads the
 * figures again inside a transaction and writes one services row and one services_profils row per
 * profile, but only if the figures still equal what the operator was shown. Closed shifts are read
 * back by date range or as the latest, and are turned into ticket lines, amount texts and the
 * period summary's list.
 */
#include "Cloture.h"

#include "BilanPeriode.h"
#include "Registre.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/Monnaie.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>

namespace {

// The largest amount a till may hold, in hundredths.
constexpr qint64 EspecesMax = Q_INT64_C(99999999999);

// Binds the values by position, in list order. A failure at prepare or at exec raises ErreurBase
// with the ledger's name and the driver's cause, so callers only ever get a query that ran.
QSqlQuery Requete(const QSqlDatabase &base, const QString &sql, const QVariantList &valeurs = {})
{
    QSqlQuery requete(base);
    requete.setForwardOnly(true);
    bool fait = requete.prepare(sql);
    if (fait) {
        for (const QVariant &valeur : valeurs)
            requete.addBindValue(valeur);
        fait = requete.exec();
    }
    if (!fait)
        throw ErreurBase(QStringLiteral("Le registre %1 ne peut être lu ni écrit : %2.")
                             .arg(NomRegistre(), CauseRegistre(requete.lastError())));
    return requete;
}

// The three standard profiles, in the order that figures and tickets list them. Each starts at
// zero sessions and zero amount, so a shift lists them even when no session used them.
QList<ProfilService> ProfilsDeBase()
{
    return {{QStringLiteral("Simple")}, {QStringLiteral("Abonné")}, {QStringLiteral("Privilégié")}};
}

// The amount of a session as the day file shows it, in hundredths.
qint64 Centimes(double montant)
{
    qint64 centimes = 0;
    // Converting through the money text gives each session the hundredths the day file shows,
    // rather than summing raw doubles.
    LireCentimes(TexteMonnaie(montant).toLatin1(), centimes);
    return centimes;
}

ServiceCaisse Chiffres(const QSqlDatabase &base)
{
    ServiceCaisse service;
    service.Profils = ProfilsDeBase();
    // Shifts are written once each in number order, so the highest numero is the last close. The
    // open shift is the next number and opened at that close. With no row, the defaults stay:
    // number 1 and no opening.
    QSqlQuery dernier = Requete(base,
                                QStringLiteral("SELECT numero, clos_utc FROM services ORDER BY numero DESC "
                                               "LIMIT 1"));
    if (dernier.next()) {
        service.Numero = dernier.value(0).toInt() + 1;
        service.OuvertUtc = dernier.value(1).toLongLong();
    }
    // Sessions written before there were shifts belong to the first.
    QSqlQuery seances = service.Numero == 1
        ? Requete(base,
                  QStringLiteral("SELECT profil, montant, code_abonne IS NOT NULL, debut_utc FROM seances "
                                 "WHERE service = 1 OR service IS NULL"))
        : Requete(base,
                  QStringLiteral("SELECT profil, montant, code_abonne IS NOT NULL, debut_utc FROM seances "
                                 "WHERE service = ?"),
                  {service.Numero});
    // Maps a profile name to its slot in Profils. A name outside the standard three gets the next
    // slot when first met, so a first "Nuit" session after the standard three takes slot 3.
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < service.Profils.size(); ++i)
        index.insert(service.Profils[i].Nom, i);
    // The earliest session start. It is used only for shift 1, which has no earlier close to open
    // from, and it stays empty while that shift has no session.
    std::optional<qint64> premier;
    while (seances.next()) {
        const QString profil = seances.value(0).toString();
        const qint64 centimes = Centimes(seances.value(1).toDouble());
        auto trouve = index.constFind(profil);
        if (trouve == index.constEnd()) {
            // Inserting the old size before appending makes the index point at the element about
            // to be added.
            trouve = index.insert(profil, service.Profils.size());
            service.Profils.append({profil});
        }
        ProfilService &p = service.Profils[*trouve];
        ++p.Seances;
        p.Centimes += centimes;
        ++service.Seances;
        service.Centimes += centimes;
        // A session with a subscriber code was debited from a prepaid balance. It counts in the
        // takings, but EspecesAttendues removes it from the cash expected.
        if (seances.value(2).toBool()) {
            ++service.SeancesAbonnes;
            service.CentimesAbonnes += centimes;
        }
        const qint64 debut = seances.value(3).toLongLong();
        if (!premier || debut < *premier)
            premier = debut;
    }
    // Shift 1 opens at its earliest session, or at nothing. Any later shift keeps the previous
    // close read above.
    if (service.Numero == 1)
        service.OuvertUtc = premier;
    return service;
}

// A QDateTime with no time spec is local, so the bounds are local midnights in seconds since the
// epoch.
std::int64_t UtcMinuit(const QDate &jour)
{
    return QDateTime(jour, QTime(0, 0)).toSecsSinceEpoch();
}

// Raises the input error that TexteEcart catches, kept apart from ledger errors.
[[noreturn]] void Refuser(const QString &message)
{
    throw ErreurConversion(message);
}

} // namespace

// Reads outside any transaction, so the figures may change before a close; Cloturer checks for
// that.
ServiceCaisse LireServiceOuvert()
{
    return Chiffres(BaseRegistre());
}

// Sorts the characters into integer and decimal digit strings instead of asking the locale, so
// "1234,50" and "1234.50" both read whatever the system settings. For example, in "1.234,50" the
// comma is the last mark, so the point is skipped as a thousands mark, giving "1234", "50" and
// 123450.
qint64 LireEspeces(const QString &texte, const QLocale &locale)
{
    QString saisie = texte.trimmed();
    if (saisie.isEmpty())
        Refuser(QStringLiteral("Tapez l'argent compté dans la caisse, en DA."));
    const QString pasUnMontant =
        QStringLiteral("« %1 » n'est pas un montant : tapez l'argent compté en DA, par exemple 1234,50 ou 1234.50.")
            .arg(saisie);
    bool negatif = false;
    // A leading minus, plain or typographic, is stripped and remembered so the digits are still
    // checked. The amount is refused as negative only once it proves to be a number.
    if (saisie.front() == u'-' || saisie.front() == QChar(0x2212)) {
        negatif = true;
        saisie.remove(0, 1);
    }
    const QString groupe = locale.groupSeparator();
    // "1.234,50" or "1,234.50": with both marks, the last is the decimal
    // one and the other splits thousands.
    const qsizetype point = saisie.lastIndexOf(u'.');
    const qsizetype virguleDerniere = saisie.lastIndexOf(u',');
    // Only when both marks appear does one of them split thousands. With a single mark it is the
    // decimal one, so "1.234" has three decimals and is refused below.
    const QChar milliers = point >= 0 && virguleDerniere >= 0 ? (point > virguleDerniere ? u',' : u'.') : QChar();
    QString entiers;
    QString decimales;
    bool virgule = false;
    for (const QChar c : std::as_const(saisie)) {
        if (c >= u'0' && c <= u'9') {
            (virgule ? decimales : entiers) += c;
        } else if (c.isSpace() && !virgule) {
            continue;
        } else if (c == milliers && !virgule) {
            continue;
        } else if (c == u'.' || c == u',') {
            // A second decimal mark, as in "1,2,3", is refused.
            if (virgule)
                Refuser(pasUnMontant);
            virgule = true;
        } else if (QString(c) == groupe && !virgule) {
            continue;
        } else {
            Refuser(pasUnMontant);
        }
    }
    // Input with no digit at all, such as a lone "-" or ",", is not an amount.
    if (entiers.isEmpty() && decimales.isEmpty())
        Refuser(pasUnMontant);
    if (negatif)
        Refuser(QStringLiteral("L'argent compté ne peut pas être négatif (« %1 »).").arg(texte.trimmed()));
    if (decimales.size() > 2)
        Refuser(QStringLiteral("« %1 » a plus de deux décimales : l'argent compté se tape au centime près.")
                    .arg(texte.trimmed()));
    // Leading zeros are removed so that the digit count measures size; "0" itself is kept.
    while (entiers.size() > 1 && entiers.front() == u'0')
        entiers.remove(0, 1);
    const QString tropGrand =
        QStringLiteral("« %1 » est trop grand pour l'argent d'une caisse (au plus 999999999,99 DA).")
            .arg(texte.trimmed());
    // Nine integer digits at most keeps toLongLong and the multiplication far from overflow.
    if (entiers.size() > 9)
        Refuser(tropGrand);
    // The decimals are padded to two: "12,5" gives 1250, and "12," gives 1200.
    const qint64 centimes = entiers.toLongLong() * 100 + (decimales + QStringLiteral("00")).left(2).toLongLong();
    if (centimes > EspecesMax)
        Refuser(tropGrand);
    return centimes;
}

// For a live display while the amount is typed: only a conversion error becomes an empty text.
QString TexteEcart(const ServiceCaisse &service, const QString &compte, const QLocale &locale)
{
    try {
        return TexteDinars(LireEspeces(compte, locale) - service.EspecesAttendues(), true);
    } catch (const ErreurConversion &) {
        return {};
    }
}

ServiceClos Cloturer(const ServiceCaisse &affiche, const QString &compte, const QString &operateur,
                     const QString &remarque, qint64 maintenantUtc, const QLocale &locale)
{
    ServiceClos clos;
    // The inputs are checked before the ledger is touched, so a bad amount or an empty name leaves
    // no transaction begun.
    clos.Compte = LireEspeces(compte, locale);
    // simplified trims the name and collapses inner runs of whitespace, so a name of spaces only
    // is refused.
    clos.Operateur = operateur.simplified();
    if (clos.Operateur.isEmpty())
        Refuser(QStringLiteral("Tapez le nom de l'opérateur qui clôture la caisse."));
    // Empty, not null: the column holds a text.
    clos.Remarque = remarque.simplified();
    if (clos.Remarque.isNull())
        clos.Remarque = QStringLiteral("");
    clos.ClosUtc = maintenantUtc;

    QSqlDatabase base = BaseRegistre();
    // The transaction begins before the figures are read again, so the check and both kinds of
    // insert form one unit.
    if (!base.transaction())
        throw ErreurBase(QStringLiteral("Le registre %1 ne peut être écrit : %2.")
                             .arg(NomRegistre(), CauseRegistre(base.lastError())));
    try {
        // Read again inside the transaction: what is written is what the
        // operator saw, or nothing.
        clos.Chiffres = Chiffres(base);
        // The defaulted == compares every field, down to each profile's counts. A session recorded
        // since the display refuses the close, and so does a shift number that moved on.
        if (!(clos.Chiffres == affiche))
            throw ErreurBase(QStringLiteral("Des séances ont été enregistrées depuis l'affichage des chiffres : ils "
                                            "sont mis à jour. Vérifiez l'écart, puis clôturez à nouveau."));
        const ServiceCaisse &c = clos.Chiffres;
        // Counted minus expected cash: counting 12000 against 12550 expected gives -550.
        clos.Ecart = clos.Compte - c.EspecesAttendues();
        // When shift 1 has no session, the opening is bound as a typed null of long long.
        Requete(base,
                QStringLiteral("INSERT INTO services (numero, ouvert_utc, clos_utc, operateur, seances, "
                               "attendu_centimes, abonnes_seances, abonnes_centimes, compte_centimes, ecart_centimes, "
                               "remarque) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {c.Numero, c.OuvertUtc ? QVariant(*c.OuvertUtc) : QVariant(QMetaType(QMetaType::LongLong)),
                 clos.ClosUtc, clos.Operateur, c.Seances, c.Centimes, c.SeancesAbonnes, c.CentimesAbonnes, clos.Compte,
                 clos.Ecart, clos.Remarque});
        // One row per profile, the zero ones included, in Profils order. LireServicesClos restores
        // that order by reading back by rowid.
        for (const ProfilService &p : c.Profils)
            Requete(base,
                    QStringLiteral("INSERT INTO services_profils (service, profil, seances, centimes) "
                                   "VALUES (?, ?, ?, ?)"),
                    {c.Numero, p.Nom, p.Seances, p.Centimes});
        // A nonzero number from Pannes::Verifier for the write step raises the same error as a
        // failing disk: ENOSPC reads as a full disk, and any other number as an input/output
        // error.
        if (const int numero = Pannes::Verifier(Pannes::Etape::Ecriture, NomRegistre()))
            throw ErreurBase(QStringLiteral("Le registre %1 ne peut être écrit : %2.")
                                 .arg(NomRegistre(),
                                      numero == ENOSPC ? QStringLiteral("le disque est plein")
                                                       : QStringLiteral("erreur d'entrée/sortie")));
        if (!base.commit())
            throw ErreurBase(QStringLiteral("Le registre %1 ne peut être écrit : %2.")
                                 .arg(NomRegistre(), CauseRegistre(base.lastError())));
    } catch (...) {
        // Every exception, the figure mismatch included, undoes the inserts before it propagates,
        // so a shift is written whole or not at all.
        base.rollback();
        throw;
    }
    return clos;
}

namespace {

// Appends `condition` (its WHERE and ORDER BY text) to the services query, then attaches profile
// rows by shift number. Both callers order by numero, so the first and last rows bound every
// number read, and the index lookup drops profile rows of any shift that was not selected.
QList<ServiceClos> LireServicesClos(const QString &condition, const QVariantList &valeurs)
{
    const QSqlDatabase base = BaseRegistre();
    QList<ServiceClos> services;
    QHash<int, qsizetype> index;
    QSqlQuery requete = Requete(base,
                                QStringLiteral("SELECT numero, ouvert_utc, clos_utc, operateur, seances, "
                                               "attendu_centimes, abonnes_seances, abonnes_centimes, compte_centimes, "
                                               "ecart_centimes, remarque FROM services ") +
                                    condition,
                                valeurs);
    while (requete.next()) {
        ServiceClos s;
        s.Chiffres.Numero = requete.value(0).toInt();
        // A null opening, for shift 1 without sessions, stays an empty optional.
        if (!requete.value(1).isNull())
            s.Chiffres.OuvertUtc = requete.value(1).toLongLong();
        s.ClosUtc = requete.value(2).toLongLong();
        s.Operateur = requete.value(3).toString();
        s.Chiffres.Seances = requete.value(4).toLongLong();
        s.Chiffres.Centimes = requete.value(5).toLongLong();
        s.Chiffres.SeancesAbonnes = requete.value(6).toLongLong();
        s.Chiffres.CentimesAbonnes = requete.value(7).toLongLong();
        s.Compte = requete.value(8).toLongLong();
        s.Ecart = requete.value(9).toLongLong();
        s.Remarque = requete.value(10).toString();
        // Maps a shift number to its position for the profile pass below.
        index.insert(s.Chiffres.Numero, services.size());
        services.append(s);
    }
    // With no shift read there are no bounds for the profile query, so it is skipped.
    if (services.isEmpty())
        return services;
    QSqlQuery profils = Requete(base,
                                QStringLiteral("SELECT service, profil, seances, centimes FROM services_profils "
                                               "WHERE service BETWEEN ? AND ? ORDER BY service, rowid"),
                                {services.front().Chiffres.Numero, services.back().Chiffres.Numero});
    while (profils.next()) {
        const auto trouve = index.constFind(profils.value(0).toInt());
        if (trouve != index.constEnd())
            services[*trouve].Chiffres.Profils.append(
                {profils.value(1).toString(), profils.value(2).toLongLong(), profils.value(3).toLongLong()});
    }
    return services;
}

} // namespace

// A half-open range from local midnight of `debut` to local midnight after `fin`: a close at 23:59
// on `fin` is included, and one at the following midnight is not.
QList<ServiceClos> ServicesClos(const QDate &debut, const QDate &fin)
{
    return LireServicesClos(QStringLiteral("WHERE clos_utc >= ? AND clos_utc < ? ORDER BY numero"),
                            {qint64(UtcMinuit(debut)), qint64(UtcMinuit(fin.addDays(1)))});
}

// Numbers grow with each close, so the highest number is the latest one.
std::optional<ServiceClos> DernierServiceClos()
{
    const QList<ServiceClos> dernier = LireServicesClos(QStringLiteral("ORDER BY numero DESC LIMIT 1"), {});
    if (dernier.isEmpty())
        return std::nullopt;
    return dernier.front();
}

// fromSecsSinceEpoch gives local time, so the text shows the machine's clock.
QString TexteInstant(qint64 utc)
{
    return QDateTime::fromSecsSinceEpoch(utc).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString TexteDinars(qint64 centimes, bool signe)
{
    // With `signe`, only a strictly positive amount gets '+'; zero gets none.
    return (signe && centimes > 0 ? QStringLiteral("+") : QString()) + TexteCentimes(centimes, SeparateurDecimal()) +
        QStringLiteral(" DA");
}

// The ticket follows the figures: headings and shift details, the session count with one indented
// line per profile, then expected takings, subscriber debits, expected and counted cash, and the
// signed difference. The remark is added only when it is not empty.
QList<LigneTicket> LignesTicketCloture(const ServiceClos &service, const QString &nomCafe)
{
    const ServiceCaisse &c = service.Chiffres;
    QList<LigneTicket> lignes{
        {nomCafe, {}, true, true},
        {QStringLiteral("Clôture de caisse"), {}, true, true},
        {QStringLiteral("Service n° %1").arg(c.Numero), {}, false, true},
        {QStringLiteral("Ouvert le"), c.OuvertUtc ? TexteInstant(*c.OuvertUtc) : QStringLiteral("—")},
        {QStringLiteral("Clos le"), TexteInstant(service.ClosUtc)},
        {QStringLiteral("Opérateur"), service.Operateur},
        {QStringLiteral("Séances"), QString::number(c.Seances)},
    };
    for (const ProfilService &p : c.Profils)
        lignes.append({QStringLiteral("  %1 (%2)").arg(p.Nom).arg(p.Seances), TexteDinars(p.Centimes)});
    lignes.append({QStringLiteral("Recette attendue"), TexteDinars(c.Centimes), true});
    lignes.append({QStringLiteral("Débité aux abonnés (%1)").arg(c.SeancesAbonnes), TexteDinars(c.CentimesAbonnes)});
    lignes.append({QStringLiteral("Espèces attendues"), TexteDinars(c.EspecesAttendues())});
    lignes.append({QStringLiteral("Espèces comptées"), TexteDinars(service.Compte)});
    lignes.append({QStringLiteral("Écart"), TexteDinars(service.Ecart, true), true});
    if (!service.Remarque.isEmpty())
        lignes.append({QStringLiteral("Remarque : %1").arg(service.Remarque), {}});
    return lignes;
}

// Fills the shifts for the period summary. With the ledger not active, both the list and the
// notice stay empty. A read error leaves the list empty with a notice rather than failing the
// summary.
void LireServicesPeriode(BilanPeriode &bilan)
{
    // Clearing first keeps a rerun over another range from showing the earlier shifts or notice.
    bilan.Services.clear();
    bilan.AvisServices.clear();
    if (!RegistreActif())
        return;
    try {
        bilan.Services = ServicesClos(bilan.Debut, bilan.Fin);
    } catch (const Erreur &erreur) {
        bilan.AvisServices = QStringLiteral("Clôtures de caisse non lues : %1").arg(erreur.message());
    }
}
