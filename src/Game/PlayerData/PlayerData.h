// The player record: progress, play counts, inventory, selected level and the
// tutorial flag. The player data controller owns the one live record and every
// other part borrows it; it is move-only so that nothing copies it by accident.
// Empty optionals and a null inventory stand for the nulls a save may hold.
#pragma once

#include "Game/GameId/LevelId.h"
#include "Game/InventorySystem/PlayerInventory.h"
#include "Game/PlayerData/LevelPlayCount.h"
#include "Game/PlayerData/LevelProgress.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Scripts::Player::Data
{

class PlayerData
{
public:
    using LevelId = Game::Scripts::Level::LevelId;
    using LevelProgress = Game::Scripts::Data::Player::LevelProgress;
    using LevelPlayCount = Game::Scripts::Data::Player::LevelPlayCount;
    using PlayerInventory = Game::InventorySystem::Scripts::PlayerInventory;

    PlayerData() = default;
    PlayerData(PlayerData&&) = default;
    PlayerData& operator=(PlayerData&&) = default;
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Completed levels in the order of completion, each at most once.
    std::optional<std::vector<LevelProgress>> LevelProgresses;
    // One entry per counted level name, in the order of first count.
    std::optional<std::vector<LevelPlayCount>> LevelPlayCounts;
    std::shared_ptr<PlayerInventory> Inventory;
    std::optional<LevelId> SelectedLevelToPlay;
    bool IsTutorialCompleted = false;

    // Levels match by class and value; an empty level matches only an empty one.
    bool TryGetProgressOfLevel(const std::optional<LevelId>& levelName) const;
    // Records the level as completed; false (and nothing changes) when it already is.
    bool SetLevelProgress(const std::optional<LevelId>& levelName);
    // Counts one play of the level name (ordinal match), adding an entry on the first play.
    void AddCampaignLevelPlayCount(std::string_view levelName);
    // The play count of the level name; 0 when it was never counted.
    std::int32_t GetCampaignLevelPlayCount(std::string_view levelName) const;

    void SetSelectedLevelToPlay(std::optional<LevelId> levelName)
    {
        SelectedLevelToPlay = std::move(levelName);
    }
    const std::optional<LevelId>& GetSelectedLevelToPlay() const { return SelectedLevelToPlay; }

    // The order of the level to reach next: one past the highest completed order,
    // capped at the last level (levelCount - 1); 0 without progress. `levelOrderOf`
    // is the catalogue's look-up and throws for a level it does not have.
    std::int32_t
    GetMaxReachedLevelOrder(const std::function<std::int32_t(const std::optional<LevelId>&)>& levelOrderOf,
                            std::int32_t levelCount) const;

    // What a loaded record lacks for the game to run on it (an inventory with a
    // currencies container, both lists, a selected level); empty when complete.
    std::string DescribeMissingParts() const;
};

} // namespace Game::Scripts::Player::Data
