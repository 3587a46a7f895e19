// --dump-save: prints the player record as the game would load it. The record is loaded
// from a copy of the store, so recovery (backups, the template saved over an unreadable
// record) happens on the copy and the real store stays exactly as it is.
#include "App/AttachedPreferences.h"
#include "App/DataDirectory.h"
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace App
{

namespace fs = std::filesystem;

namespace
{

// A private folder for the copy, removed however the dump ends.
class ScratchFolder
{
public:
    ScratchFolder() : _path(fs::temp_directory_path() / ("latte-line-dump-" + std::to_string(::getpid())))
    {
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

std::unique_ptr<Engine::PreferenceStore> OpenCopyOfStore(const fs::path& database,
                                                         const ScratchFolder& scratch)
{
    if (!fs::exists(database))
    {
        return std::make_unique<Engine::InMemoryPreferenceStore>();
    }
    for (const char* suffix : {"", "-wal"})
    {
        const fs::path source = database.string() + suffix;
        if (fs::exists(source))
        {
            fs::copy_file(source, scratch.Path() / (database.filename().string() + suffix));
        }
    }
    return std::make_unique<Engine::SqlitePreferenceStore>(scratch.Path() / database.filename());
}

} // namespace

int RunDumpSave(const Options& options)
{
    namespace Data = Game::Player::Scripts::Data;
    try
    {
        const fs::path database = ResolveDataDir(options.DataDir) / AttachedPreferences::PreferencesFile;
        ScratchFolder scratch;
        const auto store = OpenCopyOfStore(database, scratch);

        Engine::AssetDatabase assets(AssetsRoot(options));
        const auto& newPlayer = assets.Load<Data::PlayerDataTemplate>(Data::NewPlayerDataPath);
        Data::PlayerDataStore records(*store);
        const auto record = records.Load(newPlayer.Record().dump());
        std::cout << Game::Scripts::Utils::JsonConverters::PlayerDataSerializer::Write(record) << "\n";
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
