// The browser's haptics: the page's Vibration API (phones; a desktop browser has none and a
// play does nothing). The platform's haptic device in the web build. Private to Engine/Haptics.
#pragma once

#include "Engine/Haptics/Haptics.h"

namespace Engine::Haptics::Backend
{

class VibrationDevice final : public HapticDevice
{
public:
    static VibrationDevice& Shared();
    // How long a preset vibrates: a phone's motor has one strength, so length tells them apart.
    static int MillisecondsOf(HapticPreset preset);

    void Play(HapticPreset preset) override;
};

} // namespace Engine::Haptics::Backend
