#include "Dialogues.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace {

class DialoguesQt : public IDialogues
{
public:
    std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre,
                                         const QString &filtre) override
    {
        QFileDialog dialogue(parent, titre, QString(), filtre);
        // Qt's own dialog speaks the program's French; a desktop's would
        // speak the desktop's language.
        dialogue.setOption(QFileDialog::DontUseNativeDialog);
        dialogue.setAcceptMode(QFileDialog::AcceptOpen);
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
        affichee.setFamily(QFontInfo(initiale).family());
        QFontDialog dialogue(parent);
        dialogue.setOption(QFontDialog::DontUseNativeDialog);
        dialogue.setCurrentFont(affichee);
        if (dialogue.exec() != QDialog::Accepted)
            return std::nullopt;
        QFont choix = dialogue.selectedFont();
        if (choix.family() == affichee.family())
            choix.setFamily(initiale.family());
        return choix;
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
    dialoguesCourants = dialogues ? dialogues : &dialoguesQt;
}
