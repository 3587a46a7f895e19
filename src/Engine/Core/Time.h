// Game clocks: the frame delta (scaled and unscaled), the fixed physics step,
// time scale, elapsed time and frame count. Application::Tick advances them;
// inside FixedUpdate, DeltaTime() answers the fixed step. All values in seconds.
// The clocks belong to the running application (a new one starts them at zero);
// with none running they read their start values and setting them does nothing.
#pragma once

#include <cstdint>

namespace Engine
{

// The clocks' values, kept by the running application's Context.
struct TimeState
{
    float DeltaTime = 0.0f;
    float UnscaledDeltaTime = 0.0f;
    float FixedDeltaTime = 0.02f;
    float TimeScale = 1.0f;
    float MaximumDeltaTime = 1.0f / 3.0f;
    double Elapsed = 0.0;
    double FixedElapsed = 0.0;
    double UnscaledElapsed = 0.0;
    std::int64_t FrameCount = 0;
    bool InFixedStep = false;
    // The clock stopwatches read (nanoseconds, monotonic); null for the steady clock.
    std::int64_t (*RealClock)() = nullptr;
};

class Time
{
public:
    static float DeltaTime();
    static float UnscaledDeltaTime() { return Read().UnscaledDeltaTime; }
    static float FixedDeltaTime() { return Read().FixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale() { return Read().TimeScale; }
    static void SetTimeScale(float scale);
    // Scaled seconds since start-up (advanced per frame, and per step inside FixedUpdate).
    static double Elapsed();
    static double UnscaledElapsed() { return Read().UnscaledElapsed; }
    static std::int64_t FrameCount() { return Read().FrameCount; }
    static bool InFixedStep() { return Read().InFixedStep; }
    // Longest frame delta the clocks accept; longer real frames are slowed down.
    static float MaximumDeltaTime() { return Read().MaximumDeltaTime; }

private:
    friend class Application;
    friend class Stopwatch;

    // The running application's clocks, or their start values when none runs.
    static const TimeState& Read();
    // The running application's clocks, or null when none runs.
    static TimeState* Write();

    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
};

} // namespace Engine
