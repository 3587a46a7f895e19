/*
 * Holds the level catalogue and the level templates against each other, in both directions, and
 * stops at the first fault by throwing. Run first walks the catalogue and looks for each entry's
 * template, then walks the level templates and gives each to LevelValidator with the catalogue and
 * the scratch scene. The check registers itself with the asset database during static
 * initialization, so nothing here calls Run directly.
 */
#include "Game/Level/Scripts/LevelContentCheck.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Exceptions.h"
#include "Game/GameSystem/Scripts/StartupContentCheck.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/Level/Scripts/LevelValidator.h"

#include <string>

namespace Game::Scripts::Level
{

namespace
{
using ::Game::GameSystem::Scripts::StartupContentCheck;
using ::Game::Level::Scripts::Configuration::LevelConfiguration;

// The catalogue to hold levels against, or null when there is none worth holding them against:
// a missing or empty catalogue is the start-up check's finding, not one per level.
const LevelConfiguration* UsableCatalogue(Engine::AssetDatabase& assets)
{
    if (!assets.Exists(StartupContentCheck::LevelCataloguePath))
    {
        return nullptr;
    }
    const auto& catalogue = assets.Load<LevelConfiguration>(StartupContentCheck::LevelCataloguePath);
    return catalogue.AllLevels().empty() ? nullptr : &catalogue;
}
} // namespace

void LevelContentCheck::Run(Engine::AssetDatabase& assets, Engine::Scene& scratch)
{
    CheckCataloguedLevelsHaveTemplates(assets);
    CheckLevelTemplates(assets, scratch);
}

void LevelContentCheck::CheckCataloguedLevelsHaveTemplates(Engine::AssetDatabase& assets)
{
    const LevelConfiguration* catalogue = UsableCatalogue(assets);
    if (catalogue == nullptr)
    {
        return;
    }
    const std::string file = assets.DisplayName(StartupContentCheck::LevelCataloguePath);
    const auto& levels = catalogue->AllLevels();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        const std::string pointer = "/_levelSpecifications/" + std::to_string(i) + "/LevelName";
        const std::string& name = levels[i].LevelName().Value();
        // The name becomes part of an asset path below, so its form is checked before the look-up;
        // "../Level003" is refused here.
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
    }
}

void LevelContentCheck::CheckLevelTemplates(Engine::AssetDatabase& assets, Engine::Scene& scratch)
{
    // Unlike the catalogue pass, this one goes on without a usable catalogue: the validator then
    // receives null and the templates are still visited.
    const LevelConfiguration* catalogue = UsableCatalogue(assets);
    for (const std::string& path : assets.ListAll())
    {
        // The folder test comes first, so only files under it are loaded as JSON and classified;
        // those that are not templates are passed over.
        if (!path.starts_with(LevelManager::LevelTemplateFolder) ||
            Engine::ClassifyAsset(path, assets.LoadJson(path)) != Engine::AssetKind::Template)
        {
            continue;
        }
        LevelValidator::Check(assets, assets.GetTemplate(path), catalogue, scratch);
    }
}

namespace
{
// The constant's initializer is there to run the registration; the true it returns only gives the
// constant a value.
[[maybe_unused]] const bool registered = []
{
    // Level templates are built here, by the validator, rather than by the plain pass over files.
    Engine::AssetDatabase::RegisterContentCheck("LevelContentCheck", &LevelContentCheck::Run,
                                                std::string(LevelManager::LevelTemplateFolder));
    return true;
}();
} // namespace

} // namespace Game::Scripts::Level
