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
    virtual std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre, const QString &filtre) = 0;
    // Font dialog opening on `initiale`. A family name that the system only
    // knows as an alias ("Times New Roman" drawn by Liberation Serif) opens on
    // the family that draws it, and comes back under its own name when the
    // operator keeps that family.
    virtual std::optional<QFont> ChoisirPolice(QWidget *parent, const QFont &initiale) = 0;
    // File-save dialog in French with a title, one filter such as
    // "Fichiers CSV (*.csv)" and a proposed name; it asks before replacing a
    // file, and adds the filter's extension to a name typed without one.
    virtual std::optional<QString> EnregistrerFichier(QWidget *parent, const QString &titre, const QString &filtre,
                                                      const QString &nomPropose) = 0;
};

IDialogues &Dialogues();
// nullptr puts back the real dialogs.
void DefinirDialogues(IDialogues *dialogues);
