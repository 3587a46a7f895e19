/*
 * Gates two haptic presets behind one flag held in memory. Initialisation fills the flag from the
 * player's preferences, the toggle updates both, and the two preset methods test it before they
 * reach the engine. Play goes through those methods, and the static PlayIfRunning goes through
 * Play, so the flag governs both routes.
 */
#include "Game/HapticSystem/Scripts/HapticController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Haptics/Haptics.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace Game::HapticSystem::Controllers
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

void HapticController::OnInitialize()
{
    // Read without writing back: a clean store keeps no key until the player chooses.
    _hapticEnabled = OrvikPlayerDataManager::GetBooleanPlayerPref(_hapticEnabledPrefKey, true);
}

// Memory and stored preference change together, under the same key that OnInitialize reads.
void HapticController::ToggleHaptic(bool isEnabled)
{
    _hapticEnabled = isEnabled;
    OrvikPlayerDataManager::SetBooleanPlayerPref(_hapticEnabledPrefKey, isEnabled);
}

void HapticController::PlayLightHaptic()
{
    if (_hapticEnabled)
    {
        Engine::Haptics::Haptics::Play(Engine::Haptics::HapticPreset::LightImpact);
    }
}

void HapticController::PlayHardHaptic()
{
    if (_hapticEnabled)
    {
        Engine::Haptics::Haptics::Play(Engine::Haptics::HapticPreset::HeavyImpact);
    }
}

void HapticController::Play(HapticFeel feel)
{
    switch (feel)
    {
    case HapticFeel::Light:
        PlayLightHaptic();
        break;
    case HapticFeel::Heavy:
        PlayHardHaptic();
        break;
    case HapticFeel::None:
        break;
    }
}

void HapticController::PlayIfRunning(HapticFeel feel)
{
    // The null test must come first; a controller already being destroyed is skipped as well.
    if (const auto controller = Instance(); controller && !controller->IsDestroying())
    {
        controller->Play(feel);
    }
}

} // namespace Game::HapticSystem::Controllers

LATTE_REGISTER_COMPONENT(Game::HapticSystem::Controllers::HapticController)
