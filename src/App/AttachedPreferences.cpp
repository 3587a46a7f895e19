#include "App/AttachedPreferences.h"

#include "Engine/Platform/BrowserPage.h"

#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace App
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

AttachedPreferences::AttachedPreferences(const std::filesystem::path& dataDir)
    : _store(dataDir / PreferencesFile)
{
    // In a browser the file lives in memory until the page copies it to persistent storage:
    // after every commit, so that a tab closed right after a win keeps the win.
    if (Engine::Platform::BrowserPage::InBrowser())
    {
        _store.SetCommittedHook(&Engine::Platform::BrowserPage::PersistSavedData);
    }
    OrvikPlayerDataManager::SetStore(&_store);
}

AttachedPreferences::~AttachedPreferences()
{
    OrvikPlayerDataManager::SetStore(nullptr);
}

std::optional<std::string> AttachedPreferences::PlayerRecordFailure()
{
    const auto controller = Game::Player::Scripts::Data::PlayerDataController::Instance();
    if (!controller)
    {
        return "the player data system did not start, so no progress is kept";
    }
    if (!controller->HadStoreFailure())
    {
        return std::nullopt;
    }
    return controller->StoreProblem().empty() ? "the player record could not be kept"
                                              : controller->StoreProblem();
}

std::string AttachedPreferences::CurrentSaveProblem()
{
    const auto controller = Game::Player::Scripts::Data::PlayerDataController::Instance();
    if (!controller)
    {
        return "the player data system did not start";
    }
    if (controller->CanSaveProgress())
    {
        return {};
    }
    return controller->StoreProblem().empty() ? "the player record could not be kept"
                                              : controller->StoreProblem();
}

} // namespace App
