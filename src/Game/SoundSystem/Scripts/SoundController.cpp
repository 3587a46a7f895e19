/*
 * Plays one-shot sound effects through a rotating pool of audio sources and keeps the on/off
 * setting in the player preferences. OnInitialize must run before the first effect, as it loads
 * the setting and fills the pool; Start then brings the mixer volume in line. A play request
 * passes the on/off and null checks, takes the next source, and is scaled so that the peaks of
 * overlapping effects stay within Headroom.
 */
#include "Game/SoundSystem/Scripts/SoundController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Audio/AudioFields.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/SoundSystem/Scripts/Configurations/SoundConfiguration.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Game::SoundSystem::Controllers
{

namespace
{
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

constexpr float SoundOnDecibels = 0.0f;
// -80 dB is a factor of 0.0001, in effect silence.
constexpr float SoundOffDecibels = -80.0f;
constexpr float PitchSpread = 0.2f;

const Scripts::Configurations::SoundConfiguration& Sounds()
{
    return GameConfigurationSystem::GameConfiguration::Instance()->SoundConfiguration();
}
} // namespace

void SoundController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_mainAudioMixerGroup", _mainAudioMixerGroup);
}

void SoundController::OnInitialize()
{
    // Writes the loaded value straight back, so the default of true is stored on a first run. The
    // mixer is left alone until Start.
    SetSoundsEffectsEnabled(OrvikPlayerDataManager::GetBooleanPlayerPref(_soundEffectsEnabledPrefKey, true));
    for (std::size_t i = 0; i < _oneShotSoundEffectAudioSources.size(); ++i)
    {
        auto& source = GetObject().AddComponent<Engine::Audio::AudioSource>();
        source.SetOutputAudioMixerGroup(_mainAudioMixerGroup);
        source.SetPlayOnAwake(false);
        _oneShotSoundEffectAudioSources[i] = &source;
    }
}

void SoundController::Start()
{
    ToggleSoundEffects(SoundsEffectsEnabled());
}

void SoundController::PlayButtonDownSound()
{
    PlaySoundEffect(Sounds().ButtonDownSound, 1.0f);
}

void SoundController::PlayButtonUpSound()
{
    PlaySoundEffect(Sounds().ButtonUpSound, 1.0f);
}

void SoundController::PlayCoinTakenSound()
{
    // The pitch varies so that coins taken in quick succession do not sound identical.
    PlaySoundEffect(Sounds().CoinCollectedSound, RandomizedPitchValue());
}

void SoundController::PlayDeliverySound()
{
    PlaySoundEffect(Sounds().DeliverySound, 1.0f);
}

void SoundController::PlayCrashSound()
{
    PlaySoundEffect(Sounds().CrashSound, 1.0f);
}

void SoundController::PlayRefillSound()
{
    PlaySoundEffect(Sounds().RefillSound, 1.0f);
}

void SoundController::PlayBinSound()
{
    PlaySoundEffect(Sounds().BinSound, 1.0f);
}

void SoundController::ToggleSoundEffects(bool isEnabled)
{
    // The flag stops new effects, while the volume also silences those already playing through the
    // group. The setting is saved first, so it is kept even if the missing mixer group makes the
    // next call throw.
    SetSoundsEffectsEnabled(isEnabled);
    SetMasterVolume(isEnabled ? SoundOnDecibels : SoundOffDecibels);
}

void SoundController::SetSoundsEffectsEnabled(bool enabled)
{
    _soundsEffectsEnabled = enabled;
    OrvikPlayerDataManager::SetBooleanPlayerPref(_soundEffectsEnabledPrefKey, enabled);
}

void SoundController::SetMasterVolume(float decibels)
{
    if (_mainAudioMixerGroup == nullptr)
    {
        throw Engine::NullReferenceException("SoundController has no _mainAudioMixerGroup.");
    }
    _mainAudioMixerGroup->Mixer().SetFloat(_masterVolumeLevelMixerValueKey, decibels);
}

