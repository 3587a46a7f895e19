// --level: the catalogue decides which names are levels (the command line only checked
// that the name is a plain identifier); a catalogued level becomes the player's selected
// level, as the game's own level flow would select it, before the game scene starts.
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Application.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <iostream>
#include <stdexcept>
#include <string>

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

bool ApplyLevelOption(const Options& options, Engine::Application& application)
{
    if (!options.Level.has_value())
    {
        return true;
    }
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    const auto& catalogue =
        application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration");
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
