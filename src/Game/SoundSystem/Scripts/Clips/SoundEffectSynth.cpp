/*
 * Computes mono-style sample buffers from sines, noise and exponential decays and wraps them as
 * audio clips. Each public method fills a buffer frame by frame, fades its edges and hands it to
 * AudioClip::Create; Glide, Thud and Clatter do the last two steps through Finish, while Click and
 * Chime use fades of their own. No state outlives a call, so equal arguments give equal samples.
 * The registrations at the end bind clip names to factories with their tuned pitches and
 * amplitudes.
 */
#include "Game/SoundSystem/Scripts/Clips/SoundEffectSynth.h"

#include "Engine/Audio/AudioClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Game::SoundSystem::Scripts::Clips
{

namespace
{
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

std::size_t FramesOf(float seconds)
{
    // Truncates: 0.004 s is 176.4 frames and becomes 176.
    return static_cast<std::size_t>(seconds * static_cast<float>(SoundEffectSynth::SampleRate));
}

// A few milliseconds of fade at both ends keep the speaker from popping.
float EdgeFade(std::size_t frame, std::size_t frames, std::size_t fadeFrames)
{
    // fadeFrames must be above 0, or frame 0 would divide zero by zero. With a fade of 264 frames,
    // frame 132 is at half level; the first frame is silent and the last is at 1/264.
    const float in = std::min(1.0f, static_cast<float>(frame) / static_cast<float>(fadeFrames));
    const float out = std::min(1.0f, static_cast<float>(frames - frame) / static_cast<float>(fadeFrames));
    return in * out;
}

// A bell-ish note: the fundamental with two soft overtones, decaying exponentially.
void AddNote(std::vector<float>& samples, float startSeconds, float hertz, float amplitude,
             float decaySeconds)
{
    const std::size_t start = FramesOf(startSeconds);
    const std::size_t fade = FramesOf(0.004f);
    // Adds to the buffer instead of overwriting it, so notes overlap, and rings until the buffer
    // ends. A start past the end adds nothing.
    for (std::size_t frame = start; frame < samples.size(); ++frame)
    {
        const std::size_t local = frame - start;
        const float t = static_cast<float>(local) / static_cast<float>(SoundEffectSynth::SampleRate);
        // The decay falls to about 37% after decaySeconds; the 4 ms ramp keeps a note that starts
        // in mid-buffer from clicking.
        const float envelope = std::exp(-t / decaySeconds) * std::min(1.0f, static_cast<float>(local) / fade);
        const float tone = std::sin(TwoPi * hertz * t) + 0.35f * std::sin(TwoPi * 2.0f * hertz * t) +
                           0.12f * std::sin(TwoPi * 3.0f * hertz * t);
        // 1.47 is 1 + 0.35 + 0.12, the most the three sines can reach together, so one note stays
        // within its amplitude.
        samples[frame] += amplitude * envelope * tone / 1.47f;
    }
}
// A small fixed-seed noise source (xorshift), values in [-1, 1].
class Noise
{
public:
    float Next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and the subtraction centres it: a state
        // of 2^31 gives 0.
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

private:
    // Must not be 0: xorshift maps 0 to itself and the noise would stay at -1.
    std::uint32_t _state = 0x9E3779B9u;
};

std::shared_ptr<const Engine::Audio::AudioClip> Finish(std::string name, std::vector<float> samples)
{
    const std::size_t fade = FramesOf(0.006f);
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        // The clamp comes after the fade and keeps the samples in range whatever amplitude the
        // caller chose.
        samples[frame] = std::clamp(samples[frame] * EdgeFade(frame, samples.size(), fade), -1.0f, 1.0f);
    }
    return Engine::Audio::AudioClip::Create(std::move(name), SoundEffectSynth::SampleRate,
                                            std::move(samples));
}
} // namespace

std::shared_ptr<const Engine::Audio::AudioClip>
SoundEffectSynth::Glide(std::string name, float startHertz, float endHertz, float seconds, float amplitude)
{
    std::vector<float> samples(FramesOf(seconds));
    float phase = 0.0f;
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        const float progress = static_cast<float>(frame) / static_cast<float>(samples.size());
        // Interpolates by ratio, so the pitch climbs by equal musical steps in equal times: from
        // 440 to 740 Hz the midpoint is about 571 Hz, not 590. Both pitches must be above 0.
        const float hertz = startHertz * std::pow(endHertz / startHertz, progress);
        // The phase is summed frame by frame because the pitch changes; sin(2 * pi * hertz * t)
        // with a moving hertz would sweep at the wrong speed.
        phase += TwoPi * hertz / static_cast<float>(SampleRate);
        // Half a sine over the clip: silent at the start, full in the middle, and back near
        // silence at the end.
        const float swell = std::sin(std::numbers::pi_v<float> * progress);
        samples[frame] = amplitude * swell * (std::sin(phase) + 0.15f * std::sin(2.0f * phase)) / 1.15f;
    }
    return Finish(std::move(name), std::move(samples));
}

std::shared_ptr<const Engine::Audio::AudioClip> SoundEffectSynth::Thud(std::string name, float hertz,
                                                                       float amplitude)
{
    constexpr float length = 0.22f;
    std::vector<float> samples(FramesOf(length));
    Noise noise;
    float phase = 0.0f;
    float smoothed = 0.0f;
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(SampleRate);
        // Starts at twice the given pitch and drops towards it: for 110 Hz it begins at 220 and is
        // near 150 after 20 ms. That fast fall makes the knock.
        phase += TwoPi * hertz * (1.0f + std::exp(-t / 0.02f)) / static_cast<float>(SampleRate);
        smoothed += 0.08f * (noise.Next() - smoothed); // a dull, low-passed breath
        // After 0.22 s the 50 ms decay has left about 1%, so the clip can end there unnoticed.
        samples[frame] = amplitude * std::exp(-t / 0.05f) * (0.85f * std::sin(phase) + 0.6f * smoothed);
    }
    return Finish(std::move(name), std::move(samples));
}

