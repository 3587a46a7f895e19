// The sound-effects system: plays the button and coin sounds through a small pool of
// sources on its own object, all routed to one mixer group, and holds the player's sound
// toggle (persisted under "orvik_sound_effects_enabled"). Off means the mixer's master
// level sits at -80 dB and no new effect starts. The sources live as long as the system.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <array>
#include <memory>
#include <string_view>

namespace Engine::Audio
{
class AudioMixerGroup;
class AudioSource;
} // namespace Engine::Audio

namespace Game::SoundSystem::Controllers
{

class SoundController : public GameSystem::Scripts::GameSystemBase<SoundController>
{
public:
    bool SoundsEffectsEnabled() const { return _soundsEffectsEnabled; }

    void PlayButtonDownSound();
    void PlayButtonUpSound();
    void PlayCoinTakenSound();
    // Stores the choice at once and sets the master level to 0 dB (on) or -80 dB (off).
    void ToggleSoundEffects(bool isEnabled);

    void Reflect(Engine::FieldReader& reader) override;
    // The first frame after creation: applies the stored toggle to the mixer.
    void Start() override;

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    static constexpr std::string_view _soundEffectsEnabledPrefKey = "orvik_sound_effects_enabled";
    static constexpr std::string_view _masterVolumeLevelMixerValueKey = "MasterVolumeLevel";
    static constexpr int _oneShotAudioSourcePoolCount = 2;

    void SetSoundsEffectsEnabled(bool enabled);
    void SetMasterVolume(float decibels);
    static float RandomizedPitchValue();
    void UpdateVolume(float volume);
    void PlaySoundEffect(const std::shared_ptr<const Engine::Audio::AudioClip>& clip, float pitchValue);
    Engine::Audio::AudioSource& GetNextSoundEffectAudioSource();

    Engine::Audio::AudioMixerGroup* _mainAudioMixerGroup = nullptr;
    std::array<Engine::Audio::AudioSource*, _oneShotAudioSourcePoolCount> _oneShotSoundEffectAudioSources{};
    int _currentAudioSourceIndex = -1;
    bool _soundsEffectsEnabled = true;
};

} // namespace Game::SoundSystem::Controllers
