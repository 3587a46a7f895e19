// The game's sound effects by purpose. Content names each clip ({"clip": "CoinCollected"});
// the clips are synthesised by the game at first use (SoundEffectSynth) and shared for the
// rest of the run, so the pointers held here stay valid as long as the configuration.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Audio/AudioClip.h"

#include <memory>

namespace Game::SoundSystem::Scripts::Configurations
{

class SoundConfiguration : public Engine::DataAsset
{
public:
    std::shared_ptr<const Engine::Audio::AudioClip> CoinCollectedSound;
    std::shared_ptr<const Engine::Audio::AudioClip> ButtonDownSound;
    std::shared_ptr<const Engine::Audio::AudioClip> ButtonUpSound;
    std::shared_ptr<const Engine::Audio::AudioClip> DeliverySound;
    std::shared_ptr<const Engine::Audio::AudioClip> CrashSound;
    std::shared_ptr<const Engine::Audio::AudioClip> RefillSound;
    std::shared_ptr<const Engine::Audio::AudioClip> BinSound;

    void Reflect(Engine::FieldReader& reader) override;
};

} // namespace Game::SoundSystem::Scripts::Configurations
