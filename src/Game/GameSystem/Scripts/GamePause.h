// Stops and resumes game time for the whole game: while paused the time scale is 0, so cups,
// spawns, zone timers, scaled tweens and particles all hold; UI animations run on unscaled
// time and go on. Resume restores the scale that was set when the pause began (the built-in
// player runs faster than 1). Pauses do not nest: one pause, one resume.
#pragma once

namespace Game::GameSystem::Scripts
{

class GamePause
{
public:
    // A pause ends too when something else sets the time scale (a new application resets it).
    static bool IsPaused();
    static void Pause();
    static void Resume();

private:
    static inline bool _paused = false;
    static inline float _resumeScale = 1.0f;
};

} // namespace Game::GameSystem::Scripts
