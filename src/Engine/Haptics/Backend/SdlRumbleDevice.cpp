/*
 * Plays haptic presets through SDL on one shared device object. The first Play starts the SDL
 * subsystems, then a search opens a game controller with rumble or, failing that, a haptic device,
 * and keeps it for later plays. Release closes the handle before stopping the subsystems it came
 * from.
 */
#include "Engine/Haptics/Backend/SdlRumbleDevice.h"

#include "Engine/Log/Log.h"

#include <SDL.h>

#include <algorithm>

namespace Engine::Haptics::Backend
{

namespace
{
// Scales 0..1 to SDL's 16-bit motor range, dropping the fraction: 0.25 gives 16383. Clamping first
// keeps the cast within range.
Uint16 MotorStrength(float strength)
{
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
}
} // namespace

SdlRumbleDevice& SdlRumbleDevice::Shared()
{
    static SdlRumbleDevice device;
    return device;
}

void SdlRumbleDevice::Release()
{
    SdlRumbleDevice& device = Shared();
    device.Close();
    // SDL counts subsystem starts, so the quit is made only when a start succeeded.
    if (device._started)
    {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
        device._started = false;
    }
}

// A light tap is short and leans on the small motor; a heavy one runs both motors longer.
SdlRumbleDevice::Pattern SdlRumbleDevice::PatternOf(HapticPreset preset)
{
    switch (preset)
    {
    case HapticPreset::LightImpact:
        return {0.25f, 0.55f, 35};
    case HapticPreset::HeavyImpact:
        return {1.0f, 0.85f, 90};
    }
    return {0.0f, 0.0f, 0};
}

bool SdlRumbleDevice::EnsureStarted()
{
    if (_started)
    {
        return true;
    }
    // A failed start is remembered, so later plays return quietly without trying or logging again.
    if (_startFailed)
    {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0)
    {
        _startFailed = true;
        Log::Info(std::string("Haptics: no rumble support (") + SDL_GetError() + ").");
        return false;
    }
    _started = true;
    return true;
}

void SdlRumbleDevice::FindDevice()
{
    // The loop stops at the first controller with rumble; one without it is closed again.
    for (int i = 0; i < SDL_NumJoysticks() && _controller == nullptr; ++i)
    {
        if (!SDL_IsGameController(i))
        {
            continue;
        }
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (controller != nullptr && SDL_GameControllerHasRumble(controller) == SDL_TRUE)
        {
            _controller = controller;
        }
        else if (controller != nullptr)
        {
            SDL_GameControllerClose(controller);
        }
    }
    if (_controller != nullptr)
    {
        return;
    }
    for (int i = 0; i < SDL_NumHaptics() && _haptic == nullptr; ++i)
    {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        // SDL requires rumble to be initialised before SDL_HapticRumblePlay, so a device that
        // fails this step is passed over.
        if (haptic != nullptr && SDL_HapticRumbleSupported(haptic) == SDL_TRUE &&
            SDL_HapticRumbleInit(haptic) == 0)
        {
            _haptic = haptic;
        }
        else if (haptic != nullptr)
        {
            SDL_HapticClose(haptic);
        }
    }
}

void SdlRumbleDevice::Close()
{
    if (_controller != nullptr)
    {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    if (_haptic != nullptr)
    {
        SDL_HapticClose(_haptic);
        _haptic = nullptr;
    }
}

void SdlRumbleDevice::Play(HapticPreset preset)
{
    if (!EnsureStarted())
    {
        return;
    }
    // A controller unplugged since the last play is let go; a newly attached one is picked up.
    if (_controller != nullptr && SDL_GameControllerGetAttached(_controller) == SDL_FALSE)
    {
        Close();
    }
    // With nothing open, each play searches again, so a device attached later is found.
    if (_controller == nullptr && _haptic == nullptr)
    {
        FindDevice();
    }
    const Pattern pattern = PatternOf(preset);
    if (_controller != nullptr)
    {
        SDL_GameControllerRumble(_controller, MotorStrength(pattern.Low), MotorStrength(pattern.High),
                                 pattern.Milliseconds);
    }
    else if (_haptic != nullptr)
    {
        // This call takes a single strength, so the stronger motor value is used: 0.55 for a light
        // impact, 1.0 for a heavy one.
        SDL_HapticRumblePlay(_haptic, std::max(pattern.Low, pattern.High), pattern.Milliseconds);
    }
}

} // namespace Engine::Haptics::Backend
