// The receipt's lines, against the logic library alone: what each roll
// width shows, that every line fits it, and the amount in the operator's
// decimal separator.

#include "recus/Recu.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

namespace {

// Seconds since the epoch for the local time h:m on the given day of March 2004. The default day 5
// prints as 05/03/2004.
std::int64_t A(int h, int m, int jour = 5)
{
    return QDateTime(QDate(2004, 3, jour), QTime(h, m)).toSecsSinceEpoch();
}

// A sample session on post 7. From 9:00 to 9:45 is 45 mn, and 300 s of outage (5 mn) are deducted,
// which gives the 40 minutes shown. The amount of 80.5 is displayed as given, as 80.50 DA.
DonneesRecu Exemple()
{
    DonneesRecu recu;
    recu.Numero = 12;
    recu.Seance.Poste = 7;
    recu.Seance.DebutUtc = A(9, 0);
    recu.Seance.FinUtc = A(9, 45);
    recu.Seance.Minutes = 40;
    recu.Seance.CoupureDeduite = 300;
    recu.Seance.Profil = QStringLiteral("Privilégié");
    recu.Seance.PrixHeure = 120;
    recu.Seance.Somme = 80.5;
    return recu;
}

// Renders each line at the given width. A right-hand text is padded to end at the last column, and
// a centred text gets (colonnes - length) / 2 leading spaces. For example, "Merci de votre visite"
// (21 characters) gets 5 spaces on 32 columns and 13 on 48. The prefix "*" marks bold and "|"
// plain.
QStringList Textes(const QList<LigneTicket> &lignes, int colonnes)
{
    QStringList textes;
    for (const LigneTicket &l : lignes) {
        QString texte = l.Gauche;
        if (!l.Droite.isEmpty())
            texte += QString(colonnes - l.Gauche.size() - l.Droite.size(), QLatin1Char(' ')) + l.Droite;
        else if (l.Centre)
            texte = QString((colonnes - l.Gauche.size()) / 2, QLatin1Char(' ')) + l.Gauche;
        textes << (l.Gras ? QStringLiteral("*") : QStringLiteral("|")) + texte;
    }
    return textes;
}

} // namespace

