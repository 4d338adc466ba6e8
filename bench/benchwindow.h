#pragma once

// The main window as start-up leaves it, over the tests' fixture: a stand-in
// presentation program, dialogs that answer every box, and a settings store
// of its own. The program folder is the build folder, so the window has its
// real catalog, previews, skin and cursor.

#include "core/applicationtitle.h"

#include "form1fixture.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace BenchSupport {

// Offscreen unless the caller chose a platform.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

class Window
{
public:
    Window() : fixture(store, QStringLiteral(TAMBERLYN_BUILD_DIR))
    {
        QCoreApplication::setOrganizationName(OrganizationName);
        QCoreApplication::setApplicationName(ProductName);
        fixture.Form_Load();
        if (fixture.form->ended() || fixture.ListView1()->topLevelItemCount() != 18)
            qFatal("the main window did not start with the eighteen catalog entries");
        fixture.form->show();
        if (!QTest::qWaitForWindowExposed(fixture.form.get()))
            qFatal("the main window was never shown");
    }

    Fixture::Store store;
    Fixture::Window fixture;
};

} // namespace BenchSupport