std::shared_ptr<const Engine::Audio::AudioClip> SoundEffectSynth::Clatter(std::string name, float amplitude)
{
    constexpr float length = 0.4f;
    std::vector<float> samples(FramesOf(length));
    Noise noise;
    float smoothed = 0.0f;
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(SampleRate);
        // Moves 35% of the way to the new noise value per frame, against 8% in Thud, so more of
        // the high rattle gets through.
        smoothed += 0.35f * (noise.Next() - smoothed);
        const float burst = std::exp(-t / 0.03f) * smoothed;
        // Two rings a little out of tune with each other, as cups are.
        const float rings = 0.5f * std::exp(-t / 0.09f) * std::sin(TwoPi * 1240.0f * t) +
                            0.35f * std::exp(-t / 0.07f) * std::sin(TwoPi * 1790.0f * t) +
                            0.45f * std::exp(-t / 0.05f) * std::sin(TwoPi * 180.0f * t);
        // The weights can add up to 2.2, which the division brings to 1.375; at amplitude 0.7 the
        // peak stays under 0.97.
        samples[frame] = amplitude * (0.9f * burst + rings) / 1.6f;
    }
    return Finish(std::move(name), std::move(samples));
}

std::shared_ptr<const Engine::Audio::AudioClip> SoundEffectSynth::Click(std::string name, float startHertz,
                                                                        float endHertz, float amplitude)
{
    constexpr float length = 0.07f;
    constexpr float decay = 0.014f;
    std::vector<float> samples(FramesOf(length));
    float phase = 0.0f;
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        const float t = static_cast<float>(frame) / static_cast<float>(SampleRate);
        // Falls towards endHertz with a 10 ms time constant: 1500 to 700 Hz passes about 994 Hz
        // after 10 ms.
        const float hertz = endHertz + (startHertz - endHertz) * std::exp(-t / 0.01f);
        phase += TwoPi * hertz / static_cast<float>(SampleRate);
        // A rounded wave (a little third harmonic) sounds woody rather than beepy.
        const float tone = std::sin(phase) + 0.2f * std::sin(3.0f * phase);
        // A fade of 1 ms (44 frames) keeps the attack sharp; the 6 ms of Finish would swallow much
        // of a 14 ms decay. The tone cannot exceed 1.2, so amplitude 0.55 stays below 0.66.
        samples[frame] =
            amplitude * std::exp(-t / decay) * tone * EdgeFade(frame, samples.size(), FramesOf(0.001f));
    }
    return Engine::Audio::AudioClip::Create(std::move(name), SampleRate, std::move(samples));
}

std::shared_ptr<const Engine::Audio::AudioClip> SoundEffectSynth::Chime(std::string name, float firstHertz,
                                                                        float amplitude)
{
    constexpr float length = 0.45f;
    constexpr float secondNoteAt = 0.075f;
    std::vector<float> samples(FramesOf(length));
    AddNote(samples, 0.0f, firstHertz, amplitude * 0.8f, 0.06f);
    // 4/3 is the fourth. The first note is still at about 29% when this one enters at 75 ms, so
    // the two blend.
    AddNote(samples, secondNoteAt, firstHertz * 4.0f / 3.0f, amplitude, 0.12f);
    // The second note is still at about 4% when the buffer ends, so the fade-out is longer here
    // than in Finish.
    const std::size_t fade = FramesOf(0.01f);
    for (std::size_t frame = 0; frame < samples.size(); ++frame)
    {
        samples[frame] = std::clamp(samples[frame] * EdgeFade(frame, samples.size(), fade), -1.0f, 1.0f);
    }
    return Engine::Audio::AudioClip::Create(std::move(name), SampleRate, std::move(samples));
}

} // namespace Game::SoundSystem::Scripts::Clips

using Game::SoundSystem::Scripts::Clips::SoundEffectSynth;

// The press clicks lower than the release, so a tap reads as "down, up".
LATTE_REGISTER_AUDIO_CLIP("ButtonDown",
                          [] { return SoundEffectSynth::Click("ButtonDown", 1500.0f, 700.0f, 0.55f); })
LATTE_REGISTER_AUDIO_CLIP("ButtonUp",
                          [] { return SoundEffectSynth::Click("ButtonUp", 2100.0f, 1000.0f, 0.4f); })
// B5 then E6.
LATTE_REGISTER_AUDIO_CLIP("CoinCollected",
                          [] { return SoundEffectSynth::Chime("CoinCollected", 987.77f, 0.45f); })
// G5 then C6: the same bell, lower and warmer, for a cup a customer takes.
LATTE_REGISTER_AUDIO_CLIP("Delivery", [] { return SoundEffectSynth::Chime("Delivery", 783.99f, 0.5f); })
// A bubble rising a sixth, for the fresh latte art.
LATTE_REGISTER_AUDIO_CLIP("Refill",
                          [] { return SoundEffectSynth::Glide("Refill", 440.0f, 740.0f, 0.18f, 0.45f); })
LATTE_REGISTER_AUDIO_CLIP("Bin", [] { return SoundEffectSynth::Thud("Bin", 110.0f, 0.6f); })
LATTE_REGISTER_AUDIO_CLIP("Crash", [] { return SoundEffectSynth::Clatter("Crash", 0.7f); })
