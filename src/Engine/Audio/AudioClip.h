// A sound as mono PCM samples made by code (the game has no sound files). Clips are
// shared and immutable once made; the audio backend uploads each one to the device on
// first play and keeps that copy until the device closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine::Audio
{

class AudioClip
{
public:
    // Samples in [-1, 1] at `sampleRate` hertz; values outside are clipped on upload.
    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate,
                                                   std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    std::span<const float> Samples() const { return _samples; }
    float LengthSeconds() const;
    // Unique per clip for the life of the process: the backend's upload cache key.
    std::uint64_t Id() const { return _id; }

private:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    std::string _name;
    int _sampleRate;
    std::vector<float> _samples;
    std::uint64_t _id;
};

} // namespace Engine::Audio
