// The player data system: owns the one live player record, loads it when the
// systems start and writes the whole record back to the preference store after
// every change (every currency change included), before the changing call returns.
// A store that fails is never run on silently: the controller keeps what went wrong
// for the runner and the window to ask.
#pragma once

#include "Engine/Core/Event.h"
#include "Game/GameId/LevelId.h"
#include "Game/PlayerData/PlayerData.h"
#include "Game/PlayerData/PlayerDataStore.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game::ResourcesSystem
{
class ResourceContainer;
}

namespace Game::Player::Scripts::Data
{

class PlayerDataTemplate;

class PlayerDataController : public GameSystem::Scripts::GameSystemBase<PlayerDataController>
{
public:
    using LevelId = ::Game::Scripts::Level::LevelId;
    using PlayerData = ::Game::Scripts::Player::Data::PlayerData;

    const std::shared_ptr<ResourcesSystem::ResourceContainer>& Currencies() const;
    InventorySystem::Scripts::PlayerInventory& Inventory() const;
    // A level order (not an identifier): the order of the level to reach next.
    int MaxReachedLevelId() const { return GetMaxReachedLevelOrder(); }
    // The live record, borrowed for the duration of a call.
    const PlayerData& Record() const { return _playerData; }

    bool TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const;
    void SetLevelProgress(const std::optional<LevelId>& levelName);
    void AddCampaignLevelPlayCount(std::string_view levelName);
    void SetSelectedLevelToPlay(std::optional<LevelId> worldName);
    const std::optional<LevelId>& GetSelectedLevelToPlay() const
    {
        return _playerData.GetSelectedLevelToPlay();
    }
    // A won level in one save: `coins` into the purse, the level's progress recorded (unless
    // `nextLevel` is empty: the last level records nothing) and `nextLevel` selected. A kill at
    // any moment leaves either all of it in the store or none.
    void RecordWin(const LevelId& wonLevel, const std::optional<LevelId>& nextLevel, int coins);
    bool IsTutorialCompleted() const { return _playerData.IsTutorialCompleted; }
    void SetTutorialAsCompleted();

    // False when the record could not be loaded, or while saves fail (the latest
    // save failed; a later one that succeeds clears it). The window shows one line
    // that progress cannot be saved while this is false.
    bool CanSaveProgress() const { return _loaded && !_saveFailing; }
    // True once loading or any save has failed in this run, even if saving has
    // recovered since: the headless runner then exits non-zero.
    bool HadStoreFailure() const { return !_loaded || _saveFailures > 0; }
    // What went wrong most recently, one line naming the file; empty when nothing did.
    const std::string& StoreProblem() const { return _storeProblem; }

    void Reflect(Engine::FieldReader& reader) override;
    void OnDestroy() override;

protected:
    void OnInitialize() override;
    // Neither saves nor unsubscribes: the record lives as long as the application.
    void OnShutdown() override {}

private:
    void Save();
    void RegisterForResourceContainerUpdate();
    void OnResourceContainerUpdated()
    {
        if (!_holdSaves)
        {
            Save();
        }
    }
    int GetMaxReachedLevelOrder() const;

    const PlayerDataTemplate* _newPlayerDataTemplate = nullptr;
    PlayerData _playerData;
    std::unique_ptr<PlayerDataStore> _store;
    bool _loaded = false;
    bool _saveFailing = false;
    bool _holdSaves = false; // while RecordWin gathers its changes into one save
    int _saveFailures = 0;
    std::string _storeProblem;
    std::shared_ptr<ResourcesSystem::ResourceContainer> _subscribedCurrencies;
    Engine::EventHandle _currenciesUpdated;
};

} // namespace Game::Player::Scripts::Data
