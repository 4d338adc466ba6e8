// The rules for a PowerPoint that does not answer at once: which turned-away
// calls are made again and for how long, which creation failures mean "not
// ready yet", and the texts the reports give. The COM side only feeds these
// the numbers COM hands it.

#include "host/powerpointcalls.h"

#include <QTest>

#include <optional>

using namespace PowerPointCalls;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<std::chrono::milliseconds>)
Q_DECLARE_METATYPE(PowerPointCalls::Refusal)

namespace {

// What COM does with a call to a server that answers "retry later" until
// `busyFor` has passed: asks the policy after each refusal, waits what it
// says, and calls again. Returns whether the call got through, and when the
// last try was made.
struct Outcome
{
    bool accepted = false;
    std::chrono::milliseconds lastTry{0};
    int tries = 0;
};

Outcome CallBusyServer(const Bounds &bounds, std::chrono::milliseconds busyFor)
{
    Outcome outcome;
    std::chrono::milliseconds elapsed{0};
    for (;;) {
        ++outcome.tries;
        outcome.lastTry = elapsed;
        if (elapsed >= busyFor) {
            outcome.accepted = true;
            return outcome;
        }
        // The refusal itself takes a moment to come back.
        elapsed += 3ms;
        const std::optional<std::chrono::milliseconds> pause =
            RetryTurnedAwayCall(bounds, Refusal::RetryLater, elapsed);
        if (!pause)
            return outcome;
        elapsed += *pause;
    }
}

} // namespace

class TestPowerPointCalls : public QObject
{
    Q_OBJECT

private slots:
    void theBounds();
    void turnedAwayCall_data();
    void turnedAwayCall();
    void busyServer_data();
    void busyServer();
    void boundedRetry();
    void boundedRetryCountsFromTheFirstAttempt();
    void notReadyYet_data();
    void notReadyYet();
    void texts_data();
    void texts();
};

// The program's own bounds: ten seconds of "retry later", a minute for a
// call that hangs, half a minute for a PowerPoint that is still starting.
void TestPowerPointCalls::theBounds()
{
    const Bounds bounds;
    QCOMPARE(bounds.busy, 10000ms);
    QCOMPARE(bounds.answer, 60000ms);
    QCOMPARE(bounds.notReady, 30000ms);
    QVERIFY(bounds.retryInterval >= MinimumPause);
    QVERIFY(bounds.retryInterval <= 1000ms);
    QVERIFY(bounds.notReadyInterval <= 1000ms);
}

void TestPowerPointCalls::turnedAwayCall_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<std::optional<std::chrono::milliseconds>>("expected");
    const std::optional<std::chrono::milliseconds> giveUp;
    QTest::newRow("rejected for good, at once") << Refusal::Rejected << 250 << 0 << giveUp;
    QTest::newRow("rejected for good, later") << Refusal::Rejected << 250 << 5000 << giveUp;
    QTest::newRow("busy, first refusal") << Refusal::RetryLater << 250 << 0 << std::optional(250ms);
    QTest::newRow("busy, halfway") << Refusal::RetryLater << 250 << 5000 << std::optional(250ms);
    QTest::newRow("busy, a whole pause left") << Refusal::RetryLater << 250 << 9750 << std::optional(250ms);
    QTest::newRow("busy, the pause cut to the bound") << Refusal::RetryLater << 250 << 9800 << std::optional(200ms);
    QTest::newRow("busy, the shortest pause left") << Refusal::RetryLater << 250 << 9900 << std::optional(100ms);
    QTest::newRow("busy, less than the shortest pause left") << Refusal::RetryLater << 250 << 9901 << giveUp;
    QTest::newRow("busy, at the bound") << Refusal::RetryLater << 250 << 10000 << giveUp;
    QTest::newRow("busy, past the bound") << Refusal::RetryLater << 250 << 60000 << giveUp;
    // Below 100 ms COM would not wait at all but call again at once.
    QTest::newRow("pause raised to what COM waits") << Refusal::RetryLater << 10 << 0 << std::optional(100ms);
}

void TestPowerPointCalls::turnedAwayCall()
{
    QFETCH(Refusal, refusal);
    QFETCH(int, interval);
    QFETCH(int, elapsed);
    QFETCH(std::optional<std::chrono::milliseconds>, expected);
    Bounds bounds;
    bounds.retryInterval = std::chrono::milliseconds(interval);
    QCOMPARE(RetryTurnedAwayCall(bounds, refusal, std::chrono::milliseconds(elapsed)), expected);
}

void TestPowerPointCalls::busyServer_data()
{
    QTest::addColumn<int>("busyFor");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("not busy") << 0 << true;
    QTest::newRow("busy for a moment") << 700 << true;
    QTest::newRow("busy for nine seconds") << 9000 << true;
    QTest::newRow("busy for eleven seconds") << 11000 << false;
    QTest::newRow("busy for good") << 3600000 << false;
}

