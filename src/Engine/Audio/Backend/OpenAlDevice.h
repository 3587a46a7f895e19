// The one OpenAL Soft device and context of the process, opened on first need and
// closed by the application's teardown. Voices are OpenAL sources; a VoiceHandle names
// one together with the device generation that made it, so handles kept across a
// close and reopen read as stale instead of naming someone else's source.
// Private to Engine/Audio.
#pragma once

#include "Engine/Audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace Engine::Audio::Backend
{

struct VoiceHandle
{
    std::uint32_t Source = 0;
    std::uint64_t Generation = 0;
};

class OpenAlDevice
{
public:
    // The open device, opening it if needed; nullptr when no output could be opened.
    static OpenAlDevice* Acquire();
    // The device if it is open; never opens one.
    static OpenAlDevice* IfOpen();
    static void Close();
    static void RouteOutputToWaveFile(const std::filesystem::path& file);

    bool IsLive(const VoiceHandle& voice) const
    {
        return voice.Source != 0 && voice.Generation == _generation;
    }
    VoiceHandle CreateVoice();
    void DestroyVoice(VoiceHandle& voice);
    void Play(const VoiceHandle& voice, const AudioClip& clip, float pitch, float gain);
    void Stop(const VoiceHandle& voice);
    void SetPitch(const VoiceHandle& voice, float pitch);
    void SetGain(const VoiceHandle& voice, float gain);
    bool IsPlaying(const VoiceHandle& voice) const;

    const std::string& DriverName() const { return _driverName; }

    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;
    ~OpenAlDevice();

private:
    OpenAlDevice(void* device, void* context, std::string driverName, std::uint64_t generation);
    std::uint32_t BufferOf(const AudioClip& clip);

    void* _device;
    void* _context;
    std::string _driverName;
    std::uint64_t _generation;
    std::map<std::uint64_t, std::uint32_t> _buffers; // clip id -> OpenAL buffer
    std::set<std::uint32_t> _voices;
};

} // namespace Engine::Audio::Backend
