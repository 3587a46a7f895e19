/*
 * Binds the icon path to the content key "MoneyIcon" and registers the asset type so that content
 * can supply it.
 */
#include "Game/ResourcesSystem/ResourceConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

namespace Game::ResourcesSystem
{

void ResourceConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("MoneyIcon", _moneyIcon);
}

} // namespace Game::ResourcesSystem

LATTE_REGISTER_DATA_ASSET(Game::ResourcesSystem::ResourceConfiguration)
