#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// The common dialogs; each returns nothing when the operator cancels.
class IDialogues
{
public:
    virtual ~IDialogues() = default;
    // File-open dialog with a title and one filter such as
    // "Fichiers Textes (*.txt)"; the name need not exist.
    virtual std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre,
                                                 const QString &filtre) = 0;
    // Font dialog opening on `initiale`. A family name that the system only
    // knows as an alias ("Times New Roman" drawn by Liberation Serif) opens on
    // the family that draws it, and comes back under its own name when the
    // operator keeps that family.
    virtual std::optional<QFont> ChoisirPolice(QWidget *parent, const QFont &initiale) = 0;
};

IDialogues &Dialogues();
// nullptr puts back the real dialogs.
void DefinirDialogues(IDialogues *dialogues);
