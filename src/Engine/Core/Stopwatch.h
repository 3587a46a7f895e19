// A monotonic stopwatch for measuring how long something real lasts (a finger held down),
// independent of game time. All stopwatches read one clock, which tests may replace with
// their own so that durations are exact without sleeping.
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

    // Replaces the clock of every stopwatch; nullptr restores the steady clock.
    static void SetClock(Clock clock) { _clock = clock != nullptr ? clock : &SteadyClock; }

private:
    static std::int64_t SteadyClock();
    static inline Clock _clock = &SteadyClock;

    std::int64_t _startedAt = 0;
    std::int64_t _accumulated = 0;
    bool _running = false;
};

} // namespace Engine
