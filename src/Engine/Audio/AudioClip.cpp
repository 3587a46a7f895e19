/*
 * Makes immutable clips through a checked factory and gives them distinct ids.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Core/Exceptions.h"

#include <atomic>

namespace Engine::Audio
{

namespace
{
// Atomic, so clips made on different threads cannot share an id.
std::atomic<std::uint64_t> nextClipId{1};
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate,
                                                   std::vector<float> samples)
{
    // Keeps LengthSeconds from dividing by zero.
    if (sampleRate <= 0)
    {
        throw ArgumentOutOfRangeException("AudioClip '" + name + "': the sample rate must be positive, got " +
                                          std::to_string(sampleRate));
    }
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), sampleRate, std::move(samples)));
}

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _samples(std::move(samples)), _id(nextClipId++)
{
}

float AudioClip::LengthSeconds() const
{
    // Mono data: 22050 samples at 44100 hertz last 0.5 seconds.
    return static_cast<float>(_samples.size()) / static_cast<float>(_sampleRate);
}

} // namespace Engine::Audio
