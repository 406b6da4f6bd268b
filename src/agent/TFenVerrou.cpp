/*
 * Builds the lock window: frameless, dark blue and above the others, with the post number, the
 * instruction and an optional link line in white. Couvrir sizes it to the whole virtual desktop
 * and is rerun when screens are added, removed or moved. Showing the window raises it and grabs
 * the keyboard and mouse, and hiding it releases them. Closing it is refused, so only AgentPoste
 * hides it.
 */
#include "TFenVerrou.h"

#include "reseau/AffichagePoste.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *Etiquette(QWidget *parent, const char *nom, const QString &texte, int taille, bool gras)
{
    auto *etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(QLatin1String(nom));
    etiquette->setAlignment(Qt::AlignCenter);
    etiquette->setWordWrap(true);
    QFont police = etiquette->font();
    police.setPointSize(taille);
    police.setBold(gras);
    etiquette->setFont(police);
    QPalette palette = etiquette->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    etiquette->setPalette(palette);
    return etiquette;
}

} // namespace

TFenVerrou::TFenVerrou(int poste, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FenVerrou"));
    setWindowTitle(TitreVerrou(poste));
    // Without autoFillBackground the Window colour set below would not be painted.
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, QColor(0, 0, 64));
    setPalette(fond);

    EtiqPoste = Etiquette(this, "EtiqPoste", QStringLiteral("Poste %1").arg(poste), 72, true);
    EtiqConsigne = Etiquette(this, "EtiqConsigne", QStringLiteral("Adressez-vous au comptoir."), 40, false);
    EtiqLien = Etiquette(this, "EtiqLien", QString(), 20, false);
    EtiqLien->hide();

    auto *colonne = new QVBoxLayout(this);
    // Stretches 2, 1 and 1 place the post number and the instruction above the middle, with the
    // link line lower down.
    colonne->addStretch(2);
    colonne->addWidget(EtiqPoste);
    colonne->addSpacing(24);
    colonne->addWidget(EtiqConsigne);
    colonne->addStretch(1);
    colonne->addWidget(EtiqLien);
    colonne->addStretch(1);

    Couvrir();
    // A screen plugged in or out: the lock follows the desktop.
    const auto suivre = [this] {
        Couvrir();
        // UniqueConnection lets suivre run again on each added screen without connecting screens
        // already followed a second time.
        for (QScreen *ecran : QGuiApplication::screens())
            connect(ecran, &QScreen::virtualGeometryChanged, this, &TFenVerrou::Couvrir, Qt::UniqueConnection);
    };
    suivre();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, suivre);
    // A removed screen needs only a new size, since its own connection goes with it.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { Couvrir(); });
}

void TFenVerrou::AfficherLien(const QString &texte)
{
    EtiqLien->setText(texte);
    EtiqLien->setVisible(!texte.isEmpty());
}

void TFenVerrou::Couvrir()
{
    // The primary screen's virtual geometry spans every screen of the desktop; with no primary
    // screen the geometry is left unchanged.
    if (QScreen *ecran = QGuiApplication::primaryScreen())
        setGeometry(ecran->virtualGeometry());
}

void TFenVerrou::showEvent(QShowEvent *evenement)
{
    // The base handler runs first; the window is then raised and activated before input is
    // grabbed.
    QWidget::showEvent(evenement);
    raise();
    activateWindow();
    grabKeyboard();
    grabMouse();
}

void TFenVerrou::hideEvent(QHideEvent *evenement)
{
    // Input is released in the reverse order of the grab, before the base handler.
    releaseMouse();
    releaseKeyboard();
    QWidget::hideEvent(evenement);
}

void TFenVerrou::closeEvent(QCloseEvent *evenement)
{
    // Only the counter unlocks the post.
    evenement->ignore();
}
