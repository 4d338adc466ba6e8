// The start-up benchmark's anchor: a bare Qt window of the main window's size,
// built like the program, shown and ended after its first frame. Built a
// second time with BARE_WITH_TEXT, as a window that also shows a line of text.

#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    // The main window's size: 8040 x 10200 twips.
    window.setFixedSize(536, 680);
#ifdef BARE_WITH_TEXT
    // The second anchor: the same window with one line of text, so that it
    // pays for the font system as every window with words in it does.
    QLabel text(QStringLiteral("Tamberlyn"), &window);
#endif
    BenchSupport::FirstFrame firstFrame(&window);
    window.show();
    return application.exec();
}
