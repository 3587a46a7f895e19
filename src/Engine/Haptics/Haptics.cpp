#include "Engine/Haptics/Haptics.h"

#include "Engine/Core/Context.h"
#include "Engine/Haptics/Backend/SdlRumbleDevice.h"
#include "Engine/Haptics/Backend/VibrationDevice.h"

#include <algorithm>

namespace Engine::Haptics
{

namespace
{
std::vector<HapticDevice*>& Installed()
{
    static std::vector<HapticDevice*> devices;
    return devices;
}
} // namespace

void Haptics::Play(HapticPreset preset)
{
    Current().Play(preset);
}

HapticDevice& Haptics::Current()
{
    if (!Installed().empty())
    {
        return *Installed().back();
    }
#ifdef __EMSCRIPTEN__
    // In a browser: the page's Vibration API.
    return Backend::VibrationDevice::Shared();
#else
    return Backend::SdlRumbleDevice::Shared();
#endif
}

void Haptics::Install(HapticDevice& device)
{
    Installed().push_back(&device);
}

void Haptics::Uninstall(HapticDevice& device)
{
    std::erase(Installed(), &device);
}

} // namespace Engine::Haptics

namespace
{
// Controllers opened for rumble are let go with the application.
[[maybe_unused]] const bool releaseRumbleAtTeardown = []
{
    Engine::Context::RegisterTeardownHook("Haptics",
                                          [] { Engine::Haptics::Backend::SdlRumbleDevice::Release(); });
    return true;
}();
} // namespace
