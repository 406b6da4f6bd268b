#include "Controles.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

void Colorer(QWidget *controle, const QColor &couleur, QPalette::ColorRole role)
{
    QPalette palette = controle->palette();
    palette.setColor(role, couleur);
    controle->setPalette(palette);
}

void Accentuer(QWidget *controle, bool gras, bool italique)
{
    QFont police = controle->font();
    police.setBold(gras);
    police.setItalic(italique);
    controle->setFont(police);
    if (auto *etiquette = qobject_cast<QLabel *>(controle))
        etiquette->adjustSize();
}

QLabel *CreerEtiquette(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    auto *etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(nom);
    etiquette->move(x, y);
    etiquette->adjustSize();
    return etiquette;
}

void Afficher(QLabel *etiquette, const QString &texte)
{
    etiquette->setText(texte);
    etiquette->adjustSize();
}

QPushButton *CreerBouton(QWidget *parent, const QString &nom, const QString &texte, const QRect &place)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(nom);
    bouton->setGeometry(place);
    bouton->setAutoDefault(true);
    return bouton;
}

QPushButton *CreerBoutonOk(QWidget *parent, const QString &nom, const QRect &place)
{
    QPushButton *bouton = CreerBouton(parent, nom, QStringLiteral("OK"), place);
    bouton->setIcon(bouton->style()->standardIcon(QStyle::SP_DialogOkButton));
    return bouton;
}

QPushButton *CreerBoutonAnnuler(QWidget *parent, const QString &nom, const QRect &place)
{
    QPushButton *bouton = CreerBouton(parent, nom, QStringLiteral("Annuler"), place);
    bouton->setIcon(bouton->style()->standardIcon(QStyle::SP_DialogCancelButton));
    return bouton;
}
