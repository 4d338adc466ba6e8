#include "core/boundedwait.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// The loop's exit codes. Zero is what quitting the application gives every
// loop of the thread: the program is ending.
constexpr int ExitAnswered = 1;
constexpr int ExitTimedOut = 2;

} // namespace

bool CallAnswer::arrive()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_arrived = true;
    // Queued to the loop itself: if the loop is gone before it runs, the
    // event goes with it.
    if (QEventLoop *waiter = m_waiter)
        QMetaObject::invokeMethod(
            waiter, [waiter] { waiter->exit(ExitAnswered); }, Qt::QueuedConnection);
    return !m_givenUp;
}

bool CallAnswer::givenUp() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_givenUp;
}

WaitEnd WaitForAnswer(CallAnswer &answer, const QDeadlineTimer &deadline)
{
    QEventLoop loop;
    {
        const std::lock_guard<std::mutex> lock(answer.m_mutex);
        if (answer.m_arrived)
            return WaitEnd::Answered;
        answer.m_waiter = &loop;
    }
    QTimer bound;
    if (!deadline.isForever()) {
        bound.setSingleShot(true);
        bound.setTimerType(Qt::PreciseTimer);
        QObject::connect(&bound, &QTimer::timeout, &loop, [&loop] { loop.exit(ExitTimedOut); });
        bound.start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    }
    const int how = loop.exec();

    const std::lock_guard<std::mutex> lock(answer.m_mutex);
    answer.m_waiter = nullptr;
    // An answer that came as the bound passed still counts.
    if (answer.m_arrived)
        return WaitEnd::Answered;
    answer.m_givenUp = true;
    return how == ExitTimedOut ? WaitEnd::TimedOut : WaitEnd::Ending;
}
