// The start-up benchmark's anchor: a bare Qt window of the main window's size,
// built like the program, shown and ended after its first frame.

#include "firstframe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    // The main window's size: 8040 x 10200 twips.
    window.setFixedSize(536, 680);
    BenchSupport::FirstFrame firstFrame(&window);
    window.show();
    return application.exec();
}
