/*
 * Plays clips on a fixed array of voices, each holding a backend handle plus the scale and serial
 * of its last start. Play() and PlayOneShot() choose a voice and hand it to StartVoice, which
 * records the play, opens the device if needed and makes the voice's source on first use.
 * Everything else touches the device only if it is already open. Volume, group and mixer changes
 * meet in ApplyGains, which recomputes the gain of each voice.
 */
#include "Engine/Audio/AudioSource.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Audio/AudioFields.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Audio/Backend/OpenAlDevice.h"
#include "Engine/Core/Context.h"

#include <algorithm>
#include <vector>

namespace Engine::Audio
{

namespace
{
// The running application's audio sources.
std::vector<AudioSource*>& LiveSources()
{
    return Context::Current().Roster<AudioSource>();
}

// OpenAL Soft accepts pitches in (0, 10]; a zero or negative pitch would be an error there.
constexpr float MinPitch = 0.01f;
constexpr float MaxPitch = 10.0f;
} // namespace

AudioSource::AudioSource()
{
    LiveSources().push_back(this);
}

AudioSource::~AudioSource()
{
    if (Context::HasCurrent())
    {
        std::erase(LiveSources(), this);
    }
    if (auto* device = Backend::OpenAlDevice::IfOpen())
    {
        for (Voice& voice : _voices)
        {
            // DestroyVoice skips a handle that is empty or from an earlier device generation, so
            // voices never made, or lost when the device closed, need no check here.
            Backend::VoiceHandle handle{voice.Source, voice.Generation};
            device->DestroyVoice(handle);
        }
    }
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    _output = group;
    ApplyGains();
}

void AudioSource::SetPitch(float pitch)
{
    _pitch = std::clamp(pitch, MinPitch, MaxPitch);
    if (auto* device = Backend::OpenAlDevice::IfOpen())
    {
        for (const Voice& voice : _voices)
        {
            device->SetPitch({voice.Source, voice.Generation}, _pitch);
        }
    }
}

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGains();
}

float AudioSource::GainFor(float volumeScale) const
{
    // With volume 0.5, scale 0.5 and a mixer gain of 0.5 the voice plays at 0.125.
    const float mixerGain = _output != nullptr ? _output->EffectiveGain() : 1.0f;
    return _volume * volumeScale * mixerGain;
}

void AudioSource::Play()
{
    if (!_clip)
    {
        return;
    }
    StartVoice(_voices[0], *_clip, 1.0f, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale)
{
    if (!clip)
    {
        return;
    }
    // A negative scale becomes silence; there is no upper limit, so volume 0.5 with scale 2 gives
    // 1 before the mixer.
    StartVoice(*NextOneShotVoice(), *clip, std::max(volumeScale, 0.0f), true);
}

AudioSource::Voice* AudioSource::NextOneShotVoice()
{
    auto* device = Backend::OpenAlDevice::IfOpen();
    // Begins at 1 because voice 0 belongs to Play(). When all the others sound, the lowest serial
    // loses: among 12, 9 and 15 the voice with 9 is cut off.
    Voice* oldest = &_voices[1];
    for (int i = 1; i < MaxVoices; ++i)
    {
        Voice& voice = _voices[static_cast<std::size_t>(i)];
        const bool made = device != nullptr && device->IsLive({voice.Source, voice.Generation});
        // A handle from an earlier device generation counts as free too; StartVoice gives it a new
        // source.
        if (!made || !device->IsPlaying({voice.Source, voice.Generation}))
        {
            return &voice;
        }
        if (voice.StartedSerial < oldest->StartedSerial)
        {
            oldest = &voice;
        }
    }
    return oldest;
}

void AudioSource::StartVoice(Voice& voice, const AudioClip& clip, float volumeScale, bool oneShot)
{
    // Kept so that ApplyGains can recompute this voice's gain later.
    voice.VolumeScale = volumeScale;
    voice.StartedSerial = ++_playSerial;
    const float gain = GainFor(volumeScale);
    // Comes before the device is acquired, so plays are recorded even when no output opens.
    AudioPlayRecorder::Notify({this, clip.Name(), _pitch, gain, oneShot});
    auto* device = Backend::OpenAlDevice::Acquire();
    if (device == nullptr)
    {
        return;
    }
    Backend::VoiceHandle handle{voice.Source, voice.Generation};
    if (!device->IsLive(handle))
    {
        // If creation fails the handle stays empty and Play below ignores it; the next start on
        // this voice tries again.
        handle = device->CreateVoice();
        voice.Source = handle.Source;
        voice.Generation = handle.Generation;
    }
    device->Play(handle, clip, _pitch, gain);
}

void AudioSource::Stop()
{
    if (auto* device = Backend::OpenAlDevice::IfOpen())
    {
        for (const Voice& voice : _voices)
        {
            device->Stop({voice.Source, voice.Generation});
        }
    }
}

bool AudioSource::IsPlaying() const
{
    const auto* device = Backend::OpenAlDevice::IfOpen();
    if (device == nullptr)
    {
        return false;
    }
    return std::any_of(_voices.begin(), _voices.end(),
                       [device](const Voice& voice) {
                           return device->IsPlaying({voice.Source, voice.Generation});
                       });
}

void AudioSource::ApplyGains()
{
    if (auto* device = Backend::OpenAlDevice::IfOpen())
    {
        for (const Voice& voice : _voices)
        {
            device->SetGain({voice.Source, voice.Generation}, GainFor(voice.VolumeScale));
        }
    }
}

void AudioSource::RefreshGains()
{
    for (AudioSource* source : Context::CurrentRoster<AudioSource>())
    {
        source->ApplyGains();
    }
}

void AudioSource::Reflect(FieldReader& reader)
{
    reader.Field("clip", _clip)
        .Field("outputAudioMixerGroup", _output)
        .Field("pitch", _pitch)
        .Field("volume", _volume)
        .Field("playOnAwake", _playOnAwake);
    // Fields are read straight into the members, past the setters, so the same limits are applied
    // here.
    _pitch = std::clamp(_pitch, MinPitch, MaxPitch);
    _volume = std::clamp(_volume, 0.0f, 1.0f);
}

void AudioSource::Awake()
{
    if (_playOnAwake)
    {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
}

} // namespace Engine::Audio

LATTE_REGISTER_COMPONENT(Engine::Audio::AudioSource)
