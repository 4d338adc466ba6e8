#include "app/memorytuning.h"
#include "app/startup.h"
#include "core/programfolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TuneMemoryAllocator();
    QApplication application(argc, argv);
    Startup program(ProgramFolder());
    // Start-up may have ended the program (no presentation program).
    if (!program.LoadAndShow())
        return 0;
    return application.exec();
}
