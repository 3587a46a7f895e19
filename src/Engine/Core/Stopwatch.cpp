#include "Engine/Core/Stopwatch.h"

#include <chrono>

namespace Engine
{

std::int64_t Stopwatch::SteadyClock()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Stopwatch::Start()
{
    if (!_running)
    {
        _startedAt = _clock();
        _running = true;
    }
}

void Stopwatch::Stop()
{
    if (_running)
    {
        _accumulated += _clock() - _startedAt;
        _running = false;
    }
}

void Stopwatch::Reset()
{
    _accumulated = 0;
    _running = false;
}

double Stopwatch::ElapsedMilliseconds() const
{
    const std::int64_t total = _accumulated + (_running ? _clock() - _startedAt : 0);
    return static_cast<double>(total) / 1.0e6;
}

} // namespace Engine
