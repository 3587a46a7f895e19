/*
 * Pauses by saving the time scale and setting it to 0: from a scale of 1.5, Pause stores 1.5 and
 * Resume puts 1.5 back.
 */
#include "Game/GameSystem/Scripts/GamePause.h"

#include "Engine/Core/Time.h"

namespace Game::GameSystem::Scripts
{

bool GamePause::IsPaused()
{
    return _paused && Engine::Time::TimeScale() == 0.0f;
}

void GamePause::Pause()
{
    if (IsPaused())
    {
        return;
    }
    _paused = true;
    _resumeScale = Engine::Time::TimeScale();
    Engine::Time::SetTimeScale(0.0f);
}

void GamePause::Resume()
{
    // A scale set by something else during the pause is kept, not overwritten.
    if (!IsPaused())
    {
        _paused = false;
        return;
    }
    _paused = false;
    Engine::Time::SetTimeScale(_resumeScale);
}

} // namespace Game::GameSystem::Scripts
