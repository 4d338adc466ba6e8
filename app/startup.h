#pragma once

#include "ui/qtdialogs.h"

#include <QString>

#include <memory>

struct Environment;
class Form1;
class Form1Lifecycle;
class PresentationProgram;
class ProcessStarter;
class SettingsLocation;
class SpecialFolders;

// The program put together as it runs: the application's names, the
// platform's pieces, the real message boxes and the main window over them.
// main() and the start-up benchmark both start the program through it, so
// that the benchmark times the program's own start-up.
class Startup
{
public:
    // Names the application (its settings are kept under those names) and
    // builds the main window with `programFolder` as the program folder. The
    // QApplication must exist.
    explicit Startup(const QString &programFolder);
    ~Startup();

    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Start-up of the main window (Form_Load), then the window on screen.
    // False when start-up ended the program (no presentation program): the
    // window is then never shown.
    bool LoadAndShow();

    Form1 &form() const { return *m_form; }

private:
    // In the order they are built: each is used by those after it, which
    // are destroyed before it.
    QtDialogs m_dialogs;
    std::unique_ptr<SettingsLocation> m_settings;
    std::unique_ptr<SpecialFolders> m_specialFolders;
    std::unique_ptr<ProcessStarter> m_processes;
    std::unique_ptr<PresentationProgram> m_presentationProgram;
    std::unique_ptr<const Environment> m_environment;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<Form1Lifecycle> m_lifecycle;
};
