// The data dir's preference store, attached to the game's preference manager for as
// long as the value lives. The database file is PreferencesFile inside the data dir.
// The caller holds the data dir's DataDirectoryLock for at least as long.
#pragma once

#include "Engine/Storage/SqlitePreferenceStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace App
{

class AttachedPreferences
{
public:
    static constexpr const char* PreferencesFile = "preferences.sqlite";

    explicit AttachedPreferences(const std::filesystem::path& dataDir);
    ~AttachedPreferences();
    AttachedPreferences(const AttachedPreferences&) = delete;
    AttachedPreferences& operator=(const AttachedPreferences&) = delete;

    // One line when the running game's player record is not safely kept: it could
    // not be loaded, or a save has failed in this run (even if a later one worked).
    // Empty while all is well. Asked after the systems have started.
    static std::optional<std::string> PlayerRecordFailure();
    // Why progress cannot be saved right now, or empty while saves work (a save that
    // failed and then worked again clears it). What the window shows the player.
    static std::string CurrentSaveProblem();

private:
    Engine::SqlitePreferenceStore _store;
};

} // namespace App
