#pragma once

#include <QWidget>
#include <array>

class QToolButton;

enum class BoutonNavigateur {
    Premier,
    Precedent,
    Suivant,
    Dernier,
    Inserer,
    Supprimer,
    Modifier,
    Valider,
    Annuler,
    Rafraichir,
};
constexpr int NbBoutonsNavigateur = 10;

// The record navigator: ten small buttons side by side, each with its glyph
// and its hint. The buttons take no focus, so that a cell being edited in
// the grid stays open when one is clicked.
class NavigateurBase : public QWidget
{
    Q_OBJECT
public:
    explicit NavigateurBase(QWidget *parent = nullptr);

    QToolButton *Bouton(BoutonNavigateur bouton) const { return m_boutons[static_cast<std::size_t>(bouton)]; }

    // Object names and hints, in button order.
    static const std::array<const char *, NbBoutonsNavigateur> NomsBoutons;
    static const std::array<QString, NbBoutonsNavigateur> &Conseils();

private:
    std::array<QToolButton *, NbBoutonsNavigateur> m_boutons{};
};
