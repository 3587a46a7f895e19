// --level: the catalogue decides which names are levels; the command line only checked
// that the name is a plain identifier.
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Application.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"

#include <iostream>
#include <string>

namespace App
{

bool CheckLevelOption(const Options& options, Engine::Application& application)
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
            return true;
        }
        known += (known.empty() ? "" : ", ") + name;
    }
    std::cerr << "latte-line: --level " << *options.Level << " is not in the level catalogue (it lists "
              << (known.empty() ? "no levels" : known) << ")\n";
    return false;
}

} // namespace App
