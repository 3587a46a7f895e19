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

namespace Game::SoundSystem::Controllers
{

namespace
{
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

constexpr float SoundOnDecibels = 0.0f;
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
    PlaySoundEffect(Sounds().CoinCollectedSound, RandomizedPitchValue());
}

void SoundController::ToggleSoundEffects(bool isEnabled)
{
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
    return 1.0f + Engine::Random::Range(-PitchSpread, PitchSpread);
}

void SoundController::UpdateVolume(float volume)
{
    SetMasterVolume(volume);
}

void SoundController::PlaySoundEffect(const std::shared_ptr<const Engine::Audio::AudioClip>& clip,
                                      float pitchValue)
{
    if (!_soundsEffectsEnabled)
    {
        return;
    }
    Engine::Audio::AudioSource& source = GetNextSoundEffectAudioSource();
    source.SetPitch(pitchValue);
    source.PlayOneShot(clip);
}

Engine::Audio::AudioSource& SoundController::GetNextSoundEffectAudioSource()
{
    ++_currentAudioSourceIndex;
    if (_currentAudioSourceIndex >= _oneShotAudioSourcePoolCount)
    {
        _currentAudioSourceIndex = 0;
    }
    return *_oneShotSoundEffectAudioSources[static_cast<std::size_t>(_currentAudioSourceIndex)];
}

} // namespace Game::SoundSystem::Controllers

LATTE_REGISTER_COMPONENT(Game::SoundSystem::Controllers::SoundController)
