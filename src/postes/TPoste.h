#pragma once

#include "state/EtatJournee.h"
#include "toolkit/Fenetre.h"

#include <array>

// The window of one workstation, built for its post number 1 to 18.
class TPoste : public Fenetre
{
    Q_OBJECT
public:
    explicit TPoste(int numero);
    int Numero() const { return m_numero; }

private:
    int m_numero;
};

// Poste1 to Poste18, indexed by the post number (index 0 unused).
extern std::array<TPoste *, NbPostes + 1> Postes;
