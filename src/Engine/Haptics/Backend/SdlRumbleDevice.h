// The platform's haptics: rumbles the first attached game controller that can (or, failing
// that, the first SDL haptic device). With none attached a play does nothing. SDL's
// controller and haptic subsystems start on the first play. Private to Engine/Haptics.
#pragma once

#include "Engine/Haptics/Haptics.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace Engine::Haptics::Backend
{

class SdlRumbleDevice final : public HapticDevice
{
public:
    static SdlRumbleDevice& Shared();
    // Closes what was opened and stops SDL's subsystems; the next play starts again.
    static void Release();

    void Play(HapticPreset preset) override;

private:
    struct Pattern
    {
        float Low;  // strength of the low-frequency motor, 0..1
        float High; // strength of the high-frequency motor, 0..1
        unsigned Milliseconds;
    };
    static Pattern PatternOf(HapticPreset preset);

    bool EnsureStarted();
    void FindDevice();
    void Close();

    bool _started = false;
    bool _startFailed = false;
    _SDL_GameController* _controller = nullptr;
    _SDL_Haptic* _haptic = nullptr;
};

} // namespace Engine::Haptics::Backend
