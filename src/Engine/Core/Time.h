// Game clocks: the frame delta (scaled and unscaled), the fixed physics step,
// time scale, elapsed time and frame count. Application::Tick advances them;
// inside FixedUpdate, DeltaTime() answers the fixed step. All values in seconds.
#pragma once

#include <cstdint>

namespace Engine
{

class Time
{
public:
    static float DeltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    // Scaled seconds since start-up (advanced per frame, and per step inside FixedUpdate).
    static double Elapsed() { return _inFixedStep ? _fixedElapsed : _elapsed; }
    static double UnscaledElapsed() { return _unscaledElapsed; }
    static std::int64_t FrameCount() { return _frameCount; }
    static bool InFixedStep() { return _inFixedStep; }
    // Longest frame delta the clocks accept; longer real frames are slowed down.
    static float MaximumDeltaTime() { return _maximumDeltaTime; }

private:
    friend class Application;

    static void Reset();
    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();

    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1.0f;
    static inline float _maximumDeltaTime = 1.0f / 3.0f;
    static inline double _elapsed = 0.0;
    static inline double _fixedElapsed = 0.0;
    static inline double _unscaledElapsed = 0.0;
    static inline std::int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

} // namespace Engine
