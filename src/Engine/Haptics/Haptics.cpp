/*
 * Routes each preset to the most recently installed device, or to the platform default when none
 * is installed. Installed devices live in a list held by the current Context, and a teardown hook
 * releases the SDL device.
 */
#include "Engine/Haptics/Haptics.h"

#include "Engine/Core/Context.h"
#include "Engine/Haptics/Backend/SdlRumbleDevice.h"
#include "Engine/Haptics/Backend/VibrationDevice.h"

#include <algorithm>

namespace Engine::Haptics
{

void Haptics::Play(HapticPreset preset)
{
    Current().Play(preset);
}

HapticDevice& Haptics::Current()
{
    if (const auto& installed = Context::CurrentRoster<HapticDevice>(); !installed.empty())
    {
        return *installed.back();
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
    // Only the pointer is stored, so the device must be uninstalled before it is destroyed.
    Context::Current().Roster<HapticDevice>().push_back(&device);
}

void Haptics::Uninstall(HapticDevice& device)
{
    // Without a current context there is no list to edit, so a device may outlive the application.
    if (Context::HasCurrent())
    {
        std::erase(Context::Current().Roster<HapticDevice>(), &device);
    }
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
