// The level flow over the game's own content, with a catalogue of three levels: the
// selected level loads and starts with a mission report, a win records progress and
// selects the next level, a loss replays, the last level keeps its selection, saved text
// that is not a level name is refused, a level the asset check refuses is refused with the
// check's own message, and a level ends only once.
#include "Game/Level/Scripts/LevelManager.h"

#include "Engine/Analytics/JsonLinesAnalyticsSink.h"
#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/Command.h"
#include "Support/GameFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Game::Cpi::CpiManager;
using Game::GameSystem::Scripts::CustomSceneManager;
using Game::GameSystem::Scripts::GameSystemManager;
using Game::Player::Scripts::Data::PlayerDataController;
using Game::Scripts::Level::LevelManager;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Builds the saved player record as JSON text by plain concatenation. Neither argument is escaped,
// so a name holding a quote or a backslash would change the JSON itself; the names the tests pass
// hold neither.
std::string SavedRecord(const std::string& selected, const std::string& progress = "")
{
    // At most one won level goes into the record. "Level000" gives levelProgresses one entry,
    // {"levelName":{"value":"Level000"}}, while an empty name leaves the array empty.
    const std::string progresses = progress.empty() ? "" : R"({"levelName":{"value":")" + progress + R"("}})";
    return R"({"levelProgresses":[)" + progresses +
           R"(],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
           selected + R"("},"isTutorialCompleted":false})";
}

// Fixture for tests that boot the whole game over a private, editable copy of the assets. The
// store, the player data manager and the analytics sink are set up around the base fixture, so a
// test can seed a save, boot, end a level and then compare the events, the log and the saved text.
class LevelManagerTest : public Testing::GameFixture
{
protected:
    // The game's assets, with a catalogue of Level000 to Level002, each its own copy of the first level.
    fs::path AssetsRoot() const override { return _assets.Path(); }

