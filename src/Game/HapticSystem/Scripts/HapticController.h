// The vibration system: plays the light and heavy impact presets through the engine's
// haptics and holds the player's vibration toggle. The toggle is read once at start and
// written only when the player changes it ("orvik_haptic_enabled").
#pragma once

#include "Game/HapticSystem/Scripts/HapticFeel.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <string_view>

namespace Game::HapticSystem::Controllers
{

class HapticController : public GameSystem::Scripts::GameSystemBase<HapticController>
{
public:
    bool HapticEnabled() const { return _hapticEnabled; }

    void ToggleHaptic(bool isEnabled);
    void PlayLightHaptic();
    void PlayHardHaptic();
    // What content binds: the preset its feel names, or nothing for None.
    void Play(HapticFeel feel);
    // The controller's Play when the system is up; nothing otherwise.
    static void PlayIfRunning(HapticFeel feel);
    // Continuous vibration is not offered on any platform the game targets.
    void ToggleContinuousHaptic(bool isEnabled) { (void)isEnabled; }

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    static constexpr std::string_view _hapticEnabledPrefKey = "orvik_haptic_enabled";

    bool _hapticEnabled = true;
};

} // namespace Game::HapticSystem::Controllers