class TestRecus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Variantes changes the default locale, so every test ends back on C, where the separator is
    // '.'.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A 58-mm roll holds 32 columns and an 80-mm roll holds 48.
    void colonnes_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<int>("colonnes");
        QTest::newRow("58 mm") << 58 << 32;
        QTest::newRow("80 mm") << 80 << 48;
    }
    void colonnes()
    {
        QFETCH(int, largeur);
        QFETCH(int, colonnes);
        QCOMPARE(ColonnesTicket(largeur), colonnes);
    }

    // The whole receipt on each roll, as it reads: "*" a bold line, "|" a
    // plain one.
    void miseEnPage_data()
    {
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("58 mm") << 32
                               << QStringList{
                                      "*       Cybercafé du Port",         "*           Reçu n° 12",
                                      "|--------------------------------", "|Date                  05/03/2004",
                                      "|Poste                          7", "|Début                   09:00:00",
                                      "|Fin                     09:45:00", "|Durée                      40 mn",
                                      "|Coupure déduite             5 mn", "|Profil                Privilégié",
                                      "|--------------------------------", "*Montant                 80.50 DA",
                                      "|--------------------------------", "|     Merci de votre visite",
                                  };
        QTest::newRow("80 mm") << 48
                               << QStringList{
                                      "*               Cybercafé du Port",
                                      "*                   Reçu n° 12",
                                      "|------------------------------------------------",
                                      "|Date                                  05/03/2004",
                                      "|Poste                                          7",
                                      "|Début                                   09:00:00",
                                      "|Fin                                     09:45:00",
                                      "|Durée                                      40 mn",
                                      "|Coupure déduite                             5 mn",
                                      "|Profil                                Privilégié",
                                      "|------------------------------------------------",
                                      "*Montant                                 80.50 DA",
                                      "|------------------------------------------------",
                                      "|             Merci de votre visite",
                                  };
    }
    void miseEnPage()
    {
        QFETCH(int, colonnes);
        QFETCH(QStringList, attendu);
        QCOMPARE(Textes(LignesRecu(Exemple(), QStringLiteral("Cybercafé du Port"), colonnes), colonnes), attendu);
    }

    // What changes with the session and the locale; every line still fits
    // the roll, a space at least between its two texts.
    void variantes_data()
    {
        QTest::addColumn<int>("colonnes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QStringList>("contient");
        QTest::addColumn<QStringList>("absent");

        // In fr_FR the subscriber's negative balance uses a comma: -12,25 DA.
        const QStringList abonne{"|Abonné                       A17", "|Solde restant          -12,25 DA"};
        QTest::newRow("58, français, abonné débité")
            << 32 << "fr_FR"
            << "abonne" << (QStringList{"*Montant                 80,50 DA"} + abonne) << QStringList{};
        QTest::newRow("80, allemand") << 48 << "de_DE"
                                      << "" << QStringList{"*Montant                                 80,50 DA"}
                                      << QStringList{};
        QTest::newRow("58, anglais") << 32 << "en_US"
                                     << "" << QStringList{"*Montant                 80.50 DA"} << QStringList{};
        // With no number the title reads "Reçu provisoire", Duplicata adds its own bold line, and
        // a zero deduction drops the outage line.
        QTest::newRow("sans coupure ni numéro, duplicata")
            << 32 << "C"
            << "provisoire" << QStringList{"*        Reçu provisoire", "*           DUPLICATA"}
            << QStringList{"|Coupure déduite             5 mn"};
        // A session started the day before shows the day and month with its start time, while the
        // end keeps only the time.
        QTest::newRow("commencée la veille")
            << 32 << "C"
            << "veille" << QStringList{"|Début             04/03 23:50:00", "|Fin                     09:45:00"}
            << QStringList{};
        // Worked example on 32 columns: the name wraps at spaces into lines of 30, 31 and 4
        // characters, which get 1, 0 and 14 leading spaces.
        QTest::newRow("nom long, coupé aux espaces")
            << 32 << "C"
            << "nom"
            << QStringList{"* Le Grand Cybercafé de la Place", "*du Marché et des Environs de la",
                           "*              Gare"}
            << QStringList{};
        // The label stands alone, and the value follows on its own line, cut to 32 characters.
        QTest::newRow("profil trop long pour sa ligne")
            << 32 << "C"
            << "profil" << QStringList{"|Profil", "|Profil des soirées de fin de sem"} << QStringList{};
    }
    void variantes()
    {
        QFETCH(int, colonnes);
        QFETCH(QString, locale);
        QFETCH(QString, cas);
        QFETCH(QStringList, contient);
        QFETCH(QStringList, absent);

        QLocale::setDefault(QLocale(locale));
        DonneesRecu recu = Exemple();
        QString nom = QStringLiteral("Cybercafé du Port");
        if (cas == QLatin1String("abonne")) {
            recu.CodeAbonne = QStringLiteral("A17");
            recu.SoldeAbonne = -12.25;
        } else if (cas == QLatin1String("provisoire")) {
            recu.Numero.reset();
            recu.Duplicata = true;
            recu.Seance.CoupureDeduite = 0;
        } else if (cas == QLatin1String("veille")) {
            recu.Seance.DebutUtc = A(23, 50, 4);
        } else if (cas == QLatin1String("nom")) {
            nom = QStringLiteral("Le Grand Cybercafé de la Place du Marché et des Environs de la Gare");
        } else if (cas == QLatin1String("profil")) {
            recu.Seance.Profil = QStringLiteral("Profil des soirées de fin de semaine");
        }
        const QList<LigneTicket> lignes = LignesRecu(recu, nom, colonnes);
        const QStringList textes = Textes(lignes, colonnes);
        for (const QString &ligne : contient)
            QVERIFY2(textes.contains(ligne), qPrintable(ligne + QStringLiteral("\n") + textes.join(u'\n')));
        for (const QString &ligne : absent)
            QVERIFY2(!textes.contains(ligne), qPrintable(ligne));
        // Every line must fit the roll: both texts, plus one separating space when both are
        // present, within colonnes.
        for (const LigneTicket &l : lignes)
            QVERIFY2(l.Gauche.size() + l.Droite.size() + (l.Gauche.isEmpty() || l.Droite.isEmpty() ? 0 : 1) <= colonnes,
                     qPrintable(l.Gauche + QStringLiteral(" / ") + l.Droite));
        // The subscriber line appears exactly when a subscriber code is set.
        const bool debite = textes.contains(QStringLiteral("|Abonné                       A17"));
        QCOMPARE(debite, recu.CodeAbonne.has_value());
    }

    // How the operator is told about it, and its file's name.
    void designation_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("duplicata");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("fichier");
        QTest::newRow("reçu") << 12 << false << "le reçu n° 12"
                              << "Reçu-12";
        QTest::newRow("duplicata") << 12 << true << "le duplicata du reçu n° 12"
                                   << "Reçu-12-duplicata";
        QTest::newRow("provisoire") << 0 << false << "le reçu provisoire"
                                    << "Reçu-provisoire";
    }
    void designation()
    {
        QFETCH(int, numero);
        QFETCH(bool, duplicata);
        QFETCH(QString, designation);
        QFETCH(QString, fichier);
        DonneesRecu recu = Exemple();
        recu.Duplicata = duplicata;
        // Zero clears the number, which turns the receipt into a provisional one.
        if (numero == 0)
            recu.Numero.reset();
        else
            recu.Numero = numero;
        QCOMPARE(DesignationRecu(recu), designation);
        QCOMPARE(NomFichierRecu(recu), fichier);
    }
};

QTEST_GUILESS_MAIN(TestRecus)
#include "TestRecus.moc"
