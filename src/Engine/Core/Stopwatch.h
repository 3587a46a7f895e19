// A monotonic stopwatch for measuring how long something real lasts (a finger held down),
// independent of game time. The stopwatches read the running application's clock: the steady
// clock, unless a test gives the application its own so that durations are exact without
// sleeping. The replacement goes with the application; with none running, the steady clock.
#pragma once

#include <cstdint>

namespace Engine
{

class Stopwatch
{
public:
    // Nanoseconds on a monotonic clock.
    using Clock = std::int64_t (*)();

    void Start();
    void Stop();
    void Reset();
    bool IsRunning() const { return _running; }
    // Time accumulated across runs, the current one included.
    double ElapsedMilliseconds() const;

    // Replaces the running application's clock; nullptr restores the steady clock. Does
    // nothing when no application runs.
    static void SetClock(Clock clock);

private:
    static std::int64_t SteadyClock();
    // The running application's clock, read now.
    static std::int64_t Now();

    std::int64_t _startedAt = 0;
    std::int64_t _accumulated = 0;
    bool _running = false;
};

} // namespace Engine
