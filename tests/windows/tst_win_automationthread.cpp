// The thread that every call to PowerPoint runs on: a single-threaded
// apartment of its own with the message filter registered, calls run in
// order, a call that hangs given up at the bound while the window's event
// loop goes on, and the program's end not held up by it. And the window's
// side of a call that PowerPoint kept turning away as busy: the box and what
// each of its answers does, with the registered filter giving up the call as
// COM would have it do.

#include "core/applicationtitle.h"
#include "core/failure.h"
#include "host/automationthread_win.h"
#include "host/comobject_win.h"
#include "host/powerpoint_win.h"

#include "fakedialogs.h"
#include "recordingwindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

PowerPointCalls::Bounds ShortBounds()
{
    PowerPointCalls::Bounds bounds;
    bounds.answer = 500ms;
    return bounds;
}

// The smallest object that COM marshals between apartments (IDispatch has
// its proxy in the system); GetTypeInfoCount tells `called`.
class CallCounter final : public ComObject<IDispatch, IID_IDispatch>
{
public:
    explicit CallCounter(std::function<void()> called) : m_called(std::move(called)) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        m_called();
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return E_NOTIMPL;
    }

private:
    std::function<void()> m_called;
};

} // namespace

class TestWinAutomationThread : public QObject
{
    Q_OBJECT

private slots:
    void callsRunInOrderOnOneApartment();
    void messageFilter_data();
    void messageFilter();
    void aCallThatHangsIsGivenUp();
    void theEventLoopGoesOnDuringACall();
    void pausesHandleComsCalls();
    void callsUnderWayAreCounted();
    void busyBoxAnswers_data();
    void busyBoxAnswers();
    // Last: it ends the application's event loops.
    void endingTheProgramEndsTheWait();
};

void TestWinAutomationThread::callsRunInOrderOnOneApartment()
{
    AutomationThread thread{PowerPointCalls::Bounds()};
    auto threads = std::make_shared<std::vector<DWORD>>();
    auto apartments = std::make_shared<std::vector<APTTYPE>>();
    for (int i = 0; i < 3; ++i) {
        ComResult result;
        const AutomationThread::Wait wait = thread.run(
            [threads, apartments, i](Apartment &) {
                threads->push_back(GetCurrentThreadId());
                APTTYPE type = APTTYPE_CURRENT;
                APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
                CoGetApartmentType(&type, &qualifier);
                apartments->push_back(type);
                return ComResult{i == 1 ? E_FAIL : S_OK, L"call " + std::to_wstring(i)};
            },
            result);
        QCOMPARE(wait, AutomationThread::Wait::Done);
        QCOMPARE(result.code, i == 1 ? E_FAIL : S_OK);
        QVERIFY(result.what == L"call " + std::to_wstring(i));
    }
    QCOMPARE(threads->size(), size_t(3));
    QVERIFY(threads->at(0) != GetCurrentThreadId());
    QCOMPARE(threads->at(1), threads->at(0));
    QCOMPARE(threads->at(2), threads->at(0));
    for (const APTTYPE type : *apartments)
        QVERIFY(type == APTTYPE_STA || type == APTTYPE_MAINSTA);
    QVERIFY(!thread.stuck());
}

// What the filter registered on the thread tells COM after PowerPoint
// turned a call away, and whether it notes that it gave up a busy one.
void TestWinAutomationThread::messageFilter_data()
{
    QTest::addColumn<int>("busyBound");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("rejectType");
    QTest::addColumn<quint32>("answer");
    QTest::addColumn<bool>("gaveUpBusy");
    QTest::newRow("busy, at once") << 10000 << 0 << int(SERVERCALL_RETRYLATER) << 250u << false;
    QTest::newRow("busy, near the bound") << 10000 << 9850 << int(SERVERCALL_RETRYLATER) << 150u << false;
    QTest::newRow("busy, at the bound") << 10000 << 10000 << int(SERVERCALL_RETRYLATER) << 0xFFFFFFFFu << true;
    QTest::newRow("busy, a shorter bound") << 2000 << 1950 << int(SERVERCALL_RETRYLATER) << 0xFFFFFFFFu << true;
    QTest::newRow("turned away for good") << 10000 << 0 << int(SERVERCALL_REJECTED) << 0xFFFFFFFFu << false;
}

