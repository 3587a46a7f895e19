/*
 * Binds the cup template to the authored field "CoffeePrefab" and registers the asset type so that
 * content can supply it.
 */
#include "Game/CoffeeSystem/Scripts/CoffeeConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

namespace Game::CoffeeSystem::Scripts
{

void CoffeeConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("CoffeePrefab", _coffeePrefab);
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_DATA_ASSET(Game::CoffeeSystem::Scripts::CoffeeConfiguration)