// The calls that COM makes under the policy: a server busy for less than
// the bound is reached, one busy for longer is given up within the bound.
void TestPowerPointCalls::busyServer()
{
    QFETCH(int, busyFor);
    QFETCH(bool, accepted);
    const Bounds bounds;
    const Outcome outcome = CallBusyServer(bounds, std::chrono::milliseconds(busyFor));
    QCOMPARE(outcome.accepted, accepted);
    QVERIFY(outcome.lastTry <= bounds.busy);
    if (accepted) {
        // Reached within one pause of the moment the server was free.
        QVERIFY(outcome.lastTry < std::chrono::milliseconds(busyFor) + bounds.retryInterval + 10ms);
    } else {
        // Kept trying until the bound was nearly spent, and no further.
        QVERIFY2(outcome.lastTry > bounds.busy - bounds.retryInterval - 10ms,
                 qPrintable(QString::number(outcome.lastTry.count())));
        QVERIFY(outcome.tries > 10);
    }
}

void TestPowerPointCalls::boundedRetry()
{
    std::chrono::milliseconds now{123456};
    BoundedRetry retry(30000ms, 500ms, [&now] { return now; });
    int attempts = 1;
    std::optional<std::chrono::milliseconds> pause;
    // Each attempt takes a while to fail, as a real activation does.
    while ((now += 1500ms, pause = retry.next())) {
        QCOMPARE(*pause, 500ms);
        now += *pause;
        ++attempts;
    }
    // An attempt every 2 s, from 0 s to 30 s: the 16th starts at the bound.
    QCOMPARE(attempts, 16);
    QVERIFY(now - 123456ms <= 30000ms + 1500ms);
    // Once spent it stays spent.
    now += 100000ms;
    QVERIFY(!retry.next());
}

void TestPowerPointCalls::boundedRetryCountsFromTheFirstAttempt()
{
    std::chrono::milliseconds now{0};
    BoundedRetry retry(30000ms, 500ms, [&now] { return now; });
    // One attempt that hung for 29.6 s leaves no room for another.
    now = 29600ms;
    QVERIFY(!retry.next());

    std::chrono::milliseconds later{0};
    BoundedRetry second(30000ms, 500ms, [&later] { return later; });
    later = 29500ms;
    QCOMPARE(second.next(), std::optional(500ms));
}

void TestPowerPointCalls::notReadyYet_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<bool>("notReady");
    QTest::newRow("server execution failed") << 0x80080005u << true;
    QTest::newRow("server stopping") << 0x80080008u << true;
    QTest::newRow("call rejected") << 0x80010001u << true;
    QTest::newRow("retry later") << 0x8001010Au << true;
    QTest::newRow("disconnected") << 0x80010108u << true;
    QTest::newRow("RPC server unavailable") << 0x800706BAu << true;
    QTest::newRow("class not registered") << 0x80040154u << true;
    QTest::newRow("invalid class string") << 0x800401F3u << true;
    QTest::newRow("no such interface") << 0x80004002u << false;
    QTest::newRow("access denied") << 0x80070005u << false;
    QTest::newRow("out of memory") << 0x8007000Eu << false;
    QTest::newRow("unspecified") << 0x80004005u << false;
    QTest::newRow("success") << 0u << false;
}

void TestPowerPointCalls::notReadyYet()
{
    QFETCH(quint32, code);
    QFETCH(bool, notReady);
    QCOMPARE(NotReadyYet(code), notReady);
}

void TestPowerPointCalls::texts_data()
{
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("busyText");
    QTest::addColumn<QString>("noAnswerText");
    const Bounds bounds;
    QTest::newRow("the program's bounds")
        << int(bounds.busy.count()) << int(bounds.answer.count())
        << QStringLiteral("PowerPoint is busy and did not accept the call within 10 seconds.")
        << QStringLiteral("PowerPoint did not answer within 60 seconds.");
    QTest::newRow("short bounds") << 1000 << 3000
                                  << QStringLiteral("PowerPoint is busy and did not accept the call within 1 second.")
                                  << QStringLiteral("PowerPoint did not answer within 3 seconds.");
    QTest::newRow("rounded") << 2500 << 1499
                             << QStringLiteral("PowerPoint is busy and did not accept the call within 3 seconds.")
                             << QStringLiteral("PowerPoint did not answer within 1 second.");
}

void TestPowerPointCalls::texts()
{
    QFETCH(int, busy);
    QFETCH(int, answer);
    QFETCH(QString, busyText);
    QFETCH(QString, noAnswerText);
    Bounds bounds;
    bounds.busy = std::chrono::milliseconds(busy);
    bounds.answer = std::chrono::milliseconds(answer);
    QCOMPARE(BusyText(bounds), busyText);
    QCOMPARE(NoAnswerText(bounds), noAnswerText);
}

QTEST_GUILESS_MAIN(TestPowerPointCalls)
#include "tst_powerpointcalls.moc"
