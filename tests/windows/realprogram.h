#pragma once

// The program as main() puts it together on Windows, over the real platform
// pieces (the registry store, the shell's folders and launch, PowerPoint
// through automation), but with recorded message boxes, and with PowerPoint's
// own bounds or the test's.

#include "app/form1_lifecycle.h"
#include "core/environment.h"
#include "core/platform.h"
#include "host/powerpoint_win.h"
#include "host/presentationprogram.h"
#include "templates/catalog.h"
#include "ui/form1.h"

#include "fakedialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

struct RealProgram
{
    // With the program's own PowerPoint, as main() makes it.
    explicit RealProgram(const QString &programFolder)
        : presentationProgram(PlatformPresentationProgram(*processes)),
          environment{programFolder, dialogs, *settings, *specialFolders}
    {}

    // With PowerPoint's bounds, and its windows, as the test chooses.
    RealProgram(const QString &programFolder, const PowerPointCalls::Bounds &bounds,
                std::shared_ptr<PowerPointWindows> windows = nullptr)
        : presentationProgram(PowerPointProgram(*processes, bounds, std::move(windows))),
          environment{programFolder, dialogs, *settings, *specialFolders}
    {}

    FakeDialogs dialogs;
    std::unique_ptr<SettingsLocation> settings = PlatformSettingsLocation();
    std::unique_ptr<SpecialFolders> specialFolders = PlatformSpecialFolders();
    std::unique_ptr<ProcessStarter> processes = PlatformProcessStarter();
    std::unique_ptr<PresentationProgram> presentationProgram;
    Environment environment;
    Form1 form{environment, *presentationProgram, Catalog::FromResources()};
    Form1Lifecycle lifecycle{form, environment, *presentationProgram};

    template<typename T>
    T *control(const char *name) const
    {
        T *found = form.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("The main window has no %s", name);
        return found;
    }

    // Picks catalog position k, as a click in the list does, and presses
    // Start; returns when the run has ended.
    void create(int k, const QString &outputFolder)
    {
        control<QLineEdit>("Text1")->setText(outputFolder);
        auto *list = control<QTreeWidget>("ListView1");
        QTreeWidgetItem *item = list->topLevelItem(k - 1);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
    }
};
