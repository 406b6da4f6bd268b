/*
 * Gives the file and font dialogs through one replaceable IDialogues object. Each call returns
 * std::nullopt when cancelled and the chosen value otherwise. The default, DialoguesQt, always
 * uses Qt's own dialogs rather than the desktop's, and DefinirDialogues with null puts it back.
 */
#include "Dialogues.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

class DialoguesQt : public IDialogues
{
public:
    std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre, const QString &filtre) override
    {
        QFileDialog dialogue(parent, titre, QString(), filtre);
        // Qt's own dialog speaks the program's French; a desktop's would
        // speak the desktop's language.
        dialogue.setOption(QFileDialog::DontUseNativeDialog);
        dialogue.setAcceptMode(QFileDialog::AcceptOpen);
        // In open mode, AnyFile also accepts a name that does not exist, so the caller may receive
        // a missing file.
        dialogue.setFileMode(QFileDialog::AnyFile);
        dialogue.setOption(QFileDialog::ReadOnly, false);
        dialogue.setSizeGripEnabled(true);
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return std::nullopt;
        return dialogue.selectedFiles().constFirst();
    }

    std::optional<QFont> ChoisirPolice(QWidget *parent, const QFont &initiale) override
    {
        // The dialog lists real families only: an alias would select
        // whichever family comes first.
        QFont affichee = initiale;
        // QFontInfo gives the family actually matched, so an alias becomes an installed family the
        // list can select.
        affichee.setFamily(QFontInfo(initiale).family());
        QFontDialog dialogue(parent);
        dialogue.setOption(QFontDialog::DontUseNativeDialog);
        dialogue.setCurrentFont(affichee);
        if (dialogue.exec() != QDialog::Accepted)
            return std::nullopt;
        QFont choix = dialogue.selectedFont();
        // When the resolved family was kept, the name the caller gave is put back, so just
        // confirming the dialog does not change a stored family name.
        if (choix.family() == affichee.family())
            choix.setFamily(initiale.family());
        return choix;
    }

    std::optional<QString> EnregistrerFichier(QWidget *parent, const QString &titre, const QString &filtre,
                                              const QString &nomPropose) override
    {
        // Qt's own texts of the dialog in French, for this dialog only: the
        // other windows keep theirs.
        QTranslator traduction;
        // Fails when the French qtbase translation is missing; then nothing is installed and the
        // dialog keeps Qt's default texts.
        const bool traduit = traduction.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (traduit)
            QCoreApplication::installTranslator(&traduction);
        QFileDialog dialogue(parent, titre, nomPropose, filtre);
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setFileMode(QFileDialog::AnyFile);
        dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
        dialogue.setLocale(QLocale(QLocale::French, QLocale::France));
        dialogue.setSizeGripEnabled(true);
        // For "Fichiers CSV (*.csv)" the last "*." gives "csv)", and the cuts at ")" and then at a
        // space leave "csv". With several patterns, only the last one's extension becomes the
        // default suffix.
        const qsizetype point = filtre.lastIndexOf(QStringLiteral("*."));
        if (point >= 0)
            dialogue.setDefaultSuffix(filtre.mid(point + 2).section(u')', 0, 0).section(u' ', 0, 0));
        // The outcome is read while the translator is still installed; the file name is read again
        // after it is removed.
        const bool accepte = dialogue.exec() == QDialog::Accepted && !dialogue.selectedFiles().isEmpty();
        if (traduit)
            QCoreApplication::removeTranslator(&traduction);
        if (!accepte)
            return std::nullopt;
        return dialogue.selectedFiles().constFirst();
    }
};

DialoguesQt dialoguesQt;
IDialogues *dialoguesCourants = &dialoguesQt;

} // namespace

IDialogues &Dialogues()
{
    return *dialoguesCourants;
}

void DefinirDialogues(IDialogues *dialogues)
{
    // Never null: a null argument restores the Qt dialogs.
    dialoguesCourants = dialogues ? dialogues : &dialoguesQt;
}
