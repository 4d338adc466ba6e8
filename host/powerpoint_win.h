#pragma once

// The Windows edition's PowerPoint, for the program's own factory and for the
// tests that try it with bounds and windows of their own.

#include "host/powerpointcalls.h"

#include <QString>

#include <qt_windows.h>

#include <functional>
#include <memory>

class AutomationThread;
class Dialogs;
class PresentationProgram;
class ProcessStarter;
struct Apartment;
struct ComResult;
struct IUnknown;

// What the program does to PowerPoint's windows besides automation. Windows
// lets only the foreground process bring a window to the front; Wine does
// not hold to that, so tests replace these to see that the calls are made.
class PowerPointWindows
{
public:
    virtual ~PowerPointWindows() = default;

    // Lets PowerPoint's process take the foreground, so that its window comes
    // to the front when it is made visible. On the automation thread, with
    // the application object it holds.
    virtual HRESULT allowForeground(IUnknown *application);

    // Brings the window of PowerPoint's that is in front of the others (the
    // dialog box it is showing, if any) to the front. `thread` is PowerPoint's
    // thread that turned our call away, as COM named it. Whether a window was
    // found and brought forward.
    virtual bool bringForward(DWORD thread);
};

// PowerPoint with the bounds given; PlatformPresentationProgram uses the
// program's own (PowerPointCalls::Bounds) and the real windows, tests shorter
// bounds and windows that record.
std::unique_ptr<PresentationProgram> PowerPointProgram(ProcessStarter &processes, const PowerPointCalls::Bounds &bounds,
                                                       std::shared_ptr<PowerPointWindows> windows = nullptr);

// One call to PowerPoint, made on `thread` as each step makes it: waited for
// within the bounds; when PowerPoint kept turning it away as busy, the user is
// asked through `dialogs` (Switch To, Retry, Cancel) and the call is made
// again on Retry. Throws Failure with the step's report when it failed.
// Without dialogs, a busy PowerPoint is reported at once.
void CallPowerPoint(AutomationThread &thread, const PowerPointCalls::Bounds &bounds, Dialogs *dialogs,
                    PowerPointWindows &windows, const std::function<ComResult(Apartment &)> &call);

// The question asked when PowerPoint stays busy.
QString PowerPointBusyQuestion();
