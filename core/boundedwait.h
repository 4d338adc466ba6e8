#pragma once

// Waiting for a call that runs off the window's thread, for a bounded time,
// without holding up the window: the window's thread handles its events
// (painting, Help, closing) while it waits. Each edition supplies only the
// worker that makes the call (a thread of its own for the office, the COM
// apartment's thread for PowerPoint) and tells the answer when it is back.

#include <QDeadlineTimer>

#include <mutex>

class QEventLoop;

// How a wait ended.
enum class WaitEnd {
    Answered, // the call came back
    TimedOut, // the deadline passed first; the call is given up
    Ending,   // the program is ending: its event loops were told to quit
};

// Where a call and the window waiting for it meet. Keep it in a
// std::shared_ptr held by both: a call given up on outlives the wait.
class CallAnswer
{
public:
    // Tells that the call came back; from any thread, once. Returns whether
    // the window was still waiting for it (false: it had been given up).
    bool arrive();

    // Whether the window has stopped waiting before the call came back; a
    // worker that takes a while may read it to stop early.
    bool givenUp() const;

private:
    friend WaitEnd WaitForAnswer(CallAnswer &answer, const QDeadlineTimer &deadline);

    mutable std::mutex m_mutex;
    bool m_arrived = false;
    bool m_givenUp = false;
    // The loop the window waits in; null while it does not wait.
    QEventLoop *m_waiter = nullptr;
};

// Handles the window's events until the call's answer arrives, the deadline
// passes or the program ends. The deadline is kept to the millisecond: a
// coarse timer would let a minute run seconds over. An answer that arrives
// later wakes no one.
WaitEnd WaitForAnswer(CallAnswer &answer, const QDeadlineTimer &deadline);
