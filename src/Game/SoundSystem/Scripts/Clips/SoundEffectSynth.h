// Makes the game's sound effects from code: a soft click for button presses and releases
// and a bright two-note chime for coins. The clips are registered by name in the engine's
// clip library ("ButtonDown", "ButtonUp", "CoinCollected") and made on first use.
#pragma once

#include "Engine/Audio/AudioClip.h"

#include <memory>
#include <string>

namespace Game::SoundSystem::Scripts::Clips
{

class SoundEffectSynth
{
public:
    static constexpr int SampleRate = 44100;

    // A short tick whose pitch falls from `startHertz` to `endHertz` while it decays.
    static std::shared_ptr<const Engine::Audio::AudioClip> Click(std::string name, float startHertz,
                                                                 float endHertz, float amplitude);
    // Two bell-like notes, the second a fourth above the first and ringing longer.
    static std::shared_ptr<const Engine::Audio::AudioClip> Chime(std::string name, float firstHertz,
                                                                 float amplitude);
};

} // namespace Game::SoundSystem::Scripts::Clips
