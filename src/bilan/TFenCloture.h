#pragma once

#include "Cloture.h"
#include "toolkit/Fenetre.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Clôture de caisse": the open shift's figures since the last close, the
// cash counted and the operator's name, the difference as it is typed;
// "Clôturer" writes the shift in the ledger and shows the next, empty one.
class TFenCloture : public Fenetre
{
    Q_OBJECT
public:
    TFenCloture();

    // Reads the open shift and the last close from the ledger again.
    void Actualiser();
    void EditCompteChange();
    void BoutCloturerClick();
    void BoutTicketClick();
    void BoutReimprimerClick();
    void BitBtn1Click();

    // The figures shown; none while the ledger cannot be read.
    const std::optional<ServiceCaisse> &Service() const { return m_service; }

    QLabel *LabelService = nullptr;
    QTableWidget *TabProfils = nullptr;
    QLabel *LabelAbonnes = nullptr;
    QLabel *ValeurAbonnes = nullptr;
    QLabel *LabelAttendues = nullptr;
    QLabel *ValeurAttendues = nullptr;
    QLabel *LabelCompte = nullptr;
    QLineEdit *EditCompte = nullptr;
    QLabel *LabelEcart = nullptr;
    QLabel *ValeurEcart = nullptr;
    QLabel *LabelOperateur = nullptr;
    QLineEdit *EditOperateur = nullptr;
    QLabel *LabelRemarque = nullptr;
    QLineEdit *EditRemarque = nullptr;
    QLabel *LabelDerniere = nullptr;
    QPushButton *BoutCloturer = nullptr;
    QPushButton *BoutTicket = nullptr;
    QPushButton *BoutReimprimer = nullptr;
    QPushButton *BitBtn1 = nullptr;

protected:
    void QuandFenAffichee() override;
    void changeEvent(QEvent *evenement) override;

private:
    void Remplir(const ServiceCaisse &service, const std::optional<ServiceClos> &dernier);

    std::optional<ServiceCaisse> m_service;
    // The last shift closed, for its ticket.
    std::optional<ServiceClos> m_dernier;
};

extern TFenCloture *FenCloture;
