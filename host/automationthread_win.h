#pragma once

// A thread of its own for the calls to PowerPoint, so that a call that hangs
// never holds the window: the window's thread hands each call over and waits
// for it in its event loop (core/boundedwait.h) for a bounded time, then
// gives it up. A call given up keeps its thread until PowerPoint answers or
// the program ends; nothing waits for it any more.

#include "host/powerpointcalls.h"

#include <qt_windows.h>

#include <oaidl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// What a call on the automation thread came to: a COM result and what it was
// doing, for the report that the window's thread writes.
struct ComResult
{
    ComResult() = default;
    ComResult(HRESULT failure, std::wstring doing, std::wstring server = {})
        : code(failure),
          what(std::move(doing)),
          serverText(std::move(server))
    {}

    HRESULT code = S_OK;
    std::wstring what;       // "PowerPoint's Open failed", ...
    std::wstring serverText; // PowerPoint's own words, when it gave any
    bool busy = false;       // given up because PowerPoint kept saying "retry later"
    bool retried = false;    // tried again because PowerPoint was not ready yet
    DWORD busyThread = 0;    // when busy: PowerPoint's thread that turned the call away, as COM named it
};

// The thread's side: what a call may use. Lives on the automation thread.
struct Apartment
{
    // PowerPoint's application object while it is held.
    IDispatch *application = nullptr;
    // Set when the message filter gave up a call that PowerPoint kept
    // turning away as busy, with the thread that turned it away; cleared
    // before every call.
    bool busyGaveUp = false;
    DWORD busyThread = 0;
    PowerPointCalls::Bounds bounds;
    // Never set: what pause() waits on.
    HANDLE never = nullptr;

    // Waits `duration` while COM goes on handling this thread's messages, as
    // an apartment's thread must.
    void pause(std::chrono::milliseconds duration) const;
};

class AutomationThread
{
public:
    // `underWay` counts the calls handed over that have not come back yet,
    // across every automation thread that shares it.
    AutomationThread(const PowerPointCalls::Bounds &bounds, std::shared_ptr<std::atomic<int>> underWay = {});
    ~AutomationThread();
    AutomationThread(const AutomationThread &) = delete;
    AutomationThread &operator=(const AutomationThread &) = delete;

    enum class Wait {
        Done,     // the call ended, its result is in
        NoAnswer, // the bound passed; the call is given up
        Stuck,    // an earlier call is still pending: this one was not made
        Ending,   // the program is ending: nothing waits any more
    };

    // Runs `call` on the automation thread and waits for it at most the
    // answer bound, in an event loop. Calls run in the order given.
    Wait run(std::function<ComResult(Apartment &)> call, ComResult &result);

    // Hands `call` over without waiting for it when an earlier call is still
    // pending; otherwise as run().
    void runOrLeave(std::function<ComResult(Apartment &)> call);

    bool stuck() const;

    // Counts as a call under way for as long as the result is held: the run
    // is between two tries of one call, while the user is asked whether to
    // try again. Closing the window then ends the program as during a call.
    std::shared_ptr<void> holdUnderWay() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    PowerPointCalls::Bounds m_bounds;
    bool m_stuck = false;
};
