// The coffee manager over the game's content with test-written levels: when cups appear and on
// which paths for each spawn rule, cups removed at an Exit waypoint, re-routing at a switch, and
// deliveries counted up to exactly one victory request.
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"

#include "CoffeeLineFixture.h"
#include "Engine/Core/Random.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace
{

using namespace Testing::CoffeeLine;
using Game::CoffeeSystem::Scripts::CoffeePathSwitchZone;

class CoffeeManagerTest : public CoffeeLineFixture
{
protected:
    // Runs until `count` cups have been spawned and returns the paths they were placed on.
    std::vector<std::string> SpawnedPaths(std::size_t count)
    {
        std::vector<std::string> names;
        EXPECT_TRUE(RunUntilSpawned(count));
        for (Coffee* cup : Cups())
        {
            names.push_back(PathName(*cup));
        }
        names.resize(std::min(names.size(), count));
        return names;
    }
};

TEST_F(CoffeeManagerTest, TheFirstCupComesOneSecondAfterInitialisationThenOnePerInterval)
{
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 5.0f});
    constexpr double Frame = 1.0 / 60.0;
    std::vector<double> spawnedAt;
    for (int frame = 0; frame < 60 * 12 && spawnedAt.size() < 3; ++frame)
    {
        const std::size_t before = Manager().Coffees().size();
        Run(1);
        if (Manager().Coffees().size() != before)
        {
            EXPECT_EQ(Manager().Coffees().size(), before + 1) << "one cup per spawn";
            spawnedAt.push_back(Engine::Time::Elapsed());
        }
    }
    ASSERT_EQ(spawnedAt.size(), 3u);
    // At the first frame at least 1 s after initialisation, then the first frame an interval on.
    EXPECT_GE(spawnedAt[0] - InitializedAt, 1.0 - 1e-6);
    EXPECT_LT(spawnedAt[0] - InitializedAt, 1.0 + Frame + 1e-6);
    for (std::size_t i = 1; i < spawnedAt.size(); ++i)
    {
        EXPECT_GE(spawnedAt[i] - spawnedAt[i - 1], 5.0 - 1e-6);
        EXPECT_LT(spawnedAt[i] - spawnedAt[i - 1], 5.0 + Frame + 1e-6);
    }
}

TEST_F(CoffeeManagerTest, InOrderCyclesThroughEveryPathWhateverItsType)
{
    // The load refuses a Connection path under InOrder; B turns into one before the first spawn.
    Play({.Paths = {Lane("A", -2.0f), Lane("B", 0.0f), Lane("C", 2.0f)},
          .SpawnInterval = 0.5f,
          .SpawnType = "InOrder"});
    Retype("B", "Connection");
    EXPECT_EQ(SpawnedPaths(5), (std::vector<std::string>{"A", "B", "C", "A", "B"}));
}

TEST_F(CoffeeManagerTest, RandomDrawsEntryPathsFromTheSharedGenerator)
{
    // The cups' wobbles draw from the same generator, so a seed fixes the whole run rather
    // than a sequence that could be worked out by hand.
    const LevelLayout level{.Paths = {Lane("A", -2.0f), Lane("B", 0.0f, "Connection"), Lane("C", 2.0f)},
                            .SpawnInterval = 0.5f,
                            .SpawnType = "Random"};
    const auto playSeeded = [&](std::uint32_t seed)
    {
        GameFixture::TearDown();
        Play(level);
        Engine::Random::InitState(seed);
        return SpawnedPaths(16);
    };
    const std::vector<std::string> first = playSeeded(20261223u);
    EXPECT_EQ(playSeeded(20261223u), first) << "the same seed, the same paths";
    EXPECT_NE(playSeeded(4242u), first) << "another seed, other paths";

    EXPECT_EQ(std::count(first.begin(), first.end(), "B"), 0) << "B is no Entry path";
    EXPECT_GT(std::count(first.begin(), first.end(), "A"), 0);
    EXPECT_GT(std::count(first.begin(), first.end(), "C"), 0);
}

TEST_F(CoffeeManagerTest, SimultaneouslyPutsOneCupOnEveryPathInTheSameFrame)
{
    Play({.Paths = {Lane("A", -2.0f), Lane("B", 0.0f), Lane("C", 2.0f)},
          .SpawnInterval = 2.0f,
          .SpawnType = "Simultaneously"});
    Retype("B", "Connection"); // as above: a Connection path gets its cups too
    ASSERT_TRUE(RunUntilSpawned(1));
    EXPECT_EQ(SpawnedPaths(3), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_TRUE(RunUntilSpawned(4));
    EXPECT_EQ(Manager().Coffees().size(), 6u) << "the second spawn again covers every path at once";
}

TEST_F(CoffeeManagerTest, ASpawnWithNoPathToPlaceACupOnIsSkippedWithOneWarning)
{
    // Random draws only from Entry paths, and this level has none once its only one becomes a
    // Connection (a layout the load refuses).
    Play({.Paths = {Lane("A", 0.0f)}, .SpawnInterval = 0.5f, .SpawnType = "Random"});
    Retype("A", "Connection");
    Run(60 * 3);
    EXPECT_TRUE(Manager().Coffees().empty());
    EXPECT_EQ(Log.Count("no path for its spawn rule"), 1);
}

TEST_F(CoffeeManagerTest, ACupAtTheExitWaypointIsRemovedAndNotCounted)
{
    // The counter over the Exit waypoint makes the level one the game loads; closed at once, it
    // lets the cup roll on to the waypoint.
    const Json counter = {{"template", "Prefabs/Exit"}, {"name", "Counter"}};
    Play({.Paths = {{"Short", {{0, 0, -1}, {0, 0, 0}}, {"Continue", "Exit"}}},
          .SpawnInterval = 30.0f,
          .Extra = Json::array({counter})});
    for (auto* exit : Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::ExitPosition>(false))
    {
        exit->GetObject().SetActive(false);
    }
    ASSERT_TRUE(RunUntilSpawned(1));
    const Engine::Ref<Coffee> cup(Cups().front());
    ASSERT_TRUE(RunUntil([&cup] { return !cup; }, 240)) << "destroyed once it rests on the exit";
    EXPECT_TRUE(Manager().Coffees().empty());
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 0);
    EXPECT_EQ(CurrentPopup(), "");
}

