// The level catalogue's look-ups and their errors.
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/GameConfigurationSystem/NoDataException.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using Game::Level::Data::LevelSpecification;
using Game::Level::Scripts::Configuration::LevelConfiguration;
using Game::Scripts::Level::LevelId;
using SpawnType = LevelSpecification::CoffeeSpawnType;

// Exercises the level catalogue in two ways: look-ups and load checks on catalogues built in
// memory, and the checks on JSON that an asset database reads from a temporary folder. The look-up
// tests start from the list built here, which has one duplicate and one hole in its orders. They
// use it without calling OnLoaded, because a hole in the orders makes OnLoaded throw. Failures are
// told apart by exception type and text: a missing key names the key, and a bad asset names the
// file, the JSON pointer and the broken rule.
LevelConfiguration Catalogue()
{
    return LevelConfiguration({
        {0, LevelId::Level000, 6.0f, SpawnType::Random, 3},
        {1, LevelId::Level001, 5.0f, SpawnType::InOrder, 4},
        {1, LevelId::Level001, 1.0f, SpawnType::Simultaneously, 99}, // a duplicate: the first wins
        {3, LevelId::Level003, 4.0f, SpawnType::Simultaneously, 6},  // order 2 is missing
    });
}

TEST(LevelConfigurationTest, FindsLevelsByValueAndTheFirstDuplicateWins)
{
    const auto catalogue = Catalogue();
    // The id is built from text instead of taken from LevelId::Level001, so the look-up has to
    // compare values. Both Level001 entries match; the count 4 rather than 99 shows which one was
    // returned.
    const auto entry = catalogue.GetSpecificationOfLevel(LevelId("Level001"));
    EXPECT_EQ(entry.TargetDeliveryCount(), 4);
    EXPECT_EQ(entry.SpawnType(), SpawnType::InOrder);
    EXPECT_EQ(catalogue.GetLevelIdFromLevelOrder(3), LevelId::Level003);
}

TEST(LevelConfigurationTest, NextLevelStopsAtTheEndAndAtGaps)
{
    const auto catalogue = Catalogue();
    std::optional<LevelId> next;
    EXPECT_TRUE(catalogue.TryGetNextLevel(LevelId::Level000, next));
    EXPECT_EQ(next, LevelId::Level001);
    // Level001 has order 1, so the next order is 2. Nothing has it, and the look-up answers false
    // instead of skipping on to order 3.
    EXPECT_FALSE(catalogue.TryGetNextLevel(LevelId::Level001, next)) << "order 2 is missing";
    // The same variable held Level001 after the successful call above, so an empty value here
    // proves that a failed call clears the output.
    EXPECT_FALSE(next.has_value());
    EXPECT_FALSE(catalogue.TryGetNextLevel(LevelId::Level003, next)) << "the last level";
}

TEST(LevelConfigurationTest, MissingLevelsAreErrorsWithTheirKey)
{
    const auto catalogue = Catalogue();
    std::optional<LevelId> next;
    try
    {
        // An unknown starting level throws, unlike a known level without a successor, which gives
        // false.
        catalogue.TryGetNextLevel(LevelId::Level024, next);
        FAIL() << "no error";
    }
    catch (const Engine::ArgumentException& error)
    {
        EXPECT_STREQ(error.what(), "No entry for LevelName [Level024] in [_levelSpecifications]");
    }
    try
    {
        // A look-up by order reports a missing key with a different exception type, so the two
        // halves of this test need separate handlers.
        catalogue.GetLevelIdFromLevelOrder(-1);
        FAIL() << "no error";
    }
    catch (const Game::GameConfigurationSystem::NoDataException& error)
    {
        EXPECT_STREQ(error.what(), "No entry found for -1 in _levelSpecifications");
    }
}

TEST(LevelConfigurationTest, ContentMustKeepOrdersEqualToNameSuffixesFromZeroWithoutGaps)
{
    // Level001 is listed before Level000 and still passes: the orders present have to be 0 and 1,
    // but their place in the list is free.
    LevelConfiguration good({{1, LevelId::Level001, 4.0f, SpawnType::Random, 6},
                             {0, LevelId::Level000, 4.0f, SpawnType::Random, 6}});
    EXPECT_NO_THROW(good.OnLoaded());
    // Order 2 does not equal the suffix 003.
    LevelConfiguration bad({{2, LevelId::Level003, 4.0f, SpawnType::Random, 6}});
    EXPECT_THROW(bad.OnLoaded(), Engine::AssetException);
    // Level003 alone: the orders 0 to 2 are missing, so nothing ever leads to it.
    LevelConfiguration gap({{3, LevelId::Level003, 4.0f, SpawnType::Random, 6}});
    EXPECT_THROW(gap.OnLoaded(), Engine::AssetException);
}