void TestWinAutomationThread::messageFilter()
{
    QFETCH(int, busyBound);
    QFETCH(int, elapsed);
    QFETCH(int, rejectType);
    QFETCH(quint32, answer);
    QFETCH(bool, gaveUpBusy);
    PowerPointCalls::Bounds bounds;
    bounds.busy = std::chrono::milliseconds(busyBound);
    AutomationThread thread(bounds);

    struct Seen
    {
        bool registered = false;
        DWORD answer = 0;
        bool gaveUpBusy = false;
    };
    auto seen = std::make_shared<Seen>();
    ComResult result;
    const AutomationThread::Wait wait = thread.run(
        [seen, elapsed, rejectType](Apartment &apartment) {
            IMessageFilter *filter = nullptr;
            CoRegisterMessageFilter(nullptr, &filter);
            seen->registered = filter != nullptr;
            if (filter) {
                seen->answer = filter->RetryRejectedCall(nullptr, DWORD(elapsed), DWORD(rejectType));
                seen->gaveUpBusy = apartment.busyGaveUp;
                CoRegisterMessageFilter(filter, nullptr);
                filter->Release();
            }
            return ComResult{};
        },
        result);
    QCOMPARE(wait, AutomationThread::Wait::Done);
    QVERIFY(seen->registered);
    QCOMPARE(quint32(seen->answer), answer);
    QCOMPARE(seen->gaveUpBusy, gaveUpBusy);
}