float SoundController::RandomizedPitchValue()
{
    // Between 0.8 and 1.2 times the normal pitch.
    return 1.0f + Engine::Random::Range(-PitchSpread, PitchSpread);
}

void SoundController::UpdateVolume(float volume)
{
    // Takes decibels and leaves the saved setting alone; the next toggle overwrites this volume.
    SetMasterVolume(volume);
}

void SoundController::PlaySoundEffect(const std::shared_ptr<const Engine::Audio::AudioClip>& clip,
                                      float pitchValue)
{
    if (!_soundsEffectsEnabled)
    {
        return;
    }
    // An effect without a clip is skipped before it takes a source or a slot in the mix.
    if (!clip)
    {
        return;
    }
    Engine::Audio::AudioSource& source = GetNextSoundEffectAudioSource();
    source.SetPitch(pitchValue);
    // A higher pitch plays faster and ends sooner: a 0.45 s clip at pitch 1.2 lasts 0.375 s. The
    // lower limits guard against division by zero.
    const float seconds = static_cast<float>(clip->Samples().size()) /
                          static_cast<float>(std::max(clip->SampleRate(), 1)) / std::max(pitchValue, 0.01f);
    source.PlayOneShot(clip, MixVolumeFor(PeakOf(*clip), seconds));
}

float SoundController::PeakOf(const Engine::Audio::AudioClip& clip)
{
    // Scans a clip's samples once and remembers the result by address, so a clip must stay alive
    // as long as this controller uses the cache.
    const auto known = _clipPeaks.find(&clip);
    if (known != _clipPeaks.end())
    {
        return known->second;
    }
    float peak = 0.0f;
    for (const float sample : clip.Samples())
    {
        peak = std::max(peak, std::min(std::abs(sample), 1.0f));
    }
    _clipPeaks.emplace(&clip, peak);
    return peak;
}

float SoundController::MixVolumeFor(float peak, float seconds)
{
    // The sound card plays in real time whatever the game's clocks do, so the books are kept
    // on a real clock.
    using Clock = std::chrono::steady_clock;
    // Fixed at the first effect, before the clock is read again, so the times count up from about
    // 0.
    static const Clock::time_point origin = Clock::now();
    const double now = std::chrono::duration<double>(Clock::now() - origin).count();
    float sounding = 0.0f;
    Sounding* slot = &_sounding[0];
    for (Sounding& entry : _sounding)
    {
        if (entry.EndsAt > now)
        {
            // Stored peaks are already scaled, so this is the loudest the live effects could be
            // together. An effect counts at its full peak until it ends, even while it decays.
            sounding += entry.Peak;
        }
        if (entry.EndsAt < slot->EndsAt)
        {
            slot = &entry; // the one that ended first, or ends soonest
        }
    }
    // With every slot live the soonest to end gives way: there are more slots than the pool
    // has voices, so that effect has already been cut off by the pool.
    const float room = std::max(Headroom - sounding, 0.0f);
    // With room for 0.3 and a peak of 0.6 the scale is 0.5, and the slot books 0.3. With no room
    // left the effect plays at volume 0. A silent clip keeps scale 1, which avoids dividing by
    // zero.
    const float scale = peak > 0.0f ? std::min(1.0f, room / peak) : 1.0f;
    *slot = Sounding{now + static_cast<double>(seconds), peak * scale};
    return scale;
}

Engine::Audio::AudioSource& SoundController::GetNextSoundEffectAudioSource()
{
    // Hands out sources in turn without asking whether one is still playing, so the one used
    // longest ago is taken next. The pool count must not exceed the size of the array.
    ++_currentAudioSourceIndex;
    if (_currentAudioSourceIndex >= _oneShotAudioSourcePoolCount)
    {
        _currentAudioSourceIndex = 0;
    }
    return *_oneShotSoundEffectAudioSources[static_cast<std::size_t>(_currentAudioSourceIndex)];
}

} // namespace Game::SoundSystem::Controllers

LATTE_REGISTER_COMPONENT(Game::SoundSystem::Controllers::SoundController)
