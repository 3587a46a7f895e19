/*
 * Adds up finished runs in _accumulated and, while running, the time since _startedAt, reading the
 * clock set in the running application's TimeState or else the steady clock.
 */
#include "Engine/Core/Stopwatch.h"

#include "Engine/Core/Time.h"

#include <chrono>

namespace Engine
{

std::int64_t Stopwatch::SteadyClock()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t Stopwatch::Now()
{
    const Clock clock = Time::Read().RealClock;
    return clock != nullptr ? clock() : SteadyClock();
}

void Stopwatch::SetClock(Clock clock)
{
    if (TimeState* time = Time::Write())
    {
        time->RealClock = clock;
    }
}

// Ignored while running, so the run keeps its first start time.
void Stopwatch::Start()
{
    if (!_running)
    {
        _startedAt = Now();
        _running = true;
    }
}

void Stopwatch::Stop()
{
    if (_running)
    {
        _accumulated += Now() - _startedAt;
        _running = false;
    }
}

void Stopwatch::Reset()
{
    _accumulated = 0;
    _running = false;
}

// Started at 1,000,000 ns and read at 4,000,000 ns, a first run gives 3.0 ms.
double Stopwatch::ElapsedMilliseconds() const
{
    const std::int64_t total = _accumulated + (_running ? Now() - _startedAt : 0);
    return static_cast<double>(total) / 1.0e6;
}

} // namespace Engine
