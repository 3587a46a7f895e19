#include "Engine/Audio/AudioDevice.h"

#include "Engine/Audio/Backend/OpenAlDevice.h"
#include "Engine/Core/Context.h"

namespace Engine::Audio
{

void AudioDevice::RouteOutputToWaveFile(const std::filesystem::path& file)
{
    Backend::OpenAlDevice::RouteOutputToWaveFile(file);
}

bool AudioDevice::Open()
{
    return Backend::OpenAlDevice::Acquire() != nullptr;
}

bool AudioDevice::IsOpen()
{
    return Backend::OpenAlDevice::IfOpen() != nullptr;
}

std::string AudioDevice::DriverName()
{
    const auto* device = Backend::OpenAlDevice::IfOpen();
    return device != nullptr ? device->DriverName() : std::string();
}

void AudioDevice::Close()
{
    Backend::OpenAlDevice::Close();
}

} // namespace Engine::Audio

namespace
{
// The output lives as long as the application that opened it: its sources are gone by the
// time teardown hooks run, and a wave file is finished when the application ends.
[[maybe_unused]] const bool closeAudioAtTeardown = []
{
    Engine::Context::RegisterTeardownHook("Audio", [] { Engine::Audio::AudioDevice::Close(); });
    return true;
}();
} // namespace
