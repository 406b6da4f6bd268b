/*
 * Gathers the small builders the windows use for labels, push buttons, frames and table cells,
 * with helpers for colour and emphasis. The OK and Annuler buttons get a QIcon whose engine,
 * IconeDifferee, asks the style for the picture only when the icon is painted or measured.
 * IconeStyle then caches that picture as a dynamic property of the application object, one per
 * kind of picture, so all the buttons share it. Labels fit their text when created, and again
 * through Afficher and Accentuer.
 */
#include "Controles.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidgetItem>
#include <QVariant>

namespace {

// The style decodes its pictures anew at every call; the OK and Cancel
// buttons of all the windows share one icon each, kept by the application.
QIcon IconeStyle(QStyle::StandardPixmap genre)
{
    QObject *application = QCoreApplication::instance();
    // One key per kind of standard picture, built from the enum value.
    const QByteArray cle = "tavelis.icone." + QByteArray::number(int(genre));
    // With no application object nothing is cached, and the style is asked again at every call.
    QVariant icone = application ? application->property(cle.constData()) : QVariant();
    if (!icone.isValid()) {
        icone = QVariant::fromValue(QApplication::style()->standardIcon(genre));
        if (application)
            application->setProperty(cle.constData(), icone);
    }
    // After the first call the stored icon is returned; the style is not asked again.
    return icone.value<QIcon>();
}

// The style's picture, decoded the first time a button shows it: its several
// PNG sizes would otherwise be read at start-up for windows not yet opened.
class IconeDifferee : public QIconEngine
{
public:
    explicit IconeDifferee(QStyle::StandardPixmap genre)
        : m_genre(genre)
    {}

    // Every override forwards to the shared icon, so nothing is decoded until a button is painted
    // or sized.
    void paint(QPainter *peintre, const QRect &place, QIcon::Mode mode, QIcon::State etat) override
    {
        IconeStyle(m_genre).paint(peintre, place, Qt::AlignCenter, mode, etat);
    }

    QPixmap pixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return IconeStyle(m_genre).pixmap(taille, mode, etat);
    }

    QPixmap scaledPixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat, qreal echelle) override
    {
        // The device scale is passed on, so a high-resolution screen gets a picture of the
        // matching size.
        return IconeStyle(m_genre).pixmap(taille, echelle, mode, etat);
    }

    QSize actualSize(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return IconeStyle(m_genre).actualSize(taille, mode, etat);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State etat) override
    {
        return IconeStyle(m_genre).availableSizes(mode, etat);
    }

    // The engine holds only the kind of picture, so a copy stays lazy in the same way.
    QIconEngine *clone() const override { return new IconeDifferee(m_genre); }

private:
    QStyle::StandardPixmap m_genre;
};

QIcon IconeStandard(QStyle::StandardPixmap genre)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new IconeDifferee(genre));
}

} // namespace

void Colorer(QWidget *controle, const QColor &couleur, QPalette::ColorRole role)
{
    // Only the given role changes; the default role, WindowText, is the text colour of a label.
    // The widget's other colours stay as they were.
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
    // qobject_cast gives null for anything but a label, so buttons keep their geometry while a
    // label is refitted to its new font.
    if (auto *etiquette = qobject_cast<QLabel *>(controle))
        etiquette->adjustSize();
}

QLabel *CreerEtiquette(QWidget *parent, const QString &nom, const QString &texte, int x, int y)
{
    auto *etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(nom);
    // The position is fixed here, and the size comes from the text and font of this moment. A
    // later change needs Afficher or Accentuer to refit the label.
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
    // With autoDefault, Enter presses the button while it has the focus.
    bouton->setAutoDefault(true);
    return bouton;
}

QPushButton *CreerBoutonOk(QWidget *parent, const QString &nom, const QRect &place)
{
    QPushButton *bouton = CreerBouton(parent, nom, QStringLiteral("OK"), place);
    bouton->setIcon(IconeStandard(QStyle::SP_DialogOkButton));
    return bouton;
}

QPushButton *CreerBoutonAnnuler(QWidget *parent, const QString &nom, const QRect &place)
{
    QPushButton *bouton = CreerBouton(parent, nom, QStringLiteral("Annuler"), place);
    bouton->setIcon(IconeStandard(QStyle::SP_DialogCancelButton));
    return bouton;
}

QGroupBox *CreerCadre(QWidget *parent, const QString &nom, const QString &titre, const QRect &place)
{
    auto *cadre = new QGroupBox(titre, parent);
    cadre->setObjectName(nom);
    cadre->setGeometry(place);
    // The line runs through the middle of the caption instead of below it.
    cadre->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                       " left: 8px; padding: 0 2px; }"));
    return cadre;
}

QTableWidgetItem *CaseTableau(const QString &texte, bool nombre, bool gras)
{
    // The item is returned with no owner; a table takes ownership once the item is placed in it.
    auto *item = new QTableWidgetItem(texte);
    item->setTextAlignment(Qt::Alignment(nombre ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (gras) {
        QFont police = item->font();
        police.setBold(true);
        item->setFont(police);
    }
    return item;
}
