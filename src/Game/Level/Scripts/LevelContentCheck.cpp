#include "Game/Level/Scripts/LevelContentCheck.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameSystem/Scripts/StartupContentCheck.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"
#include "Game/Level/Scripts/LevelManager.h"

#include <string>

namespace Game::Scripts::Level
{

void LevelContentCheck::Run(Engine::AssetDatabase& assets, Engine::Scene& scratch)
{
    using ::Game::GameSystem::Scripts::StartupContentCheck;
    using ::Game::Level::Scripts::Configuration::LevelConfiguration;
    if (!assets.Exists(StartupContentCheck::LevelCataloguePath))
    {
        return; // the start-up check reports the missing catalogue
    }
    const auto& catalogue = assets.Load<LevelConfiguration>(StartupContentCheck::LevelCataloguePath);
    const std::string file = assets.DisplayName(StartupContentCheck::LevelCataloguePath);
    const auto& levels = catalogue.AllLevels();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        const std::string pointer = "/_levelSpecifications/" + std::to_string(i) + "/LevelName";
        const std::string& name = levels[i].LevelName().Value();
        if (!LevelManager::IsPlainLevelIdentifier(name))
        {
            throw Engine::AssetException(
                Engine::AssetErrorText(file, pointer, "'" + name + "' cannot name a level template"));
        }
        const std::string path = std::string(LevelManager::LevelTemplateFolder) + name;
        if (!assets.Exists(path))
        {
            throw Engine::AssetException(Engine::AssetErrorText(
                file, pointer, "level '" + name + "' has no template (" + assets.DisplayName(path) + ")"));
        }
        const Engine::Template& level = assets.GetTemplate(path);
        Engine::CheckTree(
            assets, level.Root(), "", level.File(), scratch,
            [&](Engine::Object& root)
            {
                if (root.GetComponent<GameSpecificLevelBehaviour>() == nullptr)
                {
                    throw Engine::AssetException(
                        Engine::AssetErrorText(level.File(), "/components",
                                               "a level's root must carry a GameSpecificLevelBehaviour"));
                }
                if (root.GetComponentInChildren<::Game::Cpi::CpiManager>(true) == nullptr)
                {
                    throw Engine::AssetException(Engine::AssetErrorText(
                        level.File(), "", "the level holds no CpiManager: its customers have no queue"));
                }
            });
    }
}

namespace
{
[[maybe_unused]] const bool registered = []
{
    Engine::AssetDatabase::RegisterContentCheck("LevelContentCheck", &LevelContentCheck::Run);
    return true;
}();
} // namespace

} // namespace Game::Scripts::Level
