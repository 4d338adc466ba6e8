#pragma once

// The pieces of the machine that differ by platform. Each is a small
// interface; platform_unix.cpp and platform_win.cpp implement the special
// folders and the process starter, settingsstore_unix.cpp and
// settingsstore_win.cpp the settings location, and CMake compiles the files
// of the platform being built. Tests bring fakes instead.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWindow;

// Where the user's settings are kept: text values by key, in the section
// "Tamberlyn" of the store of organization "Varnolt". settingsstore_unix.cpp
// and settingsstore_win.cpp each implement it; SettingsStore
// (settingsstore.h) is the one way the program reads and writes through it.
class SettingsLocation
{
public:
    // A value as the store holds it.
    struct Value
    {
        QString text;
        // False when the store keeps the value in another form than a text
        // (bytes, a list): writing the text back would change the store.
        bool storedAsText = true;
    };

    virtual ~SettingsLocation() = default;

    // The empty text when the store can be read; otherwise what stands in the
    // way, as a sentence naming the store without its full stop ("The settings
    // file F is damaged").
    virtual QString status() const = 0;

    // The value under `key`; nothing when the key is absent or the store
    // cannot be read (status() tells the two apart).
    virtual std::optional<Value> read(const QString &key) const = 0;

    // Stores the text, replacing any earlier value. The empty text when it
    // was stored; otherwise what stood in the way, worded as status() words it.
    virtual QString write(const QString &key, const QString &text) = 0;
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
