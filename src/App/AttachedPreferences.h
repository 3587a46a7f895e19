// The data dir's preference store, attached to the game's preference manager for as
// long as the value lives. The database file is PreferencesFile inside the data dir.
#pragma once

#include "Engine/Storage/SqlitePreferenceStore.h"

#include <filesystem>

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

private:
    Engine::SqlitePreferenceStore _store;
};

} // namespace App
