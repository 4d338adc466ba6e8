/*
 * Starts the program: it tunes the allocator, names the application, builds the platform services
 * and the environment, then creates the main window and its lifecycle. Form_Load runs before the
 * window is shown. If load ended the program, it returns at once; otherwise the event loop runs.
 */
#include "app/form1_lifecycle.h"
#include "app/memorytuning.h"
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/platform.h"
#include "core/programfolder.h"
#include "host/presentationprogram.h"
#include "templates/catalog.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Runs before QApplication exists, so the allocator is tuned before the application allocates.
    TuneMemoryAllocator();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    QGuiApplication::setDesktopFileName(DesktopFileName);

    QtDialogs dialogs;
    const std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    const std::unique_ptr<SpecialFolders> specialFolders = PlatformSpecialFolders();
    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    // Holds the process starter, which is declared earlier and so outlives it.
    const std::unique_ptr<PresentationProgram> presentationProgram = PlatformPresentationProgram(*processes);
    const Environment environment{ProgramFolder(), dialogs, *settings, *specialFolders};

    // The window keeps references to the locals above; locals are destroyed in reverse order, so
    // they outlive it.
    Form1 form(environment, *presentationProgram, Catalog::FromResources());
    dialogs.setMainWindow(&form);
    Form1Lifecycle lifecycle(form, environment, *presentationProgram);
    lifecycle.Form_Load();
    // Start-up may have ended the program (no presentation program): the
    // window is then never shown.
    if (form.ended())
        return 0;
    form.show();
    // The shell's boxes while it starts the presentation program belong to the window.
    processes->setOwnerWindow(form.windowHandle());
    return application.exec();
}
