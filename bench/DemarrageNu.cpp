// Start-up floor of tavelis_bench: a bare Qt window showing one label, in a
// program that links Qt Widgets alone, until the window's first frame.

#include "PremiereImage.h"

#include <QLabel>

int main(int argc, char *argv[])
{
    QWidget *montree = nullptr;
    ApplicationChronometree application(argc, argv, [&montree] { return montree; });
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Tavelis"));
    fenetre.resize(598, 368);
    QLabel etiquette(QStringLiteral("Tavelis"), &fenetre);
    etiquette.move(16, 16);
    montree = &fenetre;
    fenetre.show();
    return QApplication::exec();
}
