#pragma once

// The pieces of the machine that differ by platform. Each is a small
// interface; platform_unix.cpp and platform_win.cpp each implement all of
// them, and CMake compiles the one for the platform being built. Tests bring
// fakes instead.

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class QWindow;

// Where the user's settings are kept.
class SettingsLocation
{
public:
    virtual ~SettingsLocation() = default;

    // A store addressed by organization "Varnolt", group "Tamberlyn" added by
    // the caller. Its status() tells whether it could be read.
    virtual std::unique_ptr<QSettings> open() const = 0;
};

// The shell's special folders.
class SpecialFolders
{
public:
    static constexpr int Desktop = 0;

    virtual ~SpecialFolders() = default;

    // The file-system path of a special folder without a trailing separator,
    // or the empty text when the platform cannot name it. Where the platform
    // names a desktop that does not exist, the desktop is the home folder.
    virtual QString path(int folderId) const = 0;
};

// Starting other programs. Never through a command interpreter: the program
// and its arguments arrive exactly as given.
class ProcessStarter
{
public:
    enum class Result { Started, NotFound, FailedToStart };

    // The program's show command: how its first window comes up.
    enum class Show { Normal, Maximized };

    struct Outcome
    {
        Result result = Result::NotFound;
        // What the system said when the start failed.
        QString error;
    };

    virtual ~ProcessStarter() = default;

    // The absolute path of an executable found on the search path, or the
    // empty text.
    virtual QString findExecutable(const QString &name) const = 0;

    // Starts the program without waiting for it, in `workingFolder`.
    virtual Outcome startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                                  Show show) = 0;

    // The window that owns whatever the system itself shows while it starts a
    // program (the Windows shell's boxes). None until one is given.
    virtual void setOwnerWindow(QWindow *) {}
};

// This platform's pieces.
std::unique_ptr<SettingsLocation> PlatformSettingsLocation();
std::unique_ptr<SpecialFolders> PlatformSpecialFolders();
std::unique_ptr<ProcessStarter> PlatformProcessStarter();
