/*
 * Builds the session window: four labels in one column, the outage and link labels shown only when
 * their text is not empty. Afficher fills the labels and then calls Placer, because the height
 * changes with the labels shown. Placer keeps the window at the bottom-right corner of the primary
 * screen's free area. Closing the window is refused.
 */
#include "TFenSessionPoste.h"

#include "reseau/AffichagePoste.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *Etiquette(QWidget *parent, const char *nom, int taille, bool gras)
{
    auto *etiquette = new QLabel(parent);
    etiquette->setObjectName(QLatin1String(nom));
    QFont police = etiquette->font();
    police.setPointSize(taille);
    police.setBold(gras);
    etiquette->setFont(police);
    return etiquette;
}

} // namespace

TFenSessionPoste::TFenSessionPoste(int poste, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FenSessionPoste"));
    setWindowTitle(TitreSession(poste));
    EtiqTemps = Etiquette(this, "EtiqTemps", 14, true);
    EtiqMontant = Etiquette(this, "EtiqMontant", 14, true);
    EtiqCoupure = Etiquette(this, "EtiqCoupure", 10, false);
    EtiqLien = Etiquette(this, "EtiqLien", 10, false);
    EtiqCoupure->setWordWrap(true);
    EtiqLien->setWordWrap(true);
    QPalette rouge = EtiqCoupure->palette();
    rouge.setColor(QPalette::WindowText, QColor(128, 0, 0));
    EtiqCoupure->setPalette(rouge);
    EtiqLien->setPalette(rouge);
    // Both start hidden until Afficher gives them text.
    EtiqCoupure->hide();
    EtiqLien->hide();

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(EtiqTemps);
    colonne->addWidget(EtiqMontant);
    colonne->addWidget(EtiqCoupure);
    colonne->addWidget(EtiqLien);
    // Wide enough for the title in the frame, "Tavelis — poste 18 — session".
    setFixedWidth(380);
}

void TFenSessionPoste::Afficher(const TextesSession &textes, const QString &lien)
{
    EtiqTemps->setText(textes.temps);
    EtiqMontant->setText(textes.montant);
    EtiqCoupure->setText(textes.coupure);
    EtiqCoupure->setVisible(!textes.coupure.isEmpty());
    EtiqLien->setText(lien);
    EtiqLien->setVisible(!lien.isEmpty());
    Placer();
}

void TFenSessionPoste::Placer()
{
    QScreen *ecran = QGuiApplication::primaryScreen();
    // With no primary screen the window stays where it is.
    if (!ecran)
        return;
    // The size is recomputed first, so the corner is found from the labels now visible.
    adjustSize();
    const QRect libre = ecran->availableGeometry();
    // frameGeometry includes the title bar, and expandedTo keeps the larger of the two sizes in
    // case the frame is not yet known.
    const QSize taille = frameGeometry().size().expandedTo(size());
    // Sixteen pixels inside the corner: with a free area whose right edge is 1919 and a width of
    // 396, x is 1919 − 396 − 16 = 1507.
    move(libre.right() - taille.width() - 16, libre.bottom() - taille.height() - 16);
}

void TFenSessionPoste::closeEvent(QCloseEvent *evenement)
{
    // The session ends at the counter.
    evenement->ignore();
}
