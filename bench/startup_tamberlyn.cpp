// The program's start-up as app/main.cpp runs it (the same Startup), ended
// after the main window's first frame; the catalog and the first preview are
// in place by then. The program folder is the build folder, where
// templates.dat, the cursor and the skin lie.

#include "app/memorytuning.h"
#include "app/startup.h"
#include "ui/form1.h"

#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    TuneMemoryAllocator();
    QApplication application(argc, argv);
    Startup program(QStringLiteral(TAMBERLYN_BUILD_DIR));
    BenchSupport::FirstFrame firstFrame(&program.form());
    if (!program.LoadAndShow())
        return 2; // no presentation program: nothing to measure
    const int result = application.exec();
    // The frame counts only when it showed the catalog and the first preview.
    const auto *list = program.form().findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    const auto *picture = program.form().findChild<QLabel *>(QStringLiteral("Picture1"));
    if (!list || list->topLevelItemCount() != 18 || !picture || picture->pixmap().isNull())
        return 3;
    return result;
}
