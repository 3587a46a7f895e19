// The built-in player in the running game: it changes the game only through the taps it feeds
// to the input (taps that go nowhere change nothing), and a player that presses every button
// the moment it shows loses the levels where belts merge.
#include "App/AutoplayPlayer.h"

#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using App::AutoplayEvent;
using App::AutoplayPlayer;
using App::AutoplayPolicy;
using Json = nlohmann::json;

Json ReadJson(const fs::path& file)
{
    std::ifstream stream(file);
    return Json::parse(stream);
}

// Catalogued levels in which two belts run on together: they share a waypoint that is not where
// either begins (a switch's branches begin together, which is a fork, not a merge). Levels that
// draw their cups' belts at random are left out: whether two careless releases meet there
// depends on the draw.
std::vector<std::string> LevelsWithMerges()
{
    const fs::path assets = Testing::RealAssets();
    std::vector<std::string> merging;
    const Json catalogue = ReadJson(assets / "Configurations" / "LevelConfiguration.json");
    for (const Json& entry : catalogue["_levelSpecifications"])
    {
        const std::string name = entry["LevelName"].get<std::string>();
        const fs::path file = assets / "Levels" / (name + ".json");
        if (entry["SpawnType"] == "Random" || !fs::exists(file))
        {
            continue;
        }
        std::vector<std::vector<Json>> belts;
        const Json level = ReadJson(file);
        for (const Json& group : level["children"])
        {
            for (const Json& child : group.value("children", Json::array()))
            {
                const Json::json_pointer waypoints("/overrides/Spline/_waypoints");
                if (child.contains(waypoints))
                {
                    std::vector<Json> points;
                    for (const Json& waypoint : child[waypoints])
                    {
                        points.push_back(waypoint["position"]);
                    }
                    belts.push_back(points);
                }
            }
        }
        bool merges = false;
        for (std::size_t a = 0; a < belts.size() && !merges; ++a)
        {
            for (std::size_t b = a + 1; b < belts.size() && !merges; ++b)
            {
                for (std::size_t i = 1; i < belts[a].size() && !merges; ++i)
                {
                    merges = std::find(belts[b].begin() + 1, belts[b].end(), belts[a][i]) != belts[b].end();
                }
            }
        }
        if (merges)
        {
            merging.push_back(name);
        }
    }
    return merging;
}

class AutoplayPlayerTest : public Testing::GameFixture
{
protected:
    // Game time runs this many times as fast as real time, at 60 frames a second.
    float Speed = 20.0f;

    void SetUp() override {}
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    // Boots with `level` selected and runs until its game scene is up.
    void Boot(const std::string& level)
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        Store.SetInt("IsFreshSave", 0);
        Store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
                level + R"("},"isTutorialCompleted":true})");
        GameFixture::SetUp();
        Analytics.emplace();
        App->Boot();
        Engine::Time::SetTimeScale(Speed);
        App->SetMaxFixedStepsPerFrame(64);
        using Game::GameSystem::Scripts::CustomSceneManager;
        using Game::Scripts::Level::LevelManager;
        ASSERT_TRUE(RunUntil(
            []
            {
                return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                       !CustomSceneManager::IsRestarting() && LevelManager::Instance() &&
                       LevelManager::Instance()->LoadedLevel();
            }));
    }

    // Lets `player` play until the level ends or it has played `seconds` of game time.
    void Play(AutoplayPlayer& player, double seconds)
    {
        const int frames = static_cast<int>(seconds / (Speed / 60.0f)) + 120;
        for (int frame = 0; frame < frames && !player.HasWon() && !player.HasLost(); ++frame)
        {
            player.Update();
            App->Tick(1.0f / 60.0f);
            if (player.LevelSeconds() > seconds)
            {
                break;
            }
        }
    }

    AutoplayPlayer::Listener Recorder(std::vector<AutoplayEvent>& into)
    {
        return [&into](const AutoplayEvent& event) { into.push_back(event); };
    }

    static int Count(const std::vector<AutoplayEvent>& events, AutoplayEvent::Kind what)
    {
        return static_cast<int>(std::count_if(
            events.begin(), events.end(), [&](const AutoplayEvent& event) { return event.What == what; }));
    }

    Engine::InMemoryPreferenceStore Store;
    std::optional<Engine::Analytics::RecordingAnalyticsSink> Analytics; // the application's
};

