#include "app/startup.h"

#include "app/form1_lifecycle.h"
#include "app/windowactivation.h"
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/platform.h"
#include "host/presentationprogram.h"
#include "templates/catalog.h"
#include "ui/form1.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>

Startup::Startup(const QString &programFolder)
{
    // The settings are kept under these names: they come first.
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setApplicationName(ProductName);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    // Wayland desktops find the window's icon and name through its menu entry.
    QGuiApplication::setDesktopFileName(DesktopFileName);
    LetWindowsComeToTheFront();

    m_settings = PlatformSettingsLocation();
    m_specialFolders = PlatformSpecialFolders();
    m_processes = PlatformProcessStarter();
    m_presentationProgram = PlatformPresentationProgram(*m_processes);
    m_environment.reset(new Environment{programFolder, m_dialogs, *m_settings, *m_specialFolders});

    QAccessible::installFactory(MainWindowAccessible);
    m_form = std::make_unique<Form1>(*m_environment, *m_presentationProgram, Catalog::FromResources());
    m_dialogs.setMainWindow(m_form.get());
    m_lifecycle = std::make_unique<Form1Lifecycle>(*m_form, *m_environment, *m_presentationProgram);
}

Startup::~Startup() = default;

bool Startup::LoadAndShow()
{
    m_lifecycle->Form_Load();
    if (m_form->ended())
        return false;
    m_form->show();
    // The shell's boxes while it starts the presentation program belong to the window.
    m_processes->setOwnerWindow(m_form->windowHandle());
    return true;
}
