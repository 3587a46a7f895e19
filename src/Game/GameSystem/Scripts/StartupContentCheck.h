// What the game needs of its content to start, beyond every file reading well on its
// own: both scenes, system lists whose every entry is one system and that name none
// twice, a level catalogue that is not empty and repeats no name, and a new player's
// record that reads strictly and names a catalogued level. Stateless; run by the
// asset check (registered with AssetDatabase::RegisterContentCheck).
#pragma once

#include <string>

namespace Engine
{
class AssetDatabase;
class Scene;
} // namespace Engine

namespace Game::Level::Scripts::Configuration
{
class LevelConfiguration;
}

namespace Game::GameSystem::Scripts
{

class StartupContentCheck
{
public:
    // Where the game keeps its level catalogue.
    static constexpr const char* LevelCataloguePath = "Configurations/LevelConfiguration";

    // Raises Engine::AssetException for the first fault, naming the file and the JSON pointer.
    static void Run(Engine::AssetDatabase& assets, Engine::Scene& scratch);

    // The one wording of a system class listed twice, for this check and for the system
    // manager, which refuses to start such a list: `pointer` is the second entry, `earlier` the
    // first; `alwaysOn` says the first is in the always-on list and the second in a scene's.
    static std::string SystemListedTwice(const std::string& file, const std::string& pointer,
                                         const std::string& name, const std::string& templatePath,
                                         const std::string& earlier, bool alwaysOn);

private:
    static void RequireScenes(Engine::AssetDatabase& assets);
    static void CheckSystemLists(Engine::AssetDatabase& assets, Engine::Scene& scratch);
    static const Level::Scripts::Configuration::LevelConfiguration&
    CheckLevelCatalogue(Engine::AssetDatabase& assets);
    static void CheckNewPlayerRecord(Engine::AssetDatabase& assets,
                                     const Level::Scripts::Configuration::LevelConfiguration& catalogue);
};

} // namespace Game::GameSystem::Scripts
