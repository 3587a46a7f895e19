/*
 * Reads and advances the clocks held by the current Context. Read falls back to constant start
 * values and Write to null when there is no Context. BeginFrame moves the frame clocks; between
 * BeginFixedStep and EndFixedStep, DeltaTime and Elapsed answer from the fixed clock instead.
 */
#include "Engine/Core/Time.h"

#include "Engine/Core/Context.h"

#include <algorithm>

namespace Engine
{

const TimeState& Time::Read()
{
    static const TimeState startValues;
    return Context::HasCurrent() ? Context::Current()._time : startValues;
}

TimeState* Time::Write()
{
    return Context::HasCurrent() ? &Context::Current()._time : nullptr;
}

float Time::DeltaTime()
{
    const TimeState& time = Read();
    return time.InFixedStep ? time.FixedDeltaTime : time.DeltaTime;
}

double Time::Elapsed()
{
    const TimeState& time = Read();
    return time.InFixedStep ? time.FixedElapsed : time.Elapsed;
}

void Time::SetFixedDeltaTime(float seconds)
{
    if (TimeState* time = Write())
    {
        time->FixedDeltaTime = seconds;
    }
}

void Time::SetTimeScale(float scale)
{
    if (TimeState* time = Write())
    {
        time->TimeScale = scale < 0.0f ? 0.0f : scale;
    }
}

// Call only with a current Context. A 0.5 s frame under the 1/3 s limit at scale 0.5 gives
// UnscaledDeltaTime 0.333 and DeltaTime 0.167.
void Time::BeginFrame(float realDelta)
{
    TimeState& time = *Write();
    time.UnscaledDeltaTime = std::clamp(realDelta, 0.0f, time.MaximumDeltaTime);
    time.DeltaTime = time.UnscaledDeltaTime * time.TimeScale;
    time.Elapsed += time.DeltaTime;
    time.UnscaledElapsed += time.UnscaledDeltaTime;
    ++time.FrameCount;
}

void Time::BeginFixedStep()
{
    Write()->InFixedStep = true;
}

void Time::EndFixedStep()
{
    TimeState& time = *Write();
    // Advanced at the end: with the default step, the first step reads Elapsed as 0 and the second
    // as 0.02.
    time.FixedElapsed += time.FixedDeltaTime;
    time.InFixedStep = false;
}

} // namespace Engine
