#pragma once

// The Linux edition's presentation program, implemented in
// presentationprogram_unix.cpp: LibreOffice Impress, driven through the
// office's automation interface (host/uno/):
//   launch   starts the office accepting connections on a pipe of this user's;
//            a start that reaches an office already running has it accept too
//   obtain   connects to it through that pipe, waiting while it starts, and
//            holds its desktop
//   open     loads the file itself into a new window, hidden
//   show     shows that window maximized and in front; when the file could
//            not be loaded, brings the office forward instead: its window in
//            front, or its Start Center when it shows none
//   release  lets go of every reference; the document and the office stay.
// The automation itself lives in a module loaded at the first obtain()
// (officemodule_unix.*).
//
// An office can be busy, stopped or hung, and a call to it then does not come
// back. Each call that can wait (each connection, the load, the show) runs on
// a thread of its own while the window goes on handling its events, and the
// window waits for it only up to a bound (core/boundedwait.h). A call given
// up on keeps what it uses alive until it comes back by itself; the office is
// never ended.
//
// Before anything is sent through the pipe, its socket must be a socket (not
// a link) owned by this user (officepipe_unix.*). When its path is taken at
// the launch, the office is told to accept on a pipe of a name no one can
// guess, kept for the rest of the run.

#include "host/presentationprogram.h"

#include <QString>

#include <functional>
#include <memory>

namespace OfficeAutomation {
class Connector;
}

struct ImpressSetup
{
    // The pipe the office accepts our connections on.
    QString pipeName;
    // The office's user profile as a file URL; empty: the user's own.
    QString profileUrl;
    // The folder of the office's pipe sockets; empty: OfficePipeFolder()
    // (officepipe_unix.h).
    QString pipeFolder;
    // How long obtain() waits for a starting office to accept, and how often
    // it tries meanwhile; how long loading and showing the document may take.
    // Window messages are dispatched while it waits.
    int connectTimeoutMs = 30000;
    int retryIntervalMs = 10;
    int loadTimeoutMs = 60000;
    int showTimeoutMs = 60000;
    // Brings in the automation for the office installed in the given program
    // folder. Throws Failure when it cannot.
    std::function<std::unique_ptr<OfficeAutomation::Connector>(const QString &officeProgramFolder)> loadAutomation;
};

// The setup of a normal run: the pipe named after the user, the user's own
// profile, and the module tamberlyn-uno.so from the program folder.
// TAMBERLYN_OFFICE_PROFILE (a file URL) gives tests an office of their own;
// the pipe's name then carries a mark of that profile.
ImpressSetup DefaultImpressSetup();

std::unique_ptr<PresentationProgram> ImpressPresentationProgram(ProcessStarter &processes, ImpressSetup setup);

// The office's program folder for the soffice found on the search path (its
// links followed), or the empty text.
QString OfficeProgramFolder(const QString &soffice);
