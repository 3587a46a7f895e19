#include "App/Headless.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace App
{

namespace fs = std::filesystem;

namespace
{
constexpr float FrameDelta = 1.0f / 60.0f;

fs::path AssetsRoot(const Options& options)
{
    return options.AssetsDir.empty() ? fs::path(LATTE_DEFAULT_ASSETS) : fs::path(options.AssetsDir);
}

int CheckAssets(const Options& options)
{
    try
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = AssetsRoot(options);
        settings.RunStartupHooks = false;
        Engine::Application application(settings);
        Engine::Scene& scratch = application.Scenes().CreateEmptyScene("AssetCheck");
        const auto count = application.Assets().ListAll().size();
        application.Assets().CheckAll(scratch);
        std::cout << "assets OK: " << count << " files in " << settings.AssetsRoot.string() << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "asset error: " << error.what() << "\n";
        return 1;
    }
}

int RunHeadless(const Options& options, const fs::path& dataDir)
{
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = AssetsRoot(options);
    Engine::Application application(settings);
    (void)dataDir;
    application.Boot();
    for (int frame = 0; frame < options.Frames; ++frame)
    {
        application.Tick(FrameDelta);
    }
    const std::string scene = Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName();
    std::cout << "ran " << options.Frames << " frames headless; active scene: " << scene << "\n";
    return 0;
}
} // namespace

fs::path ResolveDataDir(const std::string& requested)
{
    if (!requested.empty())
    {
        return requested;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    {
        return fs::path(xdg) / "latte-line";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        return fs::path(home) / ".local" / "share" / "latte-line";
    }
    return fs::current_path() / "latte-line-data";
}

int Run(const Options& options)
{
    if (options.CheckAssets)
    {
        return CheckAssets(options);
    }
    try
    {
        const fs::path dataDir = ResolveDataDir(options.DataDir);
        fs::create_directories(dataDir);
        Engine::Log::OpenFile((dataDir / "latte-line.log").string());
        if (!options.Headless)
        {
            std::cout << "latte-line: the window is not part of this build yet; running headless\n";
        }
        return RunHeadless(options, dataDir);
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
