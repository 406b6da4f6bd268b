#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidgetItem;
class QWidget;

// Colours of the windows' texts.
inline const QColor Marine{0, 0, 128};
inline const QColor Bordeaux{128, 0, 0};
inline const QColor Bleu{0, 0, 255};
inline const QColor Argent{192, 192, 192};
inline const QColor Vert{0, 128, 0};

void Colorer(QWidget *controle, const QColor &couleur, QPalette::ColorRole role = QPalette::WindowText);
// Bold and/or italic on the control's own font; a label keeps fitting its text.
void Accentuer(QWidget *controle, bool gras, bool italique = false);

// A label at (x, y) that fits its text.
QLabel *CreerEtiquette(QWidget *parent, const QString &nom, const QString &texte, int x, int y);
// New text for a label that keeps fitting it.
void Afficher(QLabel *etiquette, const QString &texte);

// A frame whose caption sits on its top line.
QGroupBox *CreerCadre(QWidget *parent, const QString &nom, const QString &titre, const QRect &place);

// A push button; Enter presses it while it has the focus.
QPushButton *CreerBouton(QWidget *parent, const QString &nom, const QString &texte, const QRect &place);
// The bitmap buttons "OK" and "Annuler" with their standard glyphs.
QPushButton *CreerBoutonOk(QWidget *parent, const QString &nom, const QRect &place);
QPushButton *CreerBoutonAnnuler(QWidget *parent, const QString &nom, const QRect &place);

// A read-only cell of a summary table: a number set right, a text left,
// in bold for a total.
QTableWidgetItem *CaseTableau(const QString &texte, bool nombre, bool gras = false);
