#include "Engine/Haptics/Backend/VibrationDevice.h"

#include "Engine/Platform/BrowserPage.h"

namespace Engine::Haptics::Backend
{

VibrationDevice& VibrationDevice::Shared()
{
    static VibrationDevice device;
    return device;
}

int VibrationDevice::MillisecondsOf(HapticPreset preset)
{
    switch (preset)
    {
    case HapticPreset::LightImpact:
        return 15;
    case HapticPreset::HeavyImpact:
        return 60;
    }
    return 0;
}

void VibrationDevice::Play(HapticPreset preset)
{
    Platform::BrowserPage::Vibrate(MillisecondsOf(preset));
}

} // namespace Engine::Haptics::Backend