    // The asset tree and the store are ready before the base set-up runs, so whatever it reads
    // through AssetsRoot() already has the three-level catalogue. The sink comes last, and emplace
    // replaces an earlier one, so a repeated set-up starts with no recorded events.
    void SetUp() override
    {
        // Working on a copy lets a test spoil files without touching the real assets. The copy has
        // no overwrite option, so it throws when a file is already there: a second SetUp() in one
        // test needs an emptied directory.
        fs::copy(Testing::RealAssets(), _assets.Path(), fs::copy_options::recursive);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it. The other JSON writes in these tests rely on the same
        // thing.
        std::ofstream(_assets / "Configurations/LevelConfiguration.json")
            << R"({"type": "LevelConfiguration", "_levelSpecifications": [
                 {"LevelOrder": 0, "LevelName": "Level000", "CoffeeSpawnInterval": 6.0, "SpawnType": "Random", "TargetDeliveryCount": 3},
                 {"LevelOrder": 1, "LevelName": "Level001", "CoffeeSpawnInterval": 6.0, "SpawnType": "Random", "TargetDeliveryCount": 3},
                 {"LevelOrder": 2, "LevelName": "Level002", "CoffeeSpawnInterval": 6.0, "SpawnType": "Random", "TargetDeliveryCount": 3}]})";
        for (const char* level : {"Level001", "Level002"})
        {
            auto levelTemplate = nlohmann::json::parse(std::ifstream(_assets / "Levels/Level000.json"));
            // The name inside the file changes along with the file name, so the copies can be told
            // apart once loaded and not only on disk.
            levelTemplate["name"] = level;
            std::ofstream(_assets / (std::string("Levels/") + level + ".json")) << levelTemplate.dump(2);
        }
        // The manager is handed the address of a fixture member, so it must be cleared again
        // before the fixture goes away; TearDown() does that.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        Analytics.emplace();
    }
    // The base tears down first, while the store is still set, so anything the shutdown saves has
    // somewhere to go. Only then is the pointer cleared. The contents of Store stay, which is why
    // a test that repeats the set-up calls DeleteAll() itself.
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    // A player who has played before, with `selected` as the level to play.
    void SeedRecord(const std::string& selected, const std::string& progress = "")
    {
        // The flag and the record go together: the record stands for an existing save, so the save
        // is marked as not fresh. Tests seed before booting, so that the game finds the record
        // when it starts.
        Store.SetInt("IsFreshSave", 0);
        Store.SetString("PlayerData", SavedRecord(selected, progress));
    }

    // Boots and runs until the game scene's systems (a fresh level manager among them) are up.
    void BootIntoGameScene()
    {
        App->Boot();
        // An ASSERT in a helper leaves only the helper. The failure is recorded, but the body of
        // the calling test goes on.
        ASSERT_TRUE(WaitForGameScene());
    }
    bool WaitForGameScene()
    {
        // The scene name alone proves little, because a restart goes from the game scene to the
        // game scene. The restart flag, the system list and the manager that is not being
        // destroyed together rule out the moments when the old scene is going or the new one is
        // half built.
        return RunUntil(
            []
            {
                return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                       !CustomSceneManager::IsRestarting() && !GameSystemManager::SceneSystems().empty() &&
                       LevelManager::Instance() && !LevelManager::Instance()->IsDestroying();
            });
    }
    // Ends the level through `end` and runs until the restarted scene's systems are up.
    template <class End> void EndAndRestart(End end)
    {
        // Held before the end is triggered, because afterwards Instance() may name either manager.
        // The Ref turns false once its own manager is gone, which shows that the restart really
        // took place; WaitForGameScene() alone might still be satisfied by the scene that is about
        // to leave.
        const Engine::Ref<LevelManager> before = LevelManager::Instance();
        end(*before);
        // A Ref, not an address: the new manager may well live where the old one did.
        ASSERT_TRUE(RunUntil([&before] { return !before && LevelManager::Instance(); }));
        ASSERT_TRUE(WaitForGameScene());
    }

    // Reads the selection in memory, not the saved text; tests that care about saving look into
    // Store as well. No selection gives an empty string.
    std::string SelectedLevel() const
    {
        const auto& selected = PlayerDataController::Instance()->GetSelectedLevelToPlay();
        return selected ? selected->Value() : std::string();
    }
    // Needs a live level manager, which BootIntoGameScene() waits for. A refused level leaves
    // LoadedLevel() null, and the name is then empty.
    std::string LoadedLevelName() const
    {
        const auto* level = LevelManager::Instance()->LoadedLevel();
        return level != nullptr ? level->GetObject().Name() : std::string();
    }
    // Counts entries of level Error only, so the warnings some tests expect do not disturb a count
    // of 0.
    int ErrorCount() const
    {
        int errors = 0;
        for (const auto& entry : Log.Entries())
        {
            errors += entry.Level == Engine::LogLevel::Error ? 1 : 0;
        }
        return errors;
    }
    // The recorded events as "name id missionName" lines, for readable comparisons.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> lines;
        for (const auto& event : Analytics->Events())
        {
            std::string line = event.Name;
            // The id is optional and simply left out when absent: a start reads "missionStarted 1
            // Level_1", a win "missionComplete Level_1". The expected lists therefore also check
            // which events carry an id.
            if (event.MissionId)
            {
                line += ' ';
                line += std::to_string(*event.MissionId);
            }
            line += ' ';
            // at() throws when the member is absent, so an event without a missionName fails the
            // test instead of giving a shorter line.
            line += event.Values.at("missionName").get<std::string>();
            lines.push_back(std::move(line));
        }
        return lines;
    }

    Testing::TemporaryDirectory _assets;
    Engine::InMemoryPreferenceStore Store;
    // Optional because the sink may only be made after the base set-up, later than the fixture's
    // constructor.
    std::optional<Engine::Analytics::RecordingAnalyticsSink> Analytics; // the application's
};

