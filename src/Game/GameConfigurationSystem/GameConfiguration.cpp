/*
 * Connects the registry's six asset pointers to the field names used in its template. The header
 * only forward-declares the configuration classes, so their full definitions are included here.
 */
#include "Game/GameConfigurationSystem/GameConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Game/CoffeeSystem/Scripts/CoffeeConfiguration.h"
#include "Game/InventorySystem/Data/ItemConfiguration.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleConfiguration.h"
#include "Game/ResourcesSystem/ResourceConfiguration.h"
#include "Game/SoundSystem/Scripts/Configurations/SoundConfiguration.h"

namespace Game::GameConfigurationSystem
{

// The strings must match the template's keys, so renaming a member does not rename its key. No
// check for empty fields is made here; an asset left null shows up when its getter is first
// called.
void GameConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_levelConfiguration", _levelConfiguration)
        .Field("_soundConfiguration", _soundConfiguration)
        .Field("_resourceConfiguration", _resourceConfiguration)
        .Field("_coffeeConfiguration", _coffeeConfiguration)
        .Field("_itemConfiguration", _itemConfiguration)
        .Field("_particleConfiguration", _particleConfiguration);
}

} // namespace Game::GameConfigurationSystem

LATTE_REGISTER_COMPONENT(Game::GameConfigurationSystem::GameConfiguration)
