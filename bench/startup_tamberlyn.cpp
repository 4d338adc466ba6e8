// The program's start-up as app/main.cpp runs it, ended after the main
// window's first frame; the catalog and the first preview are in place by
// then. The program folder is the build folder, where templates.dat, the
// cursor and the skin lie.

#include "app/programfolder.h"
#include "host/impressprogram.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamberlyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    SetProgramFolder(QStringLiteral(TAMBERLYN_BUILD_DIR));

    QtDialogs dialogs;
    ImpressProgram presentationProgram;
    Form1 form(dialogs, presentationProgram);
    BenchSupport::FirstFrame firstFrame(&form);
    form.Form_Load();
    if (form.ended())
        return 2; // no presentation program: nothing to measure
    form.show();
    const int result = application.exec();
    // The frame counts only when it showed the catalog and the first preview.
    if (form.ListView1->topLevelItemCount() != 18 || form.Picture1->pixmap().isNull())
        return 3;
    return result;
}