TEST_F(LevelManagerTest, TheSelectedLevelLoadsAndStartsAfterTheAnalyticsSetUpAndAMissionStart)
{
    SeedRecord("Level001");
    BootIntoGameScene();
    EXPECT_EQ(Analytics->SetUpCalls(), 1);
    // Missions count from one while the catalogue counts from zero: Level001 has LevelOrder 1 and
    // is reported as mission 2, named Level_2. The list has exactly one entry, so a start sent
    // twice would fail here.
    EXPECT_EQ(Events(), std::vector<std::string>{"missionStarted 2 Level_2"});
    EXPECT_EQ(LoadedLevelName(), "Level001");
    ASSERT_NE(LevelManager::Instance()->CurrentLevel(), nullptr);
    EXPECT_TRUE(LevelManager::Instance()->CurrentLevel()->IsInitialized());
    EXPECT_TRUE(CpiManager::Instance());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LevelManagerTest, AWinRecordsTheLevelSelectsTheNextSavesAndPlaysIt)
{
    BootIntoGameScene(); // a fresh install starts at Level000
    EXPECT_EQ(LoadedLevelName(), "Level000");

    EndAndRestart([](LevelManager& manager) { manager.CompleteLevelWithSuccess(); });

    // The last start belongs to the restarted scene, so the list covers both sides of the restart:
    // Level000 as mission 1, its win, then Level001 as mission 2.
    EXPECT_EQ(Events(), (std::vector<std::string>{"missionStarted 1 Level_1", "missionComplete Level_1",
                                                  "missionStarted 2 Level_2"}));
    EXPECT_TRUE(
        PlayerDataController::Instance()->TryGetProgressOfLevel(Game::Scripts::Level::LevelId::Level000));
    EXPECT_EQ(SelectedLevel(), "Level001");
    // Parsing the text in the store shows that the win was written out and not just kept in the
    // player data in memory.
    const auto saved = nlohmann::json::parse(Store.GetString("PlayerData", ""));
    EXPECT_EQ(saved["selectedLevelToPlay"]["value"], "Level001");
    EXPECT_EQ(saved["levelProgresses"][0]["levelName"]["value"], "Level000");
    EXPECT_EQ(LoadedLevelName(), "Level001");
    EXPECT_TRUE(CpiManager::Instance()) << "the new level brings its own queue";
}

TEST_F(LevelManagerTest, ALossReplaysTheSameLevelWithANewMissionStart)
{
    SeedRecord("Level001", "Level000");
    BootIntoGameScene();
    // Taken after the boot, so anything the start of the game writes is already in it and the
    // comparison covers the loss alone.
    const std::string savedBefore = Store.GetString("PlayerData", "");

    EndAndRestart([](LevelManager& manager) { manager.EndLevelWithFail(); });

    EXPECT_EQ(Events(), (std::vector<std::string>{"missionStarted 2 Level_2", "missionFailed Level_2",
                                                  "missionStarted 2 Level_2"}));
    EXPECT_EQ(SelectedLevel(), "Level001");
    EXPECT_EQ(Store.GetString("PlayerData", ""), savedBefore) << "a loss changes nothing saved";
    EXPECT_EQ(LoadedLevelName(), "Level001");
}

TEST_F(LevelManagerTest, WinningTheLastLevelKeepsTheSelectionAndRecordsNothing)
{
    // Level002 has the highest order in the catalogue, so there is no next level to select. The
    // win is still reported as an event, but the level gets no progress entry and the restart
    // plays it again.
    SeedRecord("Level002", "Level001");
    BootIntoGameScene();

    EndAndRestart([](LevelManager& manager) { manager.CompleteLevelWithSuccess(); });

    EXPECT_EQ(Events(), (std::vector<std::string>{"missionStarted 3 Level_3", "missionComplete Level_3",
                                                  "missionStarted 3 Level_3"}));
    EXPECT_EQ(SelectedLevel(), "Level002");
    EXPECT_FALSE(
        PlayerDataController::Instance()->TryGetProgressOfLevel(Game::Scripts::Level::LevelId::Level002));
    EXPECT_EQ(LoadedLevelName(), "Level002");
}

