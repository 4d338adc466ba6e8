#pragma once

#include <QString>

#include <memory>

class Dialogs;
class ProcessStarter;

// A hold on the running presentation program, taken for one hand-over and
// released when it goes out of scope.
class PresentationSession
{
public:
    virtual ~PresentationSession() = default;

    // Opens the file itself for editing. Throws Failure when it cannot.
    virtual void open(const QString &absolutePath) = 0;

    // Brings the program to the front. Throws Failure when it cannot.
    virtual void makeVisible() = 0;
};

// The program that shows the templates we write: LibreOffice Impress on
// Linux (presentationprogram_unix.cpp), PowerPoint on Windows
// (presentationprogram_win.cpp). Tests replace it with a fake.
class PresentationProgram
{
public:
    virtual ~PresentationProgram() = default;

    // Whether the program can be found. Must not start it: start-up stays fast.
    virtual bool isInstalled() = 0;

    // Starts the program in the background without a document window. The
    // result is deliberately not examined: the next step finds out.
    virtual void launch() = 0;

    // Takes hold of the program. Throws Failure when it cannot be found.
    virtual std::unique_ptr<PresentationSession> obtain() = 0;

    // Whether a call to the program is still under way: one the window is
    // waiting for, or one given up on that has not come back yet. Its thread
    // is then inside the program's libraries, and the process must not tear
    // them down around it when it ends.
    virtual bool callsUnderWay() const { return false; }

    // The boxes through which the program asks the user while a call waits
    // (PowerPoint's busy box). Until given, nothing is asked: a busy program
    // is reported at once.
    virtual void setDialogs(Dialogs &) {}
};

// This platform's presentation program, started through `processes`.
std::unique_ptr<PresentationProgram> PlatformPresentationProgram(ProcessStarter &processes);
