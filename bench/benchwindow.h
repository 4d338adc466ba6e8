#pragma once

// The main window as start-up leaves it, over a stand-in presentation program
// and dialogs of the caller's choosing, with a settings store of its own. The
// program folder is the build folder, so the window has its real catalog,
// previews, skin and cursor.

#include "app/dialogs.h"
#include "app/programfolder.h"
#include "ui/form1.h"

#include "fakepresentationprogram.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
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
    explicit Window(Dialogs &dialogs)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
        QCoreApplication::setApplicationName(QStringLiteral("Tamberlyn"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        SetProgramFolder(QStringLiteral(TAMBERLYN_BUILD_DIR));
        form = std::make_unique<Form1>(dialogs, program);
        form->Form_Load();
        if (form->ended() || form->ListView1->topLevelItemCount() != 18)
            qFatal("the main window did not start with the eighteen catalog entries");
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the main window was never shown");
    }

    ~Window() { form.reset(); }

    FakePresentationProgram program;
    std::unique_ptr<Form1> form;

private:
    QTemporaryDir m_settings;
};

} // namespace BenchSupport