TEST_F(LevelManagerTest, ASecondEndInTheSameLevelIsIgnoredWithAWarning)
{
    BootIntoGameScene();
    // All three calls run inside one callback, before the game advances, so they reach the same
    // manager. The first one decides the outcome, and the win and the loss after it are each
    // ignored with a line of their own, which makes two warnings.
    EndAndRestart(
        [](LevelManager& manager)
        {
            manager.CompleteLevelWithSuccess();
            manager.CompleteLevelWithSuccess();
            manager.EndLevelWithFail();
        });

    EXPECT_EQ(Events(), (std::vector<std::string>{"missionStarted 1 Level_1", "missionComplete Level_1",
                                                  "missionStarted 2 Level_2"}))
        << "one outcome per level, and it is the first";
    EXPECT_EQ(Log.Count("ignored: the level already ended"), 2);
    EXPECT_EQ(SelectedLevel(), "Level001") << "advanced once, not twice";
    EXPECT_EQ(ErrorCount(), 0) << "no second restart was asked for";

    // The next level's manager takes its own end again.
    EndAndRestart([](LevelManager& manager) { manager.EndLevelWithFail(); });
    // By now there are five events: start 1, complete 1, start 2, failed 2, start 2. Index 3 is
    // therefore the loss and the last entry is the replay.
    EXPECT_EQ(Events().back(), "missionStarted 2 Level_2");
    EXPECT_EQ(Events().at(3), "missionFailed Level_2");
}

TEST_F(LevelManagerTest, ASelectionNamingNoCataloguedLevelFallsBackToTheFirstLevelNotWon)
{
    // Saved text that is no level name, or names a level the catalogue lacks (an old save,
    // changed content): the first catalogued level not won is played, with one warning, and
    // the rest of the record is kept.
    const struct
    {
        const char* Selected;
        // The one level the seeded record counts as won; an empty string seeds no progress.
        const char* Won;
        // The level expected to load instead. Without progress that is Level000. For Level999 with
        // Level000 won, Level000 is passed over and Level001 is the first one left.
        const char* Played;
    } cases[] = {
        {"../Levels/Level000", "", "Level000"},
        {"Levels/Level000", "", "Level000"},
        {"Level000.json", "", "Level000"},
        {"Level 000", "", "Level000"},
        {"", "", "Level000"},
        {"Level999", "Level000", "Level001"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Selected);
        // The framework sets up once per test, so each case rebuilds the game by hand. Only the
        // base SetUp() is called, because the assets are unchanged and the fixture's own would
        // copy onto existing files and throw. What it does besides, setting the store and making
        // the sink, is therefore repeated here.
        TearDown();
        Store.DeleteAll();
        Log.Clear();
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        Analytics.emplace();
        SeedRecord(entry.Selected, entry.Won);
        BootIntoGameScene();
        // Running on after the scene is up gives a repeated warning time to appear, so the count
        // of 1 below means once and not merely once so far.
        Run(30);

        EXPECT_EQ(LoadedLevelName(), entry.Played);
        EXPECT_TRUE(CpiManager::Instance());
        EXPECT_EQ(ErrorCount(), 0);
        EXPECT_EQ(Log.Count("names no level of the catalogue"), 1) << "one warning";
        // The fallback moves the selection too, so the player data agrees with the level being
        // played.
        EXPECT_EQ(SelectedLevel(), entry.Played);
        if (*entry.Won != '\0')
        {
            EXPECT_TRUE(PlayerDataController::Instance()->TryGetProgressOfLevel(
                Game::Scripts::Level::LevelId(entry.Won)))
                << "the progress is kept";
        }
    }
}

