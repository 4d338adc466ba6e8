#include "host/automationthread_win.h"

#include <QEventLoop>
#include <QTimer>
#include <QWinEventNotifier>

#include <objbase.h>

#include <atomic>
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

// COM interfaces have no virtual destructor: the object deletes itself in
// Release, through its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Makes a call that PowerPoint turns away as busy again, within the busy
// bound, and notes when it gave one up. Registered on the automation
// thread for as long as the thread lives.
class MessageFilter final : public IMessageFilter
{
public:
    explicit MessageFilter(Apartment &apartment) : m_apartment(apartment) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
            *object = static_cast<IMessageFilter *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // Nothing calls into this thread: we are only a client.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override
    {
        return SERVERCALL_ISHANDLED;
    }

    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD elapsed, DWORD rejectType) override
    {
        using PowerPointCalls::Refusal;
        const Refusal refusal = rejectType == SERVERCALL_RETRYLATER ? Refusal::RetryLater : Refusal::Rejected;
        const auto pause =
            PowerPointCalls::RetryTurnedAwayCall(m_apartment.bounds, refusal, std::chrono::milliseconds(elapsed));
        if (!pause) {
            if (refusal == Refusal::RetryLater)
                m_apartment.busyGaveUp = true;
            return DWORD(-1); // cancel: the call fails with RPC_E_CALL_REJECTED
        }
        return DWORD(pause->count());
    }

    // Only COM's own messages reach this thread; let them be handled.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    Apartment &m_apartment;
    std::atomic<ULONG> m_references{1};
};

#pragma GCC diagnostic pop

} // namespace

struct AutomationThread::Shared
{
    struct Job
    {
        std::function<ComResult(Apartment &)> call;
        ComResult result;
        OwnedHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    };

    std::mutex mutex;
    std::deque<std::shared_ptr<Job>> jobs; // an empty job ends the thread
    OwnedHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};

    void post(std::shared_ptr<Job> job)
    {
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

    // The thread itself. Uses no Qt: it may still be waiting for PowerPoint
    // while the program ends.
    static void serve(std::shared_ptr<Shared> shared, PowerPointCalls::Bounds bounds)
    {
        const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Apartment apartment;
        apartment.bounds = bounds;
        auto *filter = new MessageFilter(apartment);
        IMessageFilter *previous = nullptr;
        const bool filtered = SUCCEEDED(started) && SUCCEEDED(CoRegisterMessageFilter(filter, &previous));

        bool ended = false;
        while (!ended) {
            const std::shared_ptr<Job> job = shared->take(ended);
            if (!job)
                continue;
            apartment.busyGaveUp = false;
            if (FAILED(started)) {
                job->result = {started, L"COM could not be started for the calls to PowerPoint", {}, false, false};
            } else {
                try {
                    job->result = job->call(apartment);
                } catch (...) {
                    job->result = {E_UNEXPECTED, L"The call to PowerPoint failed", {}, false, false};
                }
                if (job->result.code == RPC_E_CALL_REJECTED && apartment.busyGaveUp)
                    job->result.busy = true;
            }
            SetEvent(job->done.get());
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

AutomationThread::AutomationThread(const PowerPointCalls::Bounds &bounds)
    : m_shared(std::make_shared<Shared>()),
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

AutomationThread::Wait AutomationThread::run(std::function<ComResult(Apartment &)> call, ComResult &result)
{
    if (m_stuck)
        return Wait::Stuck;
    auto job = std::make_shared<Shared::Job>();
    job->call = std::move(call);
    m_shared->post(job);

    if (WaitForSingleObject(job->done.get(), 0) != WAIT_OBJECT_0) {
        // The window goes on while the call is out: painting, Help, a second
        // Start (which the run's own guard turns away), closing.
        enum { Answered = 1, TimedOut = 2 };
        QEventLoop loop;
        QWinEventNotifier answered(job->done.get());
        QObject::connect(&answered, &QWinEventNotifier::activated, &loop, [&loop] { loop.exit(Answered); });
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer); // a coarse minute may run 3 s late
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&loop] { loop.exit(TimedOut); });
        deadline.start(m_bounds.answer);
        const int how = loop.exec();
        if (how != Answered && WaitForSingleObject(job->done.get(), 0) != WAIT_OBJECT_0) {
            // Left to finish on its own; every later call is refused at once.
            m_stuck = true;
            return how == TimedOut ? Wait::NoAnswer : Wait::Ending;
        }
    }
    result = job->result;
    return Wait::Done;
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
