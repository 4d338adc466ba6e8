/*
 * Tests WaitForAnswer, which blocks on a CallAnswer until another thread calls arrive(), the
 * deadline passes or the application is told to exit. It returns Answered, TimedOut or Ending for
 * those three cases. The CallAnswer is the only state the two sides share. arrive() reports
 * whether a wait still takes the answer; once a wait ends without one, the answer is marked given
 * up and later arrivals return false. Worker threads hold the answer through a shared_ptr, so a
 * late arrival can outlive the wait that gave it up.
 */
#include "core/boundedwait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

// The worker side here is a plain thread, as the office's calls use; the
// PowerPoint edition's apartment thread tells its answers the same way.
class TestBoundedWait : public QObject
{
    Q_OBJECT

private slots:
    void answerBeforeTheWaitEndsItAtOnce();
    void answerFromAnotherThreadEndsTheWait_data();
    void answerFromAnotherThreadEndsTheWait();
    void windowKeepsHandlingEventsWhileWaiting();
    void passedDeadlineGivesTheCallUp();
    void lateAnswerWakesNoOneAndOutlivesTheWait();
    void quittingTheProgramEndsTheWait();
};

void TestBoundedWait::answerBeforeTheWaitEndsItAtOnce()
{
    CallAnswer answer;
    QVERIFY(answer.arrive());
    // A deadline of 0 has already expired, so Answered here shows that an answer which came first
    // wins over the expired deadline.
    QCOMPARE(WaitForAnswer(answer, QDeadlineTimer(0)), WaitEnd::Answered);
    QVERIFY(!answer.givenUp());
}

void TestBoundedWait::answerFromAnotherThreadEndsTheWait_data()
{
    QTest::addColumn<bool>("bounded");
    QTest::newRow("within a bound") << true;
    QTest::newRow("without a bound") << false;
}

void TestBoundedWait::answerFromAnotherThreadEndsTheWait()
{
    QFETCH(bool, bounded);
    auto answer = std::make_shared<CallAnswer>();
    std::atomic<bool> wasWaited{false};
    std::thread worker([answer, &wasWaited] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        wasWaited = answer->arrive();
    });
    // Both rows share the final check: a 60 s bound should still have over 30 s left after the 100
    // ms sleep, and Forever passes through isForever().
    const QDeadlineTimer deadline = bounded ? QDeadlineTimer(60000) : QDeadlineTimer(QDeadlineTimer::Forever);
    const WaitEnd how = WaitForAnswer(*answer, deadline);
    worker.join();
    QCOMPARE(how, WaitEnd::Answered);
    QVERIFY(wasWaited);
    // Ended by the answer, long before the bound.
    QVERIFY(deadline.remainingTime() > 30000 || deadline.isForever());
}

void TestBoundedWait::windowKeepsHandlingEventsWhileWaiting()
{
    auto answer = std::make_shared<CallAnswer>();
    int ticks = 0;
    QTimer tick;
    // This lambda runs only if the wait keeps the event loop turning. The fifth tick, about 50 ms
    // in at 10 ms each, starts the answering thread.
    connect(&tick, &QTimer::timeout, this, [&ticks, answer] {
        // The call comes back only once the window has handled events.
        if (++ticks == 5)
            std::thread([answer] { answer->arrive(); }).detach();
    });
    tick.start(10);
    QCOMPARE(WaitForAnswer(*answer, QDeadlineTimer(60000)), WaitEnd::Answered);
    QVERIFY(ticks >= 5);
}

void TestBoundedWait::passedDeadlineGivesTheCallUp()
{
    CallAnswer answer;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(WaitForAnswer(answer, QDeadlineTimer(300)), WaitEnd::TimedOut);
    // Not before the bound: the wait is the call's whole allowance.
    QVERIFY2(clock.elapsed() >= 299, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(answer.givenUp());
    // After a timeout nobody takes the answer, so arrive() reports false.
    QVERIFY(!answer.arrive());
}

void TestBoundedWait::lateAnswerWakesNoOneAndOutlivesTheWait()
{
    auto answer = std::make_shared<CallAnswer>();
    // It starts true, so a false afterwards can only have come from the late arrive().
    std::atomic<bool> wasWaited{true};
    std::atomic<bool> done{false};
    std::weak_ptr<CallAnswer> watch = answer;
    {
        std::thread([answer, &wasWaited, &done]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            wasWaited = answer->arrive();
            answer.reset();
            done = true;
        }).detach();
        QCOMPARE(WaitForAnswer(*answer, QDeadlineTimer(20)), WaitEnd::TimedOut);
        answer.reset(); // the window lets go first
    }
    QTRY_VERIFY(done);
    QVERIFY(!wasWaited);
    // Once both sides have reset their pointers, expired shows that the thread dropped the last
    // reference and the CallAnswer was freed.
    QVERIFY(watch.expired());
}

void TestBoundedWait::quittingTheProgramEndsTheWait()
{
    CallAnswer answer;
    // The exit fires 50 ms in, and the wait must return Ending long before its 60 s bound.
    QTimer::singleShot(50, this, [] { QCoreApplication::exit(0); });
    QCOMPARE(WaitForAnswer(answer, QDeadlineTimer(60000)), WaitEnd::Ending);
    QVERIFY(answer.givenUp());
}

QTEST_GUILESS_MAIN(TestBoundedWait)
#include "tst_boundedwait.moc"