TEST_F(LevelManagerTest, ABrokenLevelIsRefusedWithItsFindingAndChangesNothing)
{
    // Level001 gains a path whose last waypoint waits for an exit that has no waypoint after it.
    const fs::path file = _assets / "Levels/Level001.json";
    auto level = nlohmann::json::parse(std::ifstream(file));
    // Read before the push, the old child count is the index the new path will get. The expected
    // message needs it for its pointer.
    const std::size_t index = level["children"].size();
    // The waypoint types are the second member of the path and the Path is the second component,
    // so the finding must point at /components/1/waypointTypes/1.
    level["children"].push_back(nlohmann::json::parse(R"({"name": "Spur", "components": [
        {"type": "Spline", "_waypoints": [{"position": [4, 0, 0]}, {"position": [4, 0, 1]}]},
        {"type": "Path", "Type": "Entry", "waypointTypes": ["Continue", "WaitForExit"]}]})"));
    std::ofstream(file) << level.dump(2);
    SeedRecord("Level001", "Level000");
    // Taken before the boot, unlike in the loss test, so the comparison also covers anything
    // written while the level is being refused.
    const std::string savedBefore = Store.GetString("PlayerData", "");
    BootIntoGameScene();
    Run(30);

    const std::string finding = "Levels/Level001.json: /children/" + std::to_string(index) +
                                "/components/1/waypointTypes/1: Level001: path 'Spur' ends in WaitForExit";
    // Only the start of the finding is given; the message goes on with the reason and the remedy.
    EXPECT_EQ(Log.Count("No level to play: " + finding), 1);
    EXPECT_EQ(ErrorCount(), 1) << "one clear line";
    // The scene and its manager come up even though the level is refused; only the level and its
    // queue are absent.
    EXPECT_EQ(LevelManager::Instance()->LoadedLevel(), nullptr);
    EXPECT_FALSE(CpiManager::Instance());
    EXPECT_TRUE(Engine::FindObjectsOfType<Game::PathSystem::Scripts::Path>(true).empty())
        << "nothing of the level entered the scene";
    EXPECT_EQ(SelectedLevel(), "Level001");
    EXPECT_EQ(Store.GetString("PlayerData", ""), savedBefore);
    // The mission start is reported although the level is then refused, and no failure event
    // follows it.
    EXPECT_EQ(Events(), std::vector<std::string>{"missionStarted 2 Level_2"});
}

TEST_F(LevelManagerTest, ACupTooFastForTheFixedStepKeepsTheLevelFromLoading)
{
    const fs::path file = _assets / "Prefabs/Coffee.json";
    auto cup = nlohmann::json::parse(std::ifstream(file));
    std::size_t index = 0;
    // Finds the component by type, so the test does not depend on its place in the prefab. The
    // prefab must hold a Coffee component, since the loop stops nowhere else.
    while (cup["components"][index]["type"] != "Coffee")
    {
        ++index;
    }
    // At 0.02 s per physics step a speed of 12 covers 12 × 0.02 = 0.24. The value sits in the
    // prefab, so the expected message names Prefabs/Coffee.json and not the level that spawns the
    // cup.
    cup["components"][index]["_speed"] = 12;
    std::ofstream(file) << cup.dump(2);
    BootIntoGameScene();
    Run(30);

    EXPECT_EQ(Log.Count("No level to play: Prefabs/Coffee.json: /components/" + std::to_string(index) +
                        "/_speed: speed 12 covers 0.24 per physics step"),
              1);
    EXPECT_EQ(LevelManager::Instance()->LoadedLevel(), nullptr);
    EXPECT_FALSE(CpiManager::Instance());
}

