// Makes the game's sound effects from code: a soft click for button presses and releases, a
// bright two-note chime for coins and a warmer one for a delivery, a rising bubble for a
// refill, a soft thud for a cup in the bin and a clatter for a crash. The clips are registered
// by name in the engine's clip library ("ButtonDown", "ButtonUp", "CoinCollected", "Delivery",
// "Refill", "Bin", "Crash") and made on first use. Noise comes from a generator of its own, so
// making a clip never moves the game's shared random state.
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
    // A sine whose pitch glides from `startHertz` to `endHertz`, swelling in and fading out.
    static std::shared_ptr<const Engine::Audio::AudioClip>
    Glide(std::string name, float startHertz, float endHertz, float seconds, float amplitude);
    // A low knock: a falling sine with a breath of filtered noise.
    static std::shared_ptr<const Engine::Audio::AudioClip> Thud(std::string name, float hertz,
                                                                float amplitude);
    // Porcelain knocking together: a short noise burst over two inharmonic rings.
    static std::shared_ptr<const Engine::Audio::AudioClip> Clatter(std::string name, float amplitude);
};

} // namespace Game::SoundSystem::Scripts::Clips
