#pragma once

#include <QWidget>

class QLabel;

// The lock: one frameless window over every screen, above the others, with
// the keyboard and the mouse held while it shows. It cannot be closed.
class TFenVerrou : public QWidget
{
    Q_OBJECT

public:
    explicit TFenVerrou(int poste, QWidget *parent = nullptr);

    // What it says of the link; empty: nothing.
    void AfficherLien(const QString &texte);
    // Its place: the whole desktop.
    void Couvrir();

    QLabel *EtiqPoste;
    QLabel *EtiqConsigne;
    QLabel *EtiqLien;

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
};
