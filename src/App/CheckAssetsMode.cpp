// --check-assets: validates everything the game needs to start and prints the first fault;
// with --play, then plays every catalogued level and names each one the built-in player did not win.
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace App
{

int RunCheckAssets(const Options& options)
{
    bool checked = false;
    std::vector<std::string> levels;
    try
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot(options);
        settings.RunStartupHooks = false;
        Engine::Application application(settings);
        Engine::Scene& scratch = application.Scenes().CreateEmptyScene("AssetCheck");
        const auto count = application.Assets().ListAll().size();
        try
        {
            application.Assets().CheckAll(scratch);
            checked = true;
            std::cout << "assets OK: " << count << " files in " << settings.AssetsRoot.string() << "\n";
        }
        catch (const std::exception& error)
        {
            std::cerr << "asset error: " << error.what() << "\n";
        }
        if (!options.PlayLevels)
        {
            return checked ? 0 : 1;
        }
        // Played also after a refusal, so the run names every level that cannot be won.
        levels = CatalogueLevels(application);
    }
    catch (const std::exception& error)
    {
        std::cerr << (checked ? "play check: " : "asset error: ") << error.what() << "\n";
        return 1;
    }
    // What structure cannot show: each level played through by the built-in player, one game
    // at a time, so no level's state leaks into the next.
    int notWon = 0;
    for (const std::string& level : levels)
    {
        if (const auto outcome = PlayLevelToTheEnd(options, level))
        {
            std::cerr << "not won: " << level << ": " << *outcome << "\n";
            ++notWon;
        }
    }
    if (notWon > 0)
    {
        std::cerr << "play check: " << notWon << " of " << levels.size() << " levels not won\n";
        return 1;
    }
    std::cout << "play OK: all " << levels.size() << " levels won by the built-in player\n";
    return checked ? 0 : 1;
}

} // namespace App
