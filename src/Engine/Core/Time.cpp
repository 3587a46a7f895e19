#include "Engine/Core/Time.h"

#include <algorithm>

namespace Engine
{

void Time::Reset()
{
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _fixedDeltaTime = 0.02f;
    _timeScale = 1.0f;
    _elapsed = 0.0;
    _fixedElapsed = 0.0;
    _unscaledElapsed = 0.0;
    _frameCount = 0;
    _inFixedStep = false;
}

void Time::BeginFrame(float realDelta)
{
    _unscaledDeltaTime = std::clamp(realDelta, 0.0f, _maximumDeltaTime);
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _elapsed += _deltaTime;
    _unscaledElapsed += _unscaledDeltaTime;
    ++_frameCount;
}

void Time::BeginFixedStep()
{
    _inFixedStep = true;
}

void Time::EndFixedStep()
{
    _fixedElapsed += _fixedDeltaTime;
    _inFixedStep = false;
}

} // namespace Engine
