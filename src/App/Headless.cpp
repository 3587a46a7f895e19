#include "App/Headless.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <unistd.h>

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

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// The preference store of the data dir, attached for as long as the value lives.
class AttachedPreferences
{
public:
    explicit AttachedPreferences(const fs::path& dataDir) : _store(dataDir / PreferencesFile)
    {
        OrvikPlayerDataManager::SetStore(&_store);
    }
    ~AttachedPreferences() { OrvikPlayerDataManager::SetStore(nullptr); }
    AttachedPreferences(const AttachedPreferences&) = delete;
    AttachedPreferences& operator=(const AttachedPreferences&) = delete;

    static constexpr const char* PreferencesFile = "preferences.sqlite";

private:
    Engine::SqlitePreferenceStore _store;
};

// Loads the record from a copy of the store, so recovery (backups, the template
// saved over an unreadable record) happens on the copy and the real store stays as it is.
int DumpSave(const Options& options, const fs::path& dataDir)
{
    const fs::path database = dataDir / AttachedPreferences::PreferencesFile;
    const fs::path scratch = fs::temp_directory_path() / ("latte-line-dump-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    struct ScratchGuard
    {
        fs::path Path;
        ~ScratchGuard()
        {
            std::error_code ignored;
            fs::remove_all(Path, ignored);
        }
    } guard{scratch};

    std::unique_ptr<Engine::PreferenceStore> store;
    if (fs::exists(database))
    {
        for (const char* suffix : {"", "-wal"})
        {
            const fs::path source = database.string() + suffix;
            if (fs::exists(source))
            {
                fs::copy_file(source, scratch / (database.filename().string() + suffix));
            }
        }
        store = std::make_unique<Engine::SqlitePreferenceStore>(scratch / database.filename());
    }
    else
    {
        store = std::make_unique<Engine::InMemoryPreferenceStore>();
    }

    Engine::AssetDatabase assets(AssetsRoot(options));
    const auto& newPlayer = assets.Load<Game::Player::Scripts::Data::PlayerDataTemplate>(
        Game::Player::Scripts::Data::NewPlayerDataPath);
    Game::Player::Scripts::Data::PlayerDataStore records(*store);
    const auto record = records.Load(newPlayer.Record().dump());
    std::cout << Game::Scripts::Utils::JsonConverters::PlayerDataSerializer::Write(record) << "\n";
    return 0;
}

int ResetPreferences(const fs::path& dataDir)
{
    AttachedPreferences preferences(dataDir);
    OrvikPlayerDataManager::DeleteAll();
    std::cout << "preferences reset in " << (dataDir / AttachedPreferences::PreferencesFile).string() << "\n";
    return 0;
}

int RunHeadless(const Options& options, const fs::path& dataDir)
{
    AttachedPreferences preferences(dataDir);
    Engine::ApplicationSettings settings;
    settings.AssetsRoot = AssetsRoot(options);
    Engine::Application application(settings);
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

void UseStandardErrorForLog()
{
    spdlog::set_default_logger(spdlog::stderr_color_mt("latte-line"));
}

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
        if (options.DumpSave)
        {
            return DumpSave(options, dataDir);
        }
        fs::create_directories(dataDir);
        Engine::Log::OpenFile((dataDir / "latte-line.log").string());
        if (options.ResetPreferences)
        {
            return ResetPreferences(dataDir);
        }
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
