/*
 * Checks the rules PlayerData keeps in memory, without a store or JSON: one progress entry per
 * level, one play count per level name, the highest level reached, and a description of missing
 * parts. The lists are optional and absent in a new record; reads cope with that, and the first
 * change creates them. The record does not know the order of levels, so the caller passes in a
 * lookup and the number of levels.
 */
#include "Game/PlayerData/PlayerData.h"

#include "Engine/Core/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace
{

using Game::Scripts::Level::LevelId;
using Game::Scripts::Player::Data::PlayerData;

TEST(PlayerDataTest, LevelProgressIsRecordedOncePerLevelByValue)
{
    PlayerData record;
    EXPECT_FALSE(record.TryGetProgressOfLevel(LevelId::Level001))
        << "a record without a list has no progress";
    // The first progress creates the list. The result tells whether an entry was added, so
    // repeating the level gives false and the size stays 1.
    EXPECT_TRUE(record.SetLevelProgress(LevelId::Level001));
    EXPECT_FALSE(record.SetLevelProgress(LevelId("Level001")))
        << "a fresh id with the same value is the same level";
    EXPECT_EQ(record.LevelProgresses->size(), 1u);
    EXPECT_TRUE(record.TryGetProgressOfLevel(LevelId("Level001")));
    // Level values are compared with letter case, so this is a different level.
    EXPECT_FALSE(record.TryGetProgressOfLevel(LevelId("level001")));
    EXPECT_FALSE(record.TryGetProgressOfLevel(std::nullopt));

    // An empty level is a level of its own: it matches only another empty one.
    EXPECT_TRUE(record.SetLevelProgress(std::nullopt));
    EXPECT_TRUE(record.TryGetProgressOfLevel(std::nullopt));
    EXPECT_FALSE(record.SetLevelProgress(std::nullopt));
    EXPECT_EQ(record.LevelProgresses->size(), 2u);
}

TEST(PlayerDataTest, PlayCountsCountPerNameInOrderOfFirstPlay)
{
    PlayerData record;
    record.AddCampaignLevelPlayCount("Level002");
    record.AddCampaignLevelPlayCount("Level000");
    // Raises the existing count instead of appending, so Level002 stays first with a count of 2.
    record.AddCampaignLevelPlayCount("Level002");
    ASSERT_EQ(record.LevelPlayCounts->size(), 2u);
    EXPECT_EQ(record.LevelPlayCounts->at(0).WorldName, "Level002");
    EXPECT_EQ(record.LevelPlayCounts->at(0).PlayCount, 2);
    EXPECT_EQ(record.GetCampaignLevelPlayCount("Level000"), 1);
    EXPECT_EQ(record.GetCampaignLevelPlayCount("level002"), 0);

    // Index 1 is Level000, the second name played. One more play at the largest value must leave
    // it there instead of overflowing.
    record.LevelPlayCounts->at(1).PlayCount = std::numeric_limits<std::int32_t>::max();
    record.AddCampaignLevelPlayCount("Level000");
    EXPECT_EQ(record.GetCampaignLevelPlayCount("Level000"), std::numeric_limits<std::int32_t>::max());
}

TEST(PlayerDataTest, MaxReachedLevelOrder)
{
    const std::map<std::string, std::int32_t> catalogue = {{"Level000", 0}, {"Level001", 1}, {"Level002", 2},
                                                           {"Level003", 3}, {"Level004", 4}, {"Level005", 5}};
    // Looks up a level's position and throws for an absent level or one outside the catalogue.
    const auto orderOf = [&](const std::optional<LevelId>& level)
    {
        const auto found = level ? catalogue.find(level->Value()) : catalogue.end();
        if (found == catalogue.end())
        {
            throw Engine::ArgumentException("No entry for LevelName [" + (level ? level->Value() : "") + "]");
        }
        return found->second;
    };
    const auto count = static_cast<std::int32_t>(catalogue.size());

    PlayerData record;
    EXPECT_EQ(record.GetMaxReachedLevelOrder(orderOf, count), 0);
    record.SetLevelProgress(LevelId::Level003);
    record.SetLevelProgress(LevelId::Level001);
    // The highest finished level has order 3, so the next one, 3 + 1 = 4, counts as reached.
    EXPECT_EQ(record.GetMaxReachedLevelOrder(orderOf, count), 4)
        << "out-of-order progress still counts the highest";
    record.SetLevelProgress(LevelId::Level005);
    // Order 5 would give 6, but six levels end at order 5.
    EXPECT_EQ(record.GetMaxReachedLevelOrder(orderOf, count), 5) << "capped at the last level";
    record.SetLevelProgress(LevelId::Level009);
    // Level009 is not in the catalogue. The lookup's exception must reach the caller and not be
    // hidden by the cap.
    EXPECT_THROW((void)record.GetMaxReachedLevelOrder(orderOf, count), Engine::ArgumentException);
}

TEST(PlayerDataTest, DescribesWhatAnIncompleteRecordLacks)
{
    PlayerData record;
    EXPECT_EQ(record.DescribeMissingParts(),
              "levelProgresses, levelPlayCounts, inventory, selectedLevelToPlay");
    record.LevelProgresses.emplace();
    record.LevelPlayCounts.emplace();
    record.Inventory = std::make_shared<PlayerData::PlayerInventory>();
    // An id that is present but holds no value still counts as missing, just like an absent one.
    record.SelectedLevelToPlay = LevelId(nullptr);
    // Once the inventory exists, the text names the part missing inside it by its path instead of
    // the inventory as a whole.
    EXPECT_EQ(record.DescribeMissingParts(), "inventory._currencies, selectedLevelToPlay");
    record.Inventory->SetCurrencies(std::make_shared<Game::ResourcesSystem::ResourceContainer>());
    record.SelectedLevelToPlay = LevelId::Level000;
    EXPECT_EQ(record.DescribeMissingParts(), "");
}

} // namespace
