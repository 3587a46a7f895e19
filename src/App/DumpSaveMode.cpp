// --dump-save: prints the player record as the game would load it. The record is loaded
// from a copy of the store, so recovery (backups, the template saved over an unreadable
// record) happens on the copy and the real store stays exactly as it is. It takes no
// data dir lock: it never writes there, so it may look at the save of a running game
// (the copy then holds the commits made before it was taken).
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
#include <stdexcept>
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

// The copy's name stands for the real file in what the user reads.
std::string InTermsOfTheRealFile(std::string message, const fs::path& copy, const fs::path& real)
{
    for (auto at = message.find(copy.string()); at != std::string::npos;
         at = message.find(copy.string(), at + real.string().size()))
    {
        message.replace(at, copy.string().size(), real.string());
    }
    return message;
}

std::unique_ptr<Engine::PreferenceStore> OpenCopyOfStore(const fs::path& dataDir, const fs::path& database,
                                                         const ScratchFolder& scratch)
{
    const fs::file_status folder = fs::status(dataDir);
    if (!fs::exists(folder))
    {
        // Nothing saved yet: the game would start fresh.
        return std::make_unique<Engine::InMemoryPreferenceStore>();
    }
    if (!fs::is_directory(folder))
    {
        throw std::runtime_error("the data folder '" + dataDir.string() + "' is not a folder");
    }
    // Lists the folder, so that one that cannot be read fails here with its own name.
    (void)fs::directory_iterator(dataDir);
    const fs::file_status file = fs::status(database);
    if (!fs::exists(file))
    {
        return std::make_unique<Engine::InMemoryPreferenceStore>();
    }
    if (!fs::is_regular_file(file))
    {
        throw std::runtime_error("the preference store '" + database.string() + "' is not a file");
    }
    for (const char* suffix : {"", "-wal"})
    {
        const fs::path source = database.string() + suffix;
        if (fs::exists(source))
        {
            fs::copy_file(source, scratch.Path() / (database.filename().string() + suffix));
        }
    }
    const fs::path copy = scratch.Path() / database.filename();
    try
    {
        // The game would move an unusable file aside and start over; a dump says so instead.
        return std::make_unique<Engine::SqlitePreferenceStore>(copy, Engine::SqliteSynchronous::Normal,
                                                               Engine::SqliteUnusableFile::Refuse);
    }
    catch (const std::exception& error)
    {
        throw std::runtime_error(InTermsOfTheRealFile(error.what(), copy, database));
    }
}

} // namespace

int RunDumpSave(const Options& options)
{
    namespace Data = Game::Player::Scripts::Data;
    try
    {
        const fs::path dataDir = ResolveDataDir(options.DataDir);
        const fs::path database = dataDir / AttachedPreferences::PreferencesFile;
        ScratchFolder scratch;
        const auto store = OpenCopyOfStore(dataDir, database, scratch);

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