TEST_F(CoffeeManagerTest, ASwitchRequestMovesTheCupOntoTheConnectedPathInThatDirection)
{
    // A runs along +z into a switch; its connection B leaves its end along +x.
    const Json turn = {
        {"template", "Prefabs/SwitchZone"},
        {"name", "Turn"},
        {"overrides", {{"CoffeePathSwitchZone", {{"_pathSwitchButtons", {{{"ref", "Turn/Right"}}}}}}}}};
    Play({.Paths = {{"A", {{0, 0, -1}, {0, 0, 0}}, {"Continue", "Stop"}, "Entry", {"B"}},
                    {"B", {{0, 0, 0}, {2, 0, 0}}, {"Continue", "Continue"}, "Connection"}},
          .SpawnInterval = 30.0f,
          .Extra = Json::array({turn})});
    ASSERT_TRUE(RunUntilSpawned(1));
    Coffee& cup = *Cups().front();
    Run(90);
    ASSERT_FALSE(cup.IsMoving()) << "holding at A's stop";

    CoffeePathSwitchZone::PathSwitchRequested.Invoke(cup, glm::vec3{0.0f, 0.0f, -1.0f});
    EXPECT_EQ(PathName(cup), "A") << "nothing leads back";
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 1);

    CoffeePathSwitchZone::PathSwitchRequested.Invoke(cup, glm::vec3{1.0f, 0.0f, 0.2f});
    EXPECT_EQ(PathName(cup), "B");
    Run(30);
    EXPECT_GT(cup.GetTransform().Position().x, 0.3f) << "rolls on along B";
    EXPECT_EQ(Log.Count("Could not find path connected path for direction"), 1);
}

TEST_F(CoffeeManagerTest, DeliveriesAreCountedAndTheTargetRequestsVictoryExactlyOnce)
{
    Play({.Paths = {Lane("A", -2.0f), Lane("B", 0.0f), Lane("C", 2.0f)},
          .SpawnInterval = 30.0f,
          .SpawnType = "Simultaneously",
          .Target = 2});
    ASSERT_TRUE(RunUntilSpawned(3));
    const std::vector<Coffee*> cups = Cups();

    Deliver(*cups[0]);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 1);
    EXPECT_EQ(CurrentPopup(), "");

    Deliver(*cups[1]);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 2);
    EXPECT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);
    Run(5);
    EXPECT_EQ(CurrentPopup(), "VictoryPopup");

    // The end froze the level: a cup that still reaches a customer is not counted, and no
    // second victory waits behind the first.
    cups[2]->SendToCustomer();
    Run(60);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 2);
    EXPECT_EQ(CurrentPopup(), "VictoryPopup");
    EXPECT_EQ(QueuedPopups(), 0);
}

TEST_F(CoffeeManagerTest, CupsRollingIntoTheCounterTriggerAreDeliveredUpToOneVictory)
{
    // Every cup's lane ends in the counter's exit trigger; the third delivery wins.
    const Json exit = {{"name", "Exit"},
                       {"transform", {{"position", {0, 0.25, 2.5}}}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 0.5, 0.3}}},
                         {{"type", "ExitPosition"}}}}};
    Play({.Paths = {{"A", {{0, 0, 0}, {0, 0, 4}}, {"Continue", "Continue"}}},
          .SpawnInterval = 1.0f,
          .Target = 3,
          .Extra = Json::array({exit})});
    ASSERT_TRUE(RunUntil([this] { return Manager().DeliveredCoffeeCount() == 3; }, 60 * 8));
    EXPECT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);
    // The victory freezes the line: nothing more spawns, rides or is counted.
    const std::vector<Coffee*> atVictory = Cups();
    std::vector<glm::vec3> positions;
    for (Coffee* cup : atVictory)
    {
        positions.push_back(cup->GetTransform().Position());
    }
    Run(60 * 3);
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 3);
    EXPECT_EQ(Cups().size(), atVictory.size()) << "no cup spawns after the end";
    for (std::size_t i = 0; i < atVictory.size(); ++i)
    {
        if (!atVictory[i]->IsHandedOver())
        {
            EXPECT_EQ(atVictory[i]->GetTransform().Position(), positions[i]) << "cup " << i << " rode on";
        }
    }
    EXPECT_EQ(CurrentPopup(), "VictoryPopup");
    EXPECT_EQ(QueuedPopups(), 0);
}

} // namespace
