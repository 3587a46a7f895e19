/*
 * Turns a preset into a vibration length and, in Emscripten builds only, passes it to the
 * browser's navigator.vibrate when the page has one.
 */
#include "Engine/Haptics/Backend/VibrationDevice.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, latte_vibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on
#endif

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
    // Reached only by a value outside the enum; zero asks for no vibration.
    return 0;
}

void VibrationDevice::Play([[maybe_unused]] HapticPreset preset)
{
#ifdef __EMSCRIPTEN__
    latte_vibrate(MillisecondsOf(preset));
#endif
}

} // namespace Engine::Haptics::Backend
