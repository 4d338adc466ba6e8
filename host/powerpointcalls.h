#pragma once

// How the Windows edition treats PowerPoint when it does not answer at once:
// the bounds of every wait and what to do with a call turned away. Kept apart
// from COM so that the rules can be tried on every platform with a clock of
// the test's own.

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace PowerPointCalls {

using std::chrono::milliseconds;

struct Bounds
{
    // A call that PowerPoint turns away as "retry later" (starting, loading
    // add-ins, showing a dialog) is made again for this long.
    milliseconds busy{10000};
    // Pause between two such tries.
    milliseconds retryInterval{250};
    // A call that stays pending (PowerPoint hung) is given up after this.
    milliseconds answer{60000};
    // Right after starting PowerPoint, creating its object is tried again for
    // this long while the failure says that it is not ready yet.
    milliseconds notReady{30000};
    milliseconds notReadyInterval{500};
};

// How PowerPoint turned a call away.
enum class Refusal {
    Rejected,   // for good: trying again will not help
    RetryLater, // busy for now
};

// COM asks this after every turned-away call, `elapsed` after the call was
// first made: wait the result and make the call again, or nothing to give
// up. Never retries past the busy bound: the shortest pause COM allows is
// MinimumPause, and a try that could only start after the bound is not made.
inline constexpr milliseconds MinimumPause{100};
std::optional<milliseconds> RetryTurnedAwayCall(const Bounds &bounds, Refusal refusal, milliseconds elapsed);

// Retrying an attempt for a bounded time, measured from the first attempt by
// the clock given (a monotonic one in the program).
class BoundedRetry
{
public:
    using Clock = std::function<milliseconds()>;

    BoundedRetry(milliseconds budget, milliseconds interval, Clock clock);

    // After a failed attempt: the pause before the next one, or nothing when
    // the next one could not start within the budget.
    std::optional<milliseconds> next();

private:
    milliseconds m_budget;
    milliseconds m_interval;
    Clock m_clock;
    milliseconds m_start;
};

// A monotonic clock for BoundedRetry.
milliseconds SteadyNow();

// Whether a failure to create PowerPoint's object right after the shell has
// started it means "not ready yet": the server has not registered its class
// (it does so late, and Click-to-Run installations make even the class's
// registration appear only once Office runs), turned the activation away, or
// is still starting or handing over to an instance already running. Other
// codes are final.
bool NotReadyYet(std::uint32_t code);

// The report texts.
QString BusyText(const Bounds &bounds);
QString NoAnswerText(const Bounds &bounds);
QString Seconds(milliseconds duration);

} // namespace PowerPointCalls
