#pragma once

#include "state/Comptabilite.h"
#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The window of one workstation, built for its post number 1 to 18.
class TPoste : public Fenetre
{
    Q_OBJECT
public:
    explicit TPoste(int numero);
    int Numero() const { return m_numero; }

    // Starts a session ("&Réinitialiser").
    void BoutReinitClick();
    // Ends and accounts the session ("&Comptabiliser").
    void BoutComptClick();
    // "Abonné" has just become the checked profile.
    void RadioButton2Click();
    // Shows the session that a resumed run put back on this post, as its
    // start would have shown it.
    void Reprendre();

    QLabel *Label9 = nullptr;
    QLabel *NumPost = nullptr;
    QPushButton *BoutReinit = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *TempDebut = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *TempFin = nullptr;
    QPushButton *BoutCompt = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *TempCon = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *PrixCon = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;

    // The profile the radio buttons show.
    Profil ProfilCoche() const;

private:
    int m_numero;
};

// Poste1 to Poste18, indexed by the post number (index 0 unused).
extern std::array<TPoste *, NbPostes + 1> Postes;
