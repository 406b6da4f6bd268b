#include "Dialogues.h"

#include <QFileDialog>
#include <QFontDialog>

namespace {

class DialoguesQt : public IDialogues
{
public:
    std::optional<QString> OuvrirFichier(QWidget *parent, const QString &titre,
                                         const QString &filtre) override
    {
        QFileDialog dialogue(parent, titre, QString(), filtre);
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
        bool confirme = false;
        const QFont choix = QFontDialog::getFont(&confirme, initiale, parent);
        if (!confirme)
            return std::nullopt;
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
