// A component that plays clips through one mixer group. Play() restarts the source's own
// clip; PlayOneShot() starts a clip beside whatever the source already plays, so rapid
// one-shots overlap. Voices are made on first need (at most MaxVoices, the oldest is
// reused after that) and kept for the component's life, so plays allocate no voices.
#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Component.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Engine::Audio
{

class AudioMixerGroup;

class AudioSource : public Component
{
public:
    // Voices of one source: its own clip plus overlapping one-shots.
    static constexpr int MaxVoices = 8;

    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    // nullptr plays straight to the output at unity gain.
    AudioMixerGroup* OutputAudioMixerGroup() const { return _output; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    // Playback speed and pitch together; 1 is the clip as made. Applies to every voice of the source.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    // 0..1, before the mixer's gain.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }

    // Plays Clip() from the start, stopping an earlier Play of it (one-shots keep going).
    void Play();
    // Plays `clip` once at Volume() x volumeScale, overlapping earlier plays of this source.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
    // Stops every voice of the source.
    void Stop();
    // True while any voice of the source still sounds.
    bool IsPlaying() const;

    // Re-applies the mixer's gains to every source (called when a mixer parameter changes).
    static void RefreshGains();

    void Reflect(FieldReader& reader) override;
    void Awake() override;
    void OnDisable() override;

private:
    // One device voice: which backend source it is (0 = none yet), the device generation that
    // made it, and what it plays with.
    struct Voice
    {
        std::uint32_t Source = 0;
        std::uint64_t Generation = 0;
        float VolumeScale = 1.0f;
        std::uint64_t StartedSerial = 0;
    };

    float GainFor(float volumeScale) const;
    // The voice to start a one-shot on: a silent one, else a new one, else the oldest.
    Voice* NextOneShotVoice();
    void StartVoice(Voice& voice, const AudioClip& clip, float volumeScale, bool oneShot);
    void ApplyGains();

    std::shared_ptr<const AudioClip> _clip;
    AudioMixerGroup* _output = nullptr;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    bool _playOnAwake = true;
    std::array<Voice, MaxVoices> _voices{}; // [0] plays Clip(); the rest one-shots
    std::uint64_t _playSerial = 0;
};

} // namespace Engine::Audio
