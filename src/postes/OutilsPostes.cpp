#include "OutilsPostes.h"

#include <QLabel>

QLabel *CreerEtiquette(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    auto *etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(nom);
    etiquette->move(x, y);
    etiquette->adjustSize();
    return etiquette;
}

void Colorer(QLabel *etiquette, const QColor &couleur)
{
    QPalette palette = etiquette->palette();
    palette.setColor(QPalette::WindowText, couleur);
    etiquette->setPalette(palette);
}

void MettreEnGras(QLabel *etiquette)
{
    QFont police = etiquette->font();
    police.setBold(true);
    etiquette->setFont(police);
    etiquette->adjustSize();
}

void Afficher(QLabel *etiquette, const QString &texte)
{
    etiquette->setText(texte);
    etiquette->adjustSize();
}

std::int32_t EcartSecondes(std::int32_t debut, std::int32_t fin)
{
    constexpr std::int32_t SecondesParJour = 24 * 3600;
    return fin >= debut ? fin - debut : fin - debut + SecondesParJour;
}
