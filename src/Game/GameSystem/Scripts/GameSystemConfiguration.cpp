/*
 * Maps the asset's fields to the four system lists and registers the type as a data asset; the
 * field strings are the keys, so renaming one breaks its link to the content.
 */
#include "Game/GameSystem/Scripts/GameSystemConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

namespace Game::GameSystem::Scripts
{

void GameSystemConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_mainSceneSystems", _mainSceneSystems)
        .Field("_gameSceneSystems", _gameSceneSystems)
        .Field("_alwaysOnSystems", _alwaysOnSystems)
        .Field("_editorSystems", _editorSystems);
}

} // namespace Game::GameSystem::Scripts

LATTE_REGISTER_DATA_ASSET(Game::GameSystem::Scripts::GameSystemConfiguration)
