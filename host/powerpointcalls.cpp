#include "host/powerpointcalls.h"

#include <algorithm>
#include <utility>

namespace PowerPointCalls {

std::optional<milliseconds> RetryTurnedAwayCall(const Bounds &bounds, Refusal refusal, milliseconds elapsed)
{
    if (refusal == Refusal::Rejected)
        return std::nullopt;
    const milliseconds left = bounds.busy - elapsed;
    if (left < MinimumPause)
        return std::nullopt;
    return std::clamp(bounds.retryInterval, MinimumPause, left);
}

BoundedRetry::BoundedRetry(milliseconds budget, milliseconds interval, Clock clock)
    : m_budget(budget),
      m_interval(interval),
      m_clock(std::move(clock)),
      m_start(m_clock())
{}

std::optional<milliseconds> BoundedRetry::next()
{
    const milliseconds left = m_budget - (m_clock() - m_start);
    if (left < m_interval)
        return std::nullopt;
    return m_interval;
}

milliseconds SteadyNow()
{
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool NotReadyYet(std::uint32_t code)
{
    switch (code) {
    case 0x80080005: // CO_E_SERVER_EXEC_FAILURE: started, but did not register in time
    case 0x80080008: // CO_E_SERVER_STOPPING: an instance ending while another takes over
    case 0x80010001: // RPC_E_CALL_REJECTED: turned the activation away
    case 0x8001010A: // RPC_E_SERVERCALL_RETRYLATER
    case 0x80010108: // RPC_E_DISCONNECTED: the instance asked went away
    case 0x800706BA: // RPC_S_SERVER_UNAVAILABLE
    case 0x80040154: // REGDB_E_CLASSNOTREG: Click-to-Run registers the class late
    case 0x800401F3: // CO_E_CLASSSTRING: the same for the programmatic identifier
        return true;
    default:
        return false;
    }
}

QString Seconds(milliseconds duration)
{
    // Whole seconds, rounded; the bounds are whole seconds outside tests.
    const auto seconds = (duration.count() + 500) / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString BusyText(const Bounds &bounds)
{
    return QStringLiteral("PowerPoint is busy and did not accept the call within %1.").arg(Seconds(bounds.busy));
}

QString NoAnswerText(const Bounds &bounds)
{
    return QStringLiteral("PowerPoint did not answer within %1.").arg(Seconds(bounds.answer));
}

} // namespace PowerPointCalls