struct ZoneLevel
{
    const char* Level;
    AutoplayEvent::Kind Press; // what the level's zone does with a cup when its button is pressed
};

void PrintTo(const ZoneLevel& level, std::ostream* out)
{
    *out << level.Level;
}

class AutoplayInputTest : public AutoplayPlayerTest, public ::testing::WithParamInterface<ZoneLevel>
{
};

TEST_P(AutoplayInputTest, TapsThatReachNoScreenChangeNothingAndTheSameTapsOnTheScreenWin)
{
    Boot(GetParam().Level);
    using Game::CoffeeSystem::Scripts::CoffeeManager;
    std::vector<AutoplayEvent> lostTaps;
    Engine::Input nowhere;
    AutoplayPlayer blind(nowhere, AutoplayPolicy::Careful, Recorder(lostTaps));
    Play(blind, 30.0);
    EXPECT_GE(Count(lostTaps, AutoplayEvent::Kind::Spawned), 2);
    EXPECT_EQ(Count(lostTaps, GetParam().Press), 0);
    EXPECT_EQ(Count(lostTaps, AutoplayEvent::Kind::Delivered), 0);
    EXPECT_EQ(CoffeeManager::Instance()->DeliveredCoffeeCount(), 0);
    EXPECT_FALSE(blind.HasWon());

    std::vector<AutoplayEvent> taps;
    AutoplayPlayer player(App->GetInput(), AutoplayPolicy::Careful, Recorder(taps));
    Play(player, 120.0);
    EXPECT_TRUE(player.HasWon());
    EXPECT_GE(Count(taps, GetParam().Press), 1);
    EXPECT_GE(CoffeeManager::Instance()->DeliveredCoffeeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Zones, AutoplayInputTest,
                         ::testing::Values(ZoneLevel{"Level003", AutoplayEvent::Kind::Released},
                                           ZoneLevel{"Level001", AutoplayEvent::Kind::Routed},
                                           ZoneLevel{"Level002", AutoplayEvent::Kind::Released}));

// The first level is gentle but not a free win: a cup left waiting at the gate is run into by the next one.
TEST_F(AutoplayPlayerTest, APlayerWhoNeverTapsLosesTheFirstLevel)
{
    Boot("Level000");
    std::vector<AutoplayEvent> events;
    Engine::Input nowhere;
    AutoplayPlayer idle(nowhere, AutoplayPolicy::Careful, Recorder(events));
    Play(idle, 60.0);
    EXPECT_TRUE(idle.HasLost());
    EXPECT_GE(Count(events, AutoplayEvent::Kind::Crash), 1);
    EXPECT_EQ(Game::CoffeeSystem::Scripts::CoffeeManager::Instance()->DeliveredCoffeeCount(), 0);
}

class CarelessPlayerTest : public AutoplayPlayerTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(CarelessPlayerTest, CrashesWhereBeltsMerge)
{
    // Near the game's own pace, so that "the moment a button shows" is within the two frames a
    // tap takes, a twelfth of a second of game time each.
    Speed = 5.0f;
    Boot(GetParam());
    std::vector<AutoplayEvent> events;
    AutoplayPlayer player(App->GetInput(), AutoplayPolicy::Careless, Recorder(events));
    Play(player, 180.0);
    EXPECT_TRUE(player.HasLost());
    EXPECT_FALSE(player.HasWon());
    EXPECT_GE(Count(events, AutoplayEvent::Kind::Crash), 1);
    EXPECT_GE(Count(events, AutoplayEvent::Kind::Released) + Count(events, AutoplayEvent::Kind::Routed), 1);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CarelessPlayerTest, ::testing::ValuesIn(LevelsWithMerges()),
                         [](const ::testing::TestParamInfo<std::string>& level) { return level.param; });

TEST(AutoplayCatalogueTest, SomeLevelsMerge)
{
    // The careless player's test above must have levels to lose.
    EXPECT_FALSE(LevelsWithMerges().empty());
}

} // namespace