// Given up at the bound; later calls are refused at once, and what is left
// to do (letting go of PowerPoint) is done once the hung call returns.
void TestWinAutomationThread::aCallThatHangsIsGivenUp()
{
    AutomationThread thread(ShortBounds());
    auto order = std::make_shared<std::vector<int>>();
    ComResult result;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(thread.run(
                 [order](Apartment &) {
                     Sleep(3000);
                     order->push_back(1);
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::NoAnswer);
    QVERIFY2(clock.elapsed() >= 450 && clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(thread.stuck());

    clock.restart();
    QCOMPARE(thread.run(
                 [order](Apartment &) {
                     order->push_back(2);
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::Stuck);
    QVERIFY(clock.elapsed() < 200);

    auto leftDone = std::make_shared<std::atomic<bool>>(false);
    thread.runOrLeave([order, leftDone](Apartment &) {
        order->push_back(3);
        *leftDone = true;
        return ComResult{};
    });
    QVERIFY(clock.elapsed() < 200);
    QTRY_VERIFY_WITH_TIMEOUT(*leftDone, 10000);
    QCOMPARE(*order, (std::vector<int>{1, 3}));
}

void TestWinAutomationThread::theEventLoopGoesOnDuringACall()
{
    AutomationThread thread{PowerPointCalls::Bounds()};
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&ticks] { ++ticks; });
    tick.start(50);
    ComResult result;
    QCOMPARE(thread.run(
                 [](Apartment &) {
                     Sleep(1000);
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::Done);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

// Between two tries the thread waits in COM's own way, so that calls that COM
// brings to the apartment meanwhile are handled rather than held until the
// pause ends: an object of the apartment is called from another thread while
// the apartment pauses, and the call comes back long before the pause ends.
void TestWinAutomationThread::pausesHandleComsCalls()
{
    AutomationThread thread{PowerPointCalls::Bounds()};
    struct Seen
    {
        std::atomic<qint64> answeredAfter{-1};
        std::atomic<qint64> paused{0};
        std::atomic<bool> calledOnTheApartment{false};
    };
    auto seen = std::make_shared<Seen>();
    ComResult result;
    QCOMPARE(thread.run(
                 [seen](Apartment &apartment) {
                     const DWORD apartmentThread = GetCurrentThreadId();
                     auto *object = new CallCounter([seen, apartmentThread] {
                         seen->calledOnTheApartment = GetCurrentThreadId() == apartmentThread;
                     });
                     IStream *marshalled = nullptr;
                     const HRESULT put = CoMarshalInterThreadInterfaceInStream(IID_IDispatch, object, &marshalled);
                     object->Release();
                     if (FAILED(put))
                         return ComResult{put, L"marshal"};
                     std::thread caller([seen, marshalled] {
                         CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                         IDispatch *proxy = nullptr;
                         if (SUCCEEDED(CoGetInterfaceAndReleaseStream(marshalled, IID_IDispatch,
                                                                      reinterpret_cast<void **>(&proxy)))) {
                             QElapsedTimer clock;
                             clock.start();
                             UINT count = 0;
                             if (SUCCEEDED(proxy->GetTypeInfoCount(&count)))
                                 seen->answeredAfter = clock.elapsed();
                             proxy->Release();
                         }
                         CoUninitialize();
                     });
                     QElapsedTimer clock;
                     clock.start();
                     apartment.pause(3000ms);
                     seen->paused = clock.elapsed();
                     caller.join();
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::Done);
    QCOMPARE(result.code, S_OK);
    QVERIFY2(seen->paused >= 2900, qPrintable(QString::number(seen->paused)));
    QVERIFY(seen->calledOnTheApartment);
    QVERIFY2(seen->answeredAfter >= 0 && seen->answeredAfter < 2000, qPrintable(QString::number(seen->answeredAfter)));
}

// A call the window waits for, and one given up that has not come back, are
// under way; once it has come back, nothing is. Every thread sharing the
// count adds to it.
void TestWinAutomationThread::callsUnderWayAreCounted()
{
    auto underWay = std::make_shared<std::atomic<int>>(0);
    AutomationThread other(ShortBounds(), underWay);
    AutomationThread thread(ShortBounds(), underWay);
    auto seenDuring = std::make_shared<std::atomic<int>>(-1);
    ComResult result;
    QCOMPARE(thread.run(
                 [underWay, seenDuring](Apartment &) {
                     *seenDuring = underWay->load();
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::Done);
    QCOMPARE(seenDuring->load(), 1);
    QCOMPARE(underWay->load(), 0);

    auto release = std::make_shared<std::atomic<bool>>(false);
    QCOMPARE(other.run(
                 [release](Apartment &) {
                     while (!*release)
                         Sleep(20);
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::NoAnswer);
    QCOMPARE(underWay->load(), 1);
    *release = true;
    QTRY_COMPARE_WITH_TIMEOUT(underWay->load(), 0, 10000);
}

// PowerPoint turns the call away as "retry later" for the whole busy bound:
// the filter registered on the thread gives it up, naming PowerPoint's
// thread, and the window asks the user. Retry makes the call again, Switch
// To brings that thread's window forward and leaves the box up, Cancel (or
// no one to ask) reports the busy PowerPoint.
void TestWinAutomationThread::busyBoxAnswers_data()
{
    QTest::addColumn<bool>("asking");
    QTest::addColumn<int>("busyCalls"); // the first calls that PowerPoint turns away
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("switches");
    QTest::addColumn<bool>("fails");
    using B = FakeDialogs::BusyButton;
    QTest::newRow("Cancel") << true << 1 << QList<int>{int(B::Cancel)} << 1 << 1 << 0 << true;
    QTest::newRow("Retry, then taken") << true << 1 << QList<int>{int(B::Retry)} << 2 << 1 << 0 << false;
    QTest::newRow("Retry, busy again, Cancel")
        << true << 2 << QList<int>{int(B::Retry), int(B::Cancel)} << 2 << 2 << 0 << true;
    QTest::newRow("Switch To, Retry") << true << 1 << QList<int>{int(B::SwitchTo), int(B::Retry)} << 2 << 1 << 1
                                      << false;
    QTest::newRow("no one to ask") << false << 1 << QList<int>() << 1 << 0 << 0 << true;
}

void TestWinAutomationThread::busyBoxAnswers()
{
    QFETCH(bool, asking);
    QFETCH(int, busyCalls);
    QFETCH(QList<int>, answers);
    QFETCH(int, calls);
    QFETCH(int, boxes);
    QFETCH(int, switches);
    QFETCH(bool, fails);
    const PowerPointCalls::Bounds bounds;
    const DWORD powerPointThread = 4242;
    FakeDialogs dialogs;
    for (const int answer : answers)
        dialogs.busyAnswers << FakeDialogs::BusyButton(answer);
    RecordingWindows windows;
    const auto underWay = std::make_shared<std::atomic<int>>(0);
    AutomationThread thread(bounds, underWay);
    // While the user is asked, the run counts as under way: closing the
    // window then ends the program, as during a call.
    QList<int> underWayWhileAsked;
    dialogs.onBusyQuestion = [&underWayWhileAsked, underWay] { underWayWhileAsked << underWay->load(); };

    struct Seen
    {
        std::atomic<int> calls{0};
        std::atomic<DWORD> filterAnswer{0};
    };
    auto seen = std::make_shared<Seen>();
    const auto call = [seen, busyCalls, bounds, powerPointThread](Apartment &) {
        if (++seen->calls > busyCalls)
            return ComResult{};
        // As COM asks the filter once the busy bound has passed.
        IMessageFilter *filter = nullptr;
        CoRegisterMessageFilter(nullptr, &filter);
        if (!filter)
            return ComResult{E_FAIL, L"no message filter"};
        seen->filterAnswer = filter->RetryRejectedCall(reinterpret_cast<HTASK>(std::uintptr_t(powerPointThread)),
                                                       DWORD(bounds.busy.count()), SERVERCALL_RETRYLATER);
        CoRegisterMessageFilter(filter, nullptr);
        filter->Release();
        return ComResult{RPC_E_CALL_REJECTED, L"PowerPoint's Open failed"};
    };

    QString failure;
    try {
        CallPowerPoint(thread, bounds, asking ? &dialogs : nullptr, windows, call);
    } catch (const Failure &failed) {
        failure = failed.description();
    }

    QCOMPARE(quint32(seen->filterAnswer), 0xFFFFFFFFu);
    QCOMPARE(seen->calls.load(), calls);
    QCOMPARE(failure,
             fails ? QStringLiteral("PowerPoint is busy and did not accept the call within 10 seconds.") : QString());
    QCOMPARE(dialogs.busyQuestions.size(), boxes);
    for (const FakeDialogs::BusyQuestion &question : dialogs.busyQuestions) {
        QCOMPARE(question.text, QStringLiteral("PowerPoint is busy. It may be showing a dialog box: switch to it and "
                                               "finish there, then choose Retry."));
        QCOMPARE(question.caption, ApplicationTitle());
    }
    QCOMPARE(windows.broughtForward(), std::vector<DWORD>(size_t(switches), powerPointThread));
    QVERIFY(windows.allowed().isEmpty());
    QCOMPARE(underWayWhileAsked, QList<int>(boxes, 1));
    QCOMPARE(underWay->load(), 0);
}

// Closing the window leaves every event loop: the wait ends at once rather
// than at the bound, and nothing waits for the call any more.
void TestWinAutomationThread::endingTheProgramEndsTheWait()
{
    AutomationThread thread{PowerPointCalls::Bounds()};
    QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
    ComResult result;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(thread.run(
                 [](Apartment &) {
                     Sleep(5000);
                     return ComResult{};
                 },
                 result),
             AutomationThread::Wait::Ending);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(thread.stuck());
}

QTEST_MAIN(TestWinAutomationThread)
#include "tst_win_automationthread.moc"
