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

} // namespace Game::HapticSystem::Controllers

LATTE_REGISTER_COMPONENT(Game::HapticSystem::Controllers::HapticController)
