#pragma once

#include <QWidget>

class QLabel;
struct TextesSession;

// The small window of a session, in the bottom right corner, above the
// others: the time and the amount so far, the outage and the link.
class TFenSessionPoste : public QWidget
{
    Q_OBJECT

public:
    explicit TFenSessionPoste(int poste, QWidget *parent = nullptr);

    void Afficher(const TextesSession &textes, const QString &lien);
    // Its place: the corner of the main screen's free area.
    void Placer();

    QLabel *EtiqTemps;
    QLabel *EtiqMontant;
    QLabel *EtiqCoupure;
    QLabel *EtiqLien;

protected:
    void closeEvent(QCloseEvent *evenement) override;
};