TEST_F(LevelManagerTest, WhatTheAssetCheckRefusesTheLoadRefusesWithTheSameMessage)
{
    // Level001 spoiled one way each, layouts no cup can win among them: the game plays none of
    // them, and its one error line is the asset check's, file, pointer and fix included.
    using Spoil = std::function<void(nlohmann::json & level, nlohmann::json & catalogue)>;
    // Returns a reference into the level's JSON, so the cases edit the document itself. A group
    // that is not there throws, because a change that silently did nothing would leave the level
    // sound.
    const auto group = [](nlohmann::json& level, const char* name) -> nlohmann::json&
    {
        for (auto& child : level["children"])
        {
            if (child["name"] == name)
            {
                return child["children"];
            }
        }
        throw std::runtime_error(std::string("Level000 has no group ") + name);
    };
    const struct
    {
        const char* Name;
        Spoil Change;
        const char* Finding; // after "Levels/Level001.json: "
    } cases[] = {
        {"more deliveries than customers",
         [](nlohmann::json&, nlohmann::json& catalogue)
         { catalogue["_levelSpecifications"][1]["TargetDeliveryCount"] = 60; },
         "/children/0: Level001: the catalogue asks for 60 deliveries, but the CpiManager has 5 customers"},
        {"more customers than a queue may list",
         [](nlohmann::json& level, nlohmann::json&)
         {
             // The count constructor makes an array of 65 copies of one reference, a single entry
             // over the limit of 64.
             level["children"][0]["overrides"]["CpiManager"]["Customers"] =
                 nlohmann::json(65, {{"ref", "CustomerQueue/Customer0"}});
         },
         "/children/0/overrides/CpiManager/Customers: a queue lists at most 64 customers, got 65"},
        {"no exit trigger",
         [&group](nlohmann::json& level, nlohmann::json&)
         {
             // Takes out every zone named Exit, so not even a second one could serve as the exit.
             auto& zones = group(level, "Zones");
             zones.erase(std::remove_if(zones.begin(), zones.end(),
                                        [](const nlohmann::json& zone) { return zone["name"] == "Exit"; }),
                         zones.end());
         },
         "/children: Level001: the level has no exit trigger"},
        {"a zone off its path",
         [&group](nlohmann::json& level, nlohmann::json&) {
             // Moving the first zone leaves the waypoint it covered without one. The finding
             // points at that waypoint, not at the zone that was moved.
             group(level, "Zones")[0]["transform"]["position"] = {3.0, 0.05, 2.6};
         },
         "/children/1/children/0/overrides/Path/waypointTypes/1: Level001: path 'Line' holds its cups at "
         "waypoint 1"},
        {"two paths of one name",
         [&group](nlohmann::json& level, nlohmann::json&)
         {
             // Paths holds a single path in the copied level, so the copy lands at index 1, and
             // that second holder of the name is the one reported.
             auto& paths = group(level, "Paths");
             paths.push_back(paths[0]);
         },
         "/children/1/children/1: Level001: two paths are named 'Line'"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Name);
        TearDown();
        Store.DeleteAll();
        Log.Clear();
        // Empties the directory but keeps it, since _assets owns it. Here the full SetUp() has to
        // run, because the previous case spoiled the files, and its copy needs the place to be
        // empty.
        for (const auto& file : fs::directory_iterator(_assets.Path()))
        {
            fs::remove_all(file.path());
        }
        SetUp();
        // Only the catalogued levels, so that the asset check's first finding is Level001's.
        for (const auto& file : fs::directory_iterator(_assets / "Levels"))
        {
            const std::string name = file.path().stem().string();
            if (name != "Level000" && name != "Level001" && name != "Level002")
            {
                fs::remove(file.path());
            }
        }
        const fs::path levelFile = _assets / "Levels/Level001.json";
        const fs::path catalogueFile = _assets / "Configurations/LevelConfiguration.json";
        auto level = nlohmann::json::parse(std::ifstream(levelFile));
        auto catalogue = nlohmann::json::parse(std::ifstream(catalogueFile));
        entry.Change(level, catalogue);
        std::ofstream(levelFile) << level.dump(2);
        std::ofstream(catalogueFile) << catalogue.dump(2);

        // Runs the check as a separate process over the same directory the fixture boots from, so
        // both judge identical files. The quotes keep a path with spaces in one argument.
        const auto check = Testing::RunGame("--check-assets --assets '" + _assets.Path().string() + "'");
        EXPECT_EQ(check.ExitCode, 1) << check.ErrorOutput;
        const std::string prefix = "asset error: ";
        // rfind with position 0 can match only at the start, so this tests for a prefix. It
        // asserts because the substr below assumes the prefix is there.
        ASSERT_EQ(check.ErrorOutput.rfind(prefix, 0), 0u) << check.ErrorOutput;
        // Cuts the first line out of the error output, without its prefix. The prefix has 13
        // characters, so with the newline at position 100 the message is the 87 characters
        // between.
        const std::string message =
            check.ErrorOutput.substr(prefix.size(), check.ErrorOutput.find('\n') - prefix.size());
        EXPECT_EQ(message.rfind("Levels/Level001.json: " + std::string(entry.Finding), 0), 0u) << message;

        SeedRecord("Level001", "Level000");
        BootIntoGameScene();
        Run(30);
        // The whole line from the check must turn up in the game's log, not only the beginning
        // listed in the case.
        EXPECT_EQ(Log.Count("No level to play: " + message), 1) << message;
        EXPECT_EQ(ErrorCount(), 1) << "one clear line";
        EXPECT_EQ(LevelManager::Instance()->LoadedLevel(), nullptr);
        EXPECT_FALSE(CpiManager::Instance());
        EXPECT_TRUE(Engine::FindObjectsOfType<Game::PathSystem::Scripts::Path>(true).empty());
        // That warning belongs to the milder outcome, where a level is loaded in spite of its
        // finding. These levels must not be loaded at all.
        EXPECT_EQ(Log.Count("The level will not play as authored"), 0);
    }
}

