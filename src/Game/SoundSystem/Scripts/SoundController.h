// The sound-effects system: plays the button, coin and play sounds (delivery, crash, refill,
// bin) through a small pool of sources on its own object, all routed to one mixer group, and
// holds the player's sound toggle (persisted under "orvik_sound_effects_enabled"). Off means
// the mixer's master level sits at -80 dB and no new effect starts. Effects that overlap are
// turned down so that their peaks together stay under Headroom: a burst of coins never clips.
// The sources live as long as the system.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>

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
    void PlayDeliverySound();
    void PlayCrashSound();
    void PlayRefillSound();
    void PlayBinSound();

    // Runs `play` on the controller when the system is up (game objects outlive it at exit).
    template <class Play> static void IfRunning(Play play)
    {
        if (const auto controller = Instance(); controller && !controller->IsDestroying())
        {
            play(*controller);
        }
    }

    // The most the peaks of the effects sounding at once may add up to (about -2 dBFS).
    static constexpr float Headroom = 0.8f;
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
    // The volume scale that keeps a new effect of `peak` within Headroom beside those still
    // sounding, and books it until `seconds` from now.
    float MixVolumeFor(float peak, float seconds);
    float PeakOf(const Engine::Audio::AudioClip& clip);

    struct Sounding
    {
        double EndsAt = 0.0; // seconds of the audio clock
        float Peak = 0.0f;
    };
    static constexpr std::size_t _soundingCapacity = 32;

    Engine::Audio::AudioMixerGroup* _mainAudioMixerGroup = nullptr;
    std::array<Engine::Audio::AudioSource*, _oneShotAudioSourcePoolCount> _oneShotSoundEffectAudioSources{};
    int _currentAudioSourceIndex = -1;
    std::array<Sounding, _soundingCapacity> _sounding{};
    std::unordered_map<const Engine::Audio::AudioClip*, float> _clipPeaks;
    bool _soundsEffectsEnabled = true;
};

} // namespace Game::SoundSystem::Controllers
