#include "FichierJour.h"

#include "runtime/Conversion.h"
#include "runtime/Erreur.h"
#include "runtime/FichierTexte.h"
#include "state/EtatJournee.h"
#include "state/ModeleGrille.h"
#include "state/Monnaie.h"
#include "state/Temps.h"

#include <QList>
#include <QStringView>

std::array<QString, ColonnesBilan> CellulesBilan(int p, const SessionPoste &session)
{
    return {
        QString(9, u' ') + QString::number(p), QString(2, u' ') + session.TexteDebut,
        QString(2, u' ') + session.TexteFin,   QString(15, u' ') + QString::number(MinutesDuree(session.DureeSec)),
        QString(6, u' ') + session.Profil,     QString(10, u' ') + TexteMonnaie(session.Somme),
    };
}

QString NomFichierJour(const QDate &date, int copie)
{
    QString nom = QStringLiteral("Bil-%1-%2-%3").arg(date.day()).arg(date.month()).arg(date.year());
    if (copie > 0)
        nom += u'-' + QString::number(copie);
    return nom + QStringLiteral(".txt");
}

bool LireNomFichierJour(const QString &nom, QDate &date, int &copie)
{
    if (!nom.startsWith(QLatin1String("Bil-")) || !nom.endsWith(QLatin1String(".txt")))
        return false;
    const QList<QStringView> parties = QStringView(nom).sliced(4, nom.size() - 8).split(u'-');
    if (parties.size() != 3 && parties.size() != 4)
        return false;
    int nombres[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parties.size(); ++i) {
        const QStringView p = parties[i];
        // Written without leading zeros: "05" names no day file.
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

QString MettreDeCote(const QString &nom)
{
    // A dangling link holds no earlier day: nothing to keep.
    if (!CibleExiste(nom))
        return {};
    // The same refusal as rewriting it in place would meet.
    VerifierReecriture(nom);

    return PremierNomLibre(nom, [&nom](const QString &nouveau) { return GarderSousAutreNom(nom, nouveau); });
}

void EcrivainJour::Reprendre(const QString &nom)
{
    m_misDeCote.insert(nom);
}

void EcrivainJour::Ecrire(const QString &nom, const ModeleGrille &grille, const Totaux &totaux)
{
    // Once set aside, the earlier run's day stays safe under its new name:
    // a save that fails afterwards does not set it aside again. Where it
    // cannot be set aside (a folder that takes no new name) the save stops
    // here, before the write in place below could replace it.
    if (!m_misDeCote.contains(nom)) {
        MettreDeCote(nom);
        m_misDeCote.insert(nom);
    }

    const int lignes = grille.NbLignes();
    const int colonnes = grille.NbColonnes();
    EcrivainTexte fichier(nom, EcrivainTexte::DossierFerme::EcrireSurPlace);
    fichier.EcrireLigne(QString::number(lignes));
    fichier.EcrireLigne(QString::number(colonnes));
    fichier.EcrireLigne(QString::number(totaux.connexion));
    fichier.EcrireLigne(QString::number(totaux.deconnexion));
    fichier.EcrireLigne(TexteReel(totaux.recette));
    // Rows 1 onwards, one cell a line.
    const QList<QString> &cellules = grille.Cellules();
    for (qsizetype i = colonnes; i < qsizetype(lignes) * colonnes; ++i)
        fichier.EcrireLigne(cellules[i]);
    fichier.Valider();
}
