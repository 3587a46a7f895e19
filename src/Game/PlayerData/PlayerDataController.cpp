/*
 * Keeps one player record in memory and writes it whole to the preference store after changes.
 * Initialisation builds the store wrapper, loads the record and only then subscribes to the
 * currency container, which is reached through the loaded record's inventory. Setters change the
 * record first and then call Save; currency changes arrive through the Updated event and end in
 * the same Save. The loaded flag gates saving and upkeep, and the hold flag lets the changes of
 * one win share a single write.
 */
#include "Game/PlayerData/PlayerDataController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Storage/StorageException.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameId/ResourceType.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/PlayerData/PlayerDataTemplate.h"
#include "Game/ResourcesSystem/Resource.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

namespace Game::Player::Scripts::Data
{

void PlayerDataController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_newPlayerDataTemplate", _newPlayerDataTemplate);
}

void PlayerDataController::OnInitialize()
{
    try
    {
        if (_newPlayerDataTemplate == nullptr)
        {
            throw Engine::NullReferenceException(
                "PlayerDataController: the new player's record is not set on its template.");
        }
        _store = std::make_unique<PlayerDataStore>(OrvikPlayerData::Scripts::OrvikPlayerDataManager::Store());
        // Load may write as well as read: on a fresh start or an unusable record it stores the
        // template's record before returning, so a failed write here also counts as a failed load.
        _playerData = _store->Load(_newPlayerDataTemplate->Record().dump());
        // Set last, so a throw from any step above leaves it false and turns later Save calls into
        // no-ops.
        _loaded = true;
    }
    catch (const std::exception& error)
    {
        // The system manager logs the failure and goes on with the other systems;
        // what is kept here lets the runner tell that the record is unusable.
        _storeProblem = std::string("The player record could not be loaded: ") + error.what();
        throw;
    }
    RegisterForResourceContainerUpdate();
}

void PlayerDataController::OnDestroy()
{
    // Empty when loading failed, since the subscription comes after the load.
    if (_subscribedCurrencies)
    {
        // Unsubscribes from the container held since registration rather than asking Currencies()
        // again, which throws when the record has no inventory.
        _subscribedCurrencies->Updated.Remove(_currenciesUpdated);
        _subscribedCurrencies.reset();
    }
}

void PlayerDataController::RegisterForResourceContainerUpdate()
{
    _subscribedCurrencies = Currencies();
    // The callback captures this, so the handle has to be removed before the controller is gone;
    // OnDestroy does that.
    _currenciesUpdated = _subscribedCurrencies->Updated.Add([this] { OnResourceContainerUpdated(); });
}

void PlayerDataController::Save()
{
    if (!_loaded)
    {
        // Nothing loaded means nothing trustworthy to write; the load failure is kept.
        return;
    }
    // Only storage failures are absorbed here; any other exception reaches the caller.
    try
    {
        _store->Save(_playerData);
    }
    catch (const Engine::StorageException& error)
    {
        // Play goes on with the record in memory; the next change tries again. One
        // error per run of failures, not one per coin.
        ++_saveFailures;
        _storeProblem = std::string("Progress could not be saved: ") + error.what();
        // Three failed saves followed by a good one give a failure count of 3, one error line and
        // one info line. The count and the problem text stay after recovery.
        if (!_saveFailing)
        {
            Engine::Log::Error(_storeProblem);
        }
        _saveFailing = true;
        return;
    }
    if (_saveFailing)
    {
        _saveFailing = false;
        Engine::Log::Info("Progress is saved again.");
    }
}

const std::shared_ptr<ResourcesSystem::ResourceContainer>& PlayerDataController::Currencies() const
{
    return Inventory().Currencies();
}

InventorySystem::Scripts::PlayerInventory& PlayerDataController::Inventory() const
{
    if (!_playerData.Inventory)
    {
        throw Engine::NullReferenceException("The player record has no inventory.");
    }
    return *_playerData.Inventory;
}

bool PlayerDataController::TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const
{
    return _playerData.TryGetProgressOfLevel(levelName);
}

void PlayerDataController::SetLevelProgress(const std::optional<LevelId>& levelName)
{
    // The record reports whether the call changed anything worth storing; on false the write is
    // skipped.
    if (_playerData.SetLevelProgress(levelName))
    {
        Save();
    }
}

void PlayerDataController::AddCampaignLevelPlayCount(std::string_view levelName)
{
    _playerData.AddCampaignLevelPlayCount(levelName);
    Save();
}

void PlayerDataController::SetSelectedLevelToPlay(std::optional<LevelId> worldName)
{
    _playerData.SetSelectedLevelToPlay(std::move(worldName));
    Save();
    // The level manager selects the next level as a won level ends, just before the
    // scene reloads: the quiet moment for the store's upkeep, which saves never pay for.
    if (_loaded)
    {
        _store->Checkpoint();
    }
}

void PlayerDataController::RecordWin(const LevelId& wonLevel, const std::optional<LevelId>& nextLevel,
                                     int coins)
{
    // Adding coins can raise Updated, whose handler would save at once and store the coins without
    // the level progress. The hold makes that handler return early.
    _holdSaves = true;
    try
    {
        if (coins > 0)
        {
            Currencies()->Add({ResourcesSystem::ResourceType::Coin, coins});
        }
        // With 50 coins and no next level, the coins are added and the record's progress and
        // selection stay as they were.
        if (nextLevel.has_value())
        {
            _playerData.SetLevelProgress(wonLevel);
            _playerData.SetSelectedLevelToPlay(nextLevel);
        }
    }
    catch (...)
    {
        // Left set, the hold would silence saving for every later currency change.
        _holdSaves = false;
        throw;
    }
    _holdSaves = false;
    Save();
    if (_loaded)
    {
        _store->Checkpoint();
    }
}

void PlayerDataController::SetTutorialAsCompleted()
{
    _playerData.IsTutorialCompleted = true;
    Save();
}

int PlayerDataController::GetMaxReachedLevelOrder() const
{
    const auto& catalogue = GameConfigurationSystem::GameConfiguration::Instance()->LevelConfiguration();
    // The record works on level orders, so it is given a lookup from level to order and the number
    // of levels in the catalogue. An absent level is looked up as a LevelId built from an empty
    // optional.
    return _playerData.GetMaxReachedLevelOrder(
        [&](const std::optional<LevelId>& level)
        {
            return catalogue.GetSpecificationOfLevel(level ? *level : LevelId(std::optional<std::string>()))
                .LevelOrder();
        },
        static_cast<int>(catalogue.AllLevels().size()));
}

} // namespace Game::Player::Scripts::Data

LATTE_REGISTER_COMPONENT(Game::Player::Scripts::Data::PlayerDataController)
