#include "host/automationthread_win.h"

#include "core/boundedwait.h"
#include "host/comobject_win.h"

#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// A Win32 handle closed when it goes.
class OwnedHandle
{
public:
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// Makes a call that PowerPoint turns away as busy again, within the busy
// bound, and notes when it gave one up. Registered on the automation
// thread for as long as the thread lives.
class MessageFilter final : public ComObject<IMessageFilter, IID_IMessageFilter>
{
public:
    explicit MessageFilter(Apartment &apartment) : m_apartment(apartment) {}

    // Nothing calls into this thread: we are only a client.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        return SERVERCALL_ISHANDLED;
    }

    // `callee` is the thread of the server that turned the call away.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD elapsed, DWORD rejectType) override
    {
        using PowerPointCalls::Refusal;
        const Refusal refusal = rejectType == SERVERCALL_RETRYLATER ? Refusal::RetryLater : Refusal::Rejected;
        const auto pause =
            PowerPointCalls::RetryTurnedAwayCall(m_apartment.bounds, refusal, std::chrono::milliseconds(elapsed));
        if (!pause) {
            if (refusal == Refusal::RetryLater) {
                // The window asks the user what to do, and makes the call
                // again if told to: this thread never waits for the user.
                m_apartment.busyGaveUp = true;
                m_apartment.busyThread = DWORD(reinterpret_cast<std::uintptr_t>(callee));
            }
            return DWORD(-1); // cancel: the call fails with RPC_E_CALL_REJECTED
        }
        return DWORD(pause->count());
    }

    // Only COM's own messages reach this thread; let them be handled.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    Apartment &m_apartment;
};

} // namespace

struct AutomationThread::Shared
{
    struct Job
    {
        std::function<ComResult(Apartment &)> call;
        // Written on the automation thread before the answer arrives.
        ComResult result;
        CallAnswer answer;
    };

    explicit Shared(std::shared_ptr<std::atomic<int>> calls) : underWay(std::move(calls)) {}

    const std::shared_ptr<std::atomic<int>> underWay;
    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> jobs; // an empty job ends the thread
    OwnedHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};

    void post(std::shared_ptr<Job> job)
    {
        if (job)
            ++*underWay;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        SetEvent(wake.get());
    }

    std::shared_ptr<Job> take(bool &ended)
    {
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!jobs.empty()) {
                    std::shared_ptr<Job> job = std::move(jobs.front());
                    jobs.pop_front();
                    ended = !job;
                    return job;
                }
            }
            // An apartment thread keeps COM's messages moving while it waits.
            DWORD index = 0;
            HANDLE handle = wake.get();
            CoWaitForMultipleHandles(0, INFINITE, 1, &handle, &index);
        }
    }

    // The thread itself. It touches Qt only to wake a window that still waits
    // for its call (CallAnswer): it may still be waiting for PowerPoint while
    // the program ends.
    static void serve(std::shared_ptr<Shared> shared, PowerPointCalls::Bounds bounds)
    {
        const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        const OwnedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        Apartment apartment;
        apartment.bounds = bounds;
        apartment.never = never.get();
        auto *filter = new MessageFilter(apartment);
        IMessageFilter *previous = nullptr;
        const bool filtered = SUCCEEDED(started) && SUCCEEDED(CoRegisterMessageFilter(filter, &previous));

        bool ended = false;
        while (!ended) {
            const std::shared_ptr<Job> job = shared->take(ended);
            if (!job)
                continue;
            apartment.busyGaveUp = false;
            apartment.busyThread = 0;
            if (FAILED(started)) {
                job->result = {started, L"COM could not be started for the calls to PowerPoint"};
            } else {
                try {
                    job->result = job->call(apartment);
                } catch (...) {
                    job->result = {E_UNEXPECTED, L"The call to PowerPoint failed"};
                }
                if (job->result.code == RPC_E_CALL_REJECTED && apartment.busyGaveUp) {
                    job->result.busy = true;
                    job->result.busyThread = apartment.busyThread;
                }
            }
            --*shared->underWay;
            job->answer.arrive();
        }

        if (apartment.application)
            apartment.application->Release();
        if (filtered)
            CoRegisterMessageFilter(previous, nullptr);
        filter->Release();
        if (SUCCEEDED(started))
            CoUninitialize();
    }
};

void Apartment::pause(std::chrono::milliseconds duration) const
{
    DWORD index = 0;
    HANDLE handle = never;
    CoWaitForMultipleHandles(0, DWORD(duration.count()), 1, &handle, &index);
}

AutomationThread::AutomationThread(const PowerPointCalls::Bounds &bounds, std::shared_ptr<std::atomic<int>> underWay)
    : m_shared(std::make_shared<Shared>(underWay ? std::move(underWay) : std::make_shared<std::atomic<int>>(0))),
      m_bounds(bounds)
{
    // Never joined: a thread that waits for a hung PowerPoint must not hold
    // up the window, nor the end of the program.
    std::thread(&Shared::serve, m_shared, bounds).detach();
}

AutomationThread::~AutomationThread()
{
    m_shared->post(nullptr);
}

bool AutomationThread::stuck() const
{
    return m_stuck;
}

std::shared_ptr<void> AutomationThread::holdUnderWay() const
{
    const std::shared_ptr<std::atomic<int>> count = m_shared->underWay;
    ++*count;
    return std::shared_ptr<void>(nullptr, [count](void *) { --*count; });
}

AutomationThread::Wait AutomationThread::run(std::function<ComResult(Apartment &)> call, ComResult &result)
{
    if (m_stuck)
        return Wait::Stuck;
    auto job = std::make_shared<Shared::Job>();
    job->call = std::move(call);
    m_shared->post(job);
    // The window goes on while the call is out: painting, Help, a second
    // Start (which the run's own guard turns away), closing.
    switch (WaitForAnswer(job->answer, QDeadlineTimer(m_bounds.answer, Qt::PreciseTimer))) {
    case WaitEnd::Answered:
        result = job->result;
        return Wait::Done;
    case WaitEnd::TimedOut:
        // Left to finish on its own; every later call is refused at once.
        m_stuck = true;
        return Wait::NoAnswer;
    case WaitEnd::Ending:
        m_stuck = true;
        return Wait::Ending;
    }
    return Wait::Ending;
}

void AutomationThread::runOrLeave(std::function<ComResult(Apartment &)> call)
{
    if (!m_stuck) {
        ComResult ignored;
        run(std::move(call), ignored);
        return;
    }
    auto job = std::make_shared<Shared::Job>();
    job->call = std::move(call);
    m_shared->post(std::move(job));
}
