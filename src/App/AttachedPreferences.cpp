#include "App/AttachedPreferences.h"

#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace App
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

AttachedPreferences::AttachedPreferences(const std::filesystem::path& dataDir)
    : _store(dataDir / PreferencesFile)
{
    OrvikPlayerDataManager::SetStore(&_store);
}

AttachedPreferences::~AttachedPreferences()
{
    OrvikPlayerDataManager::SetStore(nullptr);
}

} // namespace App
