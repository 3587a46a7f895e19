// The test process's sound output: every sound device opened in this process writes its
// mixed output to one WAV file (OpenAL Soft's wave driver), routed before any device opens.
// After AudioDevice::Close() (or the application's end) the file holds what was heard.
#pragma once

#include <filesystem>
#include <vector>

namespace Testing
{

std::filesystem::path AudioOutputFile();

struct WaveRecording
{
    int SampleRate = 0;
    int Channels = 0;
    std::vector<float> Samples; // interleaved, -1..1

    float Peak() const;
    // Frames whose absolute value exceeds `threshold` on any channel.
    int FramesAbove(float threshold) const;
};

// Reads a 16-bit PCM or 32-bit float WAV (plain or extensible); fails the test on anything else.
WaveRecording ReadWaveFile(const std::filesystem::path& file);

// Ticks the application with real pauses (the wave driver renders in real time) until the
// predicate holds or `timeoutSeconds` pass; false on timeout.
template <class Tick, class Predicate>
bool TickInRealTimeUntil(Tick tick, Predicate done, float timeoutSeconds);

} // namespace Testing

#include <chrono>
#include <thread>

template <class Tick, class Predicate>
bool Testing::TickInRealTimeUntil(Tick tick, Predicate done, float timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done())
    {
        if (std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count() > timeoutSeconds)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tick();
    }
    return true;
}
