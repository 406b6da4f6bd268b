/*
 * Routes every modal message box through one replaceable IBoites object. The default, BoitesQt,
 * builds a QMessageBox whose icon and buttons follow the GenreBoite, runs it modally and reports
 * whether the accept button was clicked. DefinirBoites swaps in another implementation, and null
 * puts back the Qt one. The free functions only choose the kind and caption. The error reports use
 * the program file's name as their title and add a full stop through AvecPointFinal.
 */
#include "Boites.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

class BoitesQt : public IBoites
{
public:
    bool Montrer(GenreBoite genre, QWidget *parent, const QString &titre, const QString &texte) override
    {
        QMessageBox boite(parent);
        boite.setWindowTitle(titre);
        boite.setText(texte);
        switch (genre) {
        case GenreBoite::Avertissement:
            boite.setIcon(QMessageBox::Warning);
            break;
        case GenreBoite::Simple:
            boite.setIcon(QMessageBox::NoIcon);
            break;
        case GenreBoite::Erreur:
        case GenreBoite::DerniereChance:
            boite.setIcon(QMessageBox::Critical);
            break;
        case GenreBoite::Confirmation:
        case GenreBoite::Appariement:
        case GenreBoite::OuiNon:
            boite.setIcon(QMessageBox::Question);
            break;
        case GenreBoite::Information:
            boite.setIcon(QMessageBox::Information);
            break;
        }
        const bool appariement = genre == GenreBoite::Appariement;
        const bool ouiNon = genre == GenreBoite::OuiNon;
        // The accept button reads "Relier" for a pairing, "Oui" for a yes/no question and "OK" for
        // every other kind.
        QPushButton *ok = boite.addButton(appariement  ? QStringLiteral("Relier")
                                              : ouiNon ? QStringLiteral("Oui")
                                                       : QStringLiteral("OK"),
                                          QMessageBox::AcceptRole);
        // Two-button kinds make their reject button the Escape button. The others make OK the
        // Escape button, so Escape or closing the box still presses OK.
        if (appariement) {
            boite.setEscapeButton(boite.addButton(QStringLiteral("Refuser"), QMessageBox::RejectRole));
        } else if (ouiNon) {
            boite.setEscapeButton(boite.addButton(QStringLiteral("Non"), QMessageBox::RejectRole));
        } else if (genre == GenreBoite::Confirmation) {
            QPushButton *annuler = boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
            boite.setEscapeButton(annuler);
        } else {
            boite.setEscapeButton(ok);
        }
        boite.setDefaultButton(ok);
        boite.exec();
        // True only when the accept button was the one clicked. For one-button kinds Escape
        // presses it too, so they give true.
        return boite.clickedButton() == ok;
    }
};

BoitesQt boitesQt;
// Never null: DefinirBoites replaces a null argument with the Qt implementation.
IBoites *boitesCourantes = &boitesQt;

} // namespace

IBoites &Boites()
{
    return *boitesCourantes;
}

void DefinirBoites(IBoites *boites)
{
    boitesCourantes = boites ? boites : &boitesQt;
}

void Avertissement(QWidget *parent, const QString &texte)
{
    Boites().Montrer(GenreBoite::Avertissement, parent, QStringLiteral("Avertissement"), texte);
}

void BoiteSimple(QWidget *parent, const QString &titre, const QString &texte)
{
    Boites().Montrer(GenreBoite::Simple, parent, titre, texte);
}

bool DemanderAppariement(const QString &texte)
{
    return Boites().Montrer(GenreBoite::Appariement, nullptr, TitreApplication(), texte);
}

bool Confirmer(QWidget *parent, const QString &titre, const QString &texte)
{
    return Boites().Montrer(GenreBoite::Confirmation, parent, titre, texte);
}

bool DemanderOuiNon(QWidget *parent, const QString &titre, const QString &texte)
{
    return Boites().Montrer(GenreBoite::OuiNon, parent, titre, texte);
}

void Information(QWidget *parent, const QString &titre, const QString &texte)
{
    Boites().Montrer(GenreBoite::Information, parent, titre, texte);
}

void RapportErreur(const QString &message)
{
    Boites().Montrer(GenreBoite::Erreur, nullptr, TitreApplication(), AvecPointFinal(message));
}

void RapportDerniereChance(const QString &message)
{
    Boites().Montrer(GenreBoite::DerniereChance, nullptr, QStringLiteral("Erreur d'application"),
                     AvecPointFinal(message));
}

QString TitreDepuisNomFichier(const QString &nomFichier)
{
    // Keeps the text before the first dot, lowers it and capitalises the first letter:
    // "TAVELIS.EXE" gives "Tavelis". A name that starts with "." gives an empty title, which is
    // returned as is.
    QString titre = nomFichier.section(QLatin1Char('.'), 0, 0).toLower();
    if (!titre.isEmpty())
        titre[0] = titre[0].toUpper();
    return titre;
}

QString TitreApplication()
{
    return TitreDepuisNomFichier(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

QString AvecPointFinal(const QString &message)
{
    // Compares code units with '.': "Erreur" and "code 42" gain a full stop, since letters and
    // digits sort after it. A message ending in ".", "!", ")" or a space is left as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}
