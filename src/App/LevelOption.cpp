// --level: the catalogue decides which names are levels (the command line only checked
// that the name is a plain identifier); a catalogued level becomes the player's selected
// level, as the game's own level flow would select it, before the game scene starts.
// --all-levels selects the catalogue's first level the same way.
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Runtime/Application.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace App
{

namespace
{
void SelectLevel(const Game::Scripts::Level::LevelId& level)
{
    const auto player = Game::Player::Scripts::Data::PlayerDataController::Instance();
    if (!player)
    {
        throw std::runtime_error("--level needs the player data system, which did not start");
    }
    player->SetSelectedLevelToPlay(level);
    // The start-up already opened the level panel for the level selected before; closed and
    // opened again, it shows the level now selected.
    if (const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
        ui && ui->CurrentPanel() != nullptr)
    {
        ui->CloseCurrentPanel();
        ui->OpenPanelWithName(Game::GameSystem::Scripts::CustomSceneManager::LevelPanelKey);
    }
}
} // namespace

std::vector<std::string> CatalogueLevels(Engine::Application& application)
{
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    auto levels =
        application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration").AllLevels();
    std::sort(levels.begin(), levels.end(),
              [](const auto& a, const auto& b) { return a.LevelOrder() < b.LevelOrder(); });
    std::vector<std::string> names;
    for (const auto& level : levels)
    {
        names.push_back(level.LevelName().ToString());
    }
    return names;
}

bool ApplyLevelOption(const Options& options, Engine::Application& application)
{
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    const auto& catalogue =
        application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration");
    if (options.AllLevels)
    {
        const auto first =
            std::min_element(catalogue.AllLevels().begin(), catalogue.AllLevels().end(),
                             [](const auto& a, const auto& b) { return a.LevelOrder() < b.LevelOrder(); });
        if (first == catalogue.AllLevels().end())
        {
            std::cerr << "latte-line: --all-levels: the level catalogue lists no levels\n";
            return false;
        }
        SelectLevel(first->LevelName());
        return true;
    }
    if (!options.Level.has_value())
    {
        return true;
    }
    std::string known;
    for (const auto& level : catalogue.AllLevels())
    {
        const std::string name = level.LevelName().ToString();
        if (name == *options.Level)
        {
            SelectLevel(level.LevelName());
            return true;
        }
        known += (known.empty() ? "" : ", ") + name;
    }
    std::cerr << "latte-line: --level " << *options.Level << " is not in the level catalogue (it lists "
              << (known.empty() ? "no levels" : known) << ")\n";
    return false;
}

} // namespace App