TEST_F(LevelManagerTest, TheAnalyticsFileHoldsStartCompleteStartWithTheirNumbers)
{
    Testing::TemporaryDirectory data;
    const fs::path file = data / "analytics.jsonl";
    Engine::Analytics::JsonLinesAnalyticsSink sink(file);
    Engine::Analytics::Analytics::Install(sink);
    BootIntoGameScene();
    EndAndRestart([](LevelManager& manager) { manager.CompleteLevelWithSuccess(); });
    // The sink is a local, so it is taken out before the scope ends, and before the file is read
    // back.
    Engine::Analytics::Analytics::Uninstall(sink);

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    // One event per line, each a complete JSON document; a torn or joined line would make parse
    // throw.
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(nlohmann::json::parse(line));
    }
    // Asserted, because the checks below index the lines directly.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "missionStarted");
    EXPECT_EQ(lines[0]["missionId"], 1);
    EXPECT_EQ(lines[0]["parameters"]["missionName"], "Level_1");
    EXPECT_EQ(lines[1]["event"], "missionComplete");
    EXPECT_EQ(lines[1]["parameters"]["missionName"], "Level_1");
    EXPECT_EQ(lines[2]["event"], "missionStarted");
    EXPECT_EQ(lines[2]["missionId"], 2);
    EXPECT_EQ(lines[2]["parameters"]["missionName"], "Level_2");
}

TEST(LevelManagerIdentifierTest, OnlyPlainLevelNamesBecomeAssetPaths)
{
    // A name starts with a letter and goes on with letters, digits or underscores; a single letter
    // is enough.
    for (const char* accepted : {"Level000", "Level025", "Bonus_Level1", "L"})
    {
        EXPECT_TRUE(LevelManager::IsPlainLevelIdentifier(accepted)) << accepted;
    }
    // Separators, dots and spaces are refused anywhere in the name, so it cannot lead out of its
    // folder or name another file type. A digit or an underscore is refused only as the first
    // character, and the letter é, two bytes in UTF-8, shows that only ASCII letters count.
    for (const char* refused : {"", "0Level", "_Level", "Level/000", "..", "Level.000", "Level 000",
                                "Level\\000", "Level\xC3\xA9", "/Level000"})
    {
        EXPECT_FALSE(LevelManager::IsPlainLevelIdentifier(refused)) << refused;
    }
    // Both sides of the length limit: 64 characters are accepted, 65 are not.
    EXPECT_FALSE(LevelManager::IsPlainLevelIdentifier(std::string(65, 'L')));
    EXPECT_TRUE(LevelManager::IsPlainLevelIdentifier(std::string(64, 'L')));
}

} // namespace