TEST(LevelConfigurationTest, AuthoredLevelsAreCheckedWhenRead)
{
    // Level is the inside of a JSON object without its outer braces, which the loop below adds. A
    // case with two levels therefore closes the first object and opens the second itself. Pointer
    // is the place the error has to name, and Words is a part of its text.
    struct Case
    {
        const char* Level;
        const char* Pointer;
        const char* Words;
    };
    // Several cases list Level003 alone, which also leaves a gap, yet they expect the error of the
    // single field, so field checks have to report before the gap check. 3000000000 does not fit a
    // signed 32-bit integer and must still be quoted in full. In the 960 s case both values are
    // within their own ranges, and their product, 60 x 16, is what exceeds 900.
    const Case cases[] = {
        {R"("LevelOrder": 3, "LevelName": "Level003", "CoffeeSpawnInterval": 0, "TargetDeliveryCount": 2)",
         "/_levelSpecifications/0/CoffeeSpawnInterval", "must be between 0.5 and 60, got 0"},
        {R"("LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 1e300, "TargetDeliveryCount": 2)",
         "/_levelSpecifications/0/CoffeeSpawnInterval", "must be between 0.5 and 60, got 1e+300"},
        {R"("LevelOrder": 3, "LevelName": "Level003", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 0)",
         "/_levelSpecifications/0/TargetDeliveryCount", "must be between 1 and 64, got 0"},
        {R"("LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 3000000000)",
         "/_levelSpecifications/0/TargetDeliveryCount", "must be between 1 and 64, got 3000000000"},
        {R"("LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 60, "TargetDeliveryCount": 16)",
         "/_levelSpecifications/0/TargetDeliveryCount", "(960 s) must be at most 900 s"},
        {R"("LevelOrder": 1, "LevelName": "Level001", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/0/LevelOrder",
         "LevelOrder 1 leaves a gap: the 1 levels of the catalogue take "
         "the orders 0 to 0"},
        {R"("LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1},
            {"LevelOrder": 2, "LevelName": "Level002", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/1/LevelOrder", "LevelOrder 2 leaves a gap"},
        {R"("LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1},
            {"LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 3, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/1/LevelName",
         "level 'Level000' is listed twice (also at /_levelSpecifications/0)"},
        {R"("LevelOrder": -1, "LevelName": "Level003", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/0/LevelOrder", "must be between 0 and 999, got -1"},
        {R"("LevelOrder": 3, "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/0/LevelName", "every level needs a LevelName"},
        {R"("LevelOrder": 2, "LevelName": "Level003", "CoffeeSpawnInterval": 2, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/0/LevelName", "does not end in 002"},
        {R"("LevelOrder": 3, "LevelName": "Level003", "SpawnType": 5, "TargetDeliveryCount": 1)",
         "/_levelSpecifications/0/SpawnType", "no value numbered 5"},
    };
    // A new folder and a new database for each case keep files and loaded assets from carrying
    // over to the next one.
    for (const Case& bad : cases)
    {
        const Testing::TemporaryDirectory folder;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the database reads it.
        std::ofstream(folder / "Levels.json")
            << R"({"type": "LevelConfiguration", "_levelSpecifications": [{)" << bad.Level << "}]}";
        Engine::AssetDatabase assets(folder.Path());
        try
        {
            assets.Load<LevelConfiguration>("Levels");
            // ADD_FAILURE does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << bad.Level;
        }
        catch (const Engine::AssetException& error)
        {
            const std::string text = error.what();
            // Searching backwards from position 0 can match at the very start or not at all, so a
            // result of 0 means that the text begins with the file name and the pointer.
            EXPECT_EQ(text.rfind("Levels.json: " + std::string(bad.Pointer) + ": ", 0), 0u) << text;
            EXPECT_NE(text.find(bad.Words), std::string::npos) << text;
        }
    }
}

} // namespace
