// The thread that every call to PowerPoint runs on: a single-threaded
// apartment of its own with the message filter registered, calls run in
// order, a call that hangs given up at the bound while the window's event
// loop goes on, and the program's end not held up by it.

#include "host/automationthread_win.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <objbase.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

PowerPointCalls::Bounds ShortBounds()
{
    PowerPointCalls::Bounds bounds;
    bounds.answer = 500ms;
    return bounds;
}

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
                return ComResult{i == 1 ? E_FAIL : S_OK, L"call " + std::to_wstring(i), {}, false, false};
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
