#pragma once

#include <QColor>
#include <QWidget>

inline const QColor CouleurLime{0, 255, 0};
inline const QColor CouleurRouge{255, 0, 0};

// The small round free/busy shape; its fill colour is read back exactly.
class Indicateur : public QWidget
{
    Q_OBJECT
public:
    explicit Indicateur(QWidget *parent = nullptr);
    QColor Couleur() const { return m_couleur; }
    void DefinirCouleur(const QColor &couleur);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QColor m_couleur = CouleurLime;
};
