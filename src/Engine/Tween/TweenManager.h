// Runs every live tween once per frame, after the components' Update.
#pragma once

namespace Engine::Tween
{

class TweenManager
{
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Scaled tweens advance by scaledDelta, unscaled ones by unscaledDelta (seconds).
    void Update(float scaledDelta, float unscaledDelta)
    {
        (void)scaledDelta;
        (void)unscaledDelta;
    }
};

} // namespace Engine::Tween
