#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

class QLabel;
class QWidget;

inline const QColor CouleurBleue{0, 0, 255};
inline const QColor CouleurMarine{0, 0, 128};
inline const QColor CouleurBordeaux{128, 0, 0};

// A label at (x, y) that sizes itself to its text.
QLabel *CreerEtiquette(QWidget *parent, const QString &nom, const QString &texte, int x, int y);
void Colorer(QLabel *etiquette, const QColor &couleur);
void MettreEnGras(QLabel *etiquette);
// New text, the label resized to it.
void Afficher(QLabel *etiquette, const QString &texte);

// Seconds from one time of day to a later one; an end earlier than the start
// lies on the next day.
std::int32_t EcartSecondes(std::int32_t debut, std::int32_t fin);
