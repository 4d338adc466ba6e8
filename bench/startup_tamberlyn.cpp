// The program's start-up as app/main.cpp runs it, ended after the main
// window's first frame; the catalog and the first preview are in place by
// then. The program folder is the build folder, where templates.dat, the
// cursor and the skin lie.

#include "app/form1_lifecycle.h"
#include "app/memorytuning.h"
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/platform.h"
#include "host/presentationprogram.h"
#include "templates/catalog.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

#include "firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    TuneMemoryAllocator();
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));

    QtDialogs dialogs;
    const std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    const std::unique_ptr<SpecialFolders> specialFolders = PlatformSpecialFolders();
    const std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    const std::unique_ptr<PresentationProgram> presentationProgram = PlatformPresentationProgram(*processes);
    const Environment environment{QStringLiteral(TAMBERLYN_BUILD_DIR), dialogs, *settings, *specialFolders};

    Form1 form(environment, *presentationProgram, Catalog::FromResources());
    Form1Lifecycle lifecycle(form, environment, *presentationProgram);
    BenchSupport::FirstFrame firstFrame(&form);
    lifecycle.Form_Load();
    if (form.ended())
        return 2; // no presentation program: nothing to measure
    form.show();
    const int result = application.exec();
    // The frame counts only when it showed the catalog and the first preview.
    const auto *list = form.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    const auto *picture = form.findChild<QLabel *>(QStringLiteral("Picture1"));
    if (!list || list->topLevelItemCount() != 18 || !picture || picture->pixmap().isNull())
        return 3;
    return result;
}
