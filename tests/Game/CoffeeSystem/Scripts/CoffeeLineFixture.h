// The game's own content with a level written by the test: the real cup template, systems and
// customer queue, a level of straight paths laid out by each test, a catalogue entry with the
// test's spawn interval, rule and target, an exit trigger at the end of every path that runs out
// (the load refuses a level no cup can win), and "VictoryPopup" / "DefeatPopup" test frames in the
// UI controller, so which end of the level was asked for can be read off the popup queue.
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Time.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace Testing::CoffeeLine
{

using Game::CoffeeSystem::Scripts::Coffee;
using Game::CoffeeSystem::Scripts::CoffeeManager;
using Json = nlohmann::json;

// One straight path of the test level, from `from` to `to` (world = local: the level is at
// the origin), with one waypoint type per point.
struct PathLayout
{
    std::string Name;
    std::vector<glm::vec3> Points;
    std::vector<std::string> Types;
    std::string Type = "Entry";
    std::vector<std::string> Connected = {};
};

struct LevelLayout
{
    std::vector<PathLayout> Paths;
    float SpawnInterval = 6.0f;
    std::string SpawnType = "Random";
    int Target = 3;
    // Further objects of the level (zones, triggers), as template nodes.
    Json Extra = Json::array();
};

class CoffeeLineFixture : public GameFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return _assets.Path(); }

    void SetUp() override
    {
        std::filesystem::copy(RealAssets(), _assets.Path(), std::filesystem::copy_options::recursive);
        WriteTestPopups();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        // A returning player past the tutorial who has Level000 selected, so the game scene
        // plays it at once and as authored.
        Store.SetInt("IsFreshSave", 0);
        Store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":"Level000"},"isTutorialCompleted":true})");
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    // Writes the level and its catalogue entry, boots, and runs until the coffee manager has
    // initialised; InitializedAt is the game time of that frame.
    void Play(const LevelLayout& level)
    {
        WriteLevel(level);
        GameFixture::SetUp();
        App->Boot();
        ASSERT_TRUE(RunUntil(
            []
            {
                using Game::GameSystem::Scripts::CustomSceneManager;
                return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                       !CustomSceneManager::IsRestarting() &&
                       !Game::GameSystem::Scripts::GameSystemManager::SceneSystems().empty() &&
                       CoffeeManager::Instance();
            }));
        InitializedAt = Engine::Time::Elapsed();
    }

    CoffeeManager& Manager() { return *CoffeeManager::Instance(); }

    // The live cups of the manager, in spawn order.
    std::vector<Coffee*> Cups()
    {
        std::vector<Coffee*> cups;
        for (const auto& cup : Manager().Coffees())
        {
            if (cup)
            {
                cups.push_back(cup.Get());
            }
        }
        return cups;
    }

    static std::string PathName(const Coffee& cup)
    {
        return cup.Path() != nullptr ? cup.Path()->GetObject().Name() : std::string("(none)");
    }

    // Runs frames until the manager has spawned `count` cups in all; false if it never does.
    bool RunUntilSpawned(std::size_t count, int maxFrames = 2400)
    {
        return RunUntil([this, count] { return Manager().Coffees().size() >= count; }, maxFrames);
    }

    // Hands `cup` to the counter's customer, as the exit trigger does, and runs until it has landed.
    void Deliver(Coffee& cup)
    {
        const int before = Manager().DeliveredCoffeeCount();
        cup.SendToCustomer();
        ASSERT_TRUE(cup.IsHandedOver());
        ASSERT_TRUE(RunUntil([this, before] { return Manager().DeliveredCoffeeCount() > before; }, 120));
    }

    std::string CurrentPopup() const
    {
        const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
        const auto* popup = ui ? ui->CurrentPopup() : nullptr;
        return popup != nullptr ? popup->ContextKey() : std::string();
    }
    int QueuedPopups() const
    {
        return OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->QueuedPopupCount();
    }

    // Makes the loaded path `name` an Entry or Connection path, for the game's handling of
    // layouts its load refuses, which only a change at run time can reach.
    static void Retype(const std::string& name, const std::string& type)
    {
        for (auto* path : Engine::FindObjectsOfType<Game::PathSystem::Scripts::Path>(false))
        {
            if (path->GetObject().Name() == name)
            {
                const Json fields = {{"Type", type}};
                Engine::ReadContext context;
                Engine::FieldReader reader(fields, "", context);
                path->Reflect(reader);
                return;
            }
        }
        ADD_FAILURE() << "no path " << name;
    }

    Engine::InMemoryPreferenceStore Store;
    double InitializedAt = 0.0;

private:
    void WriteTestPopups()
    {
        const auto file = _assets / "Systems/OrvikUIController.json";
        Json ui = Json::parse(std::ifstream(file));
        for (Json& child : ui["children"])
        {
            if (child["name"] != "MainCanvas")
            {
                continue;
            }
            for (Json& group : child["children"])
            {
                if (group["name"] == "Popups")
                {
                    group["children"] = Json::array({TestPopup("VictoryPopup"), TestPopup("DefeatPopup")});
                }
            }
        }
        std::ofstream(file) << ui.dump(2);
    }
    static Json TestPopup(const std::string& key)
    {
        return {{"name", key},
                {"layer", 5},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {300, 300}}},
                  {{"type", "Image"}},
                  {{"type", "TestPopup"}, {"_contextKey", key}, {"_useBackgroundClose", false}}}}};
    }

    // The game refuses a level no cup can win, so a test level needs a way to the customers:
    // unless the test places its own exit trigger, each path that runs out at its last waypoint
    // (rather than holding its cups there or ending in an Exit waypoint) ends at the counter.
    static void AddCounters(const LevelLayout& layout, Json& children)
    {
        for (const Json& extra : layout.Extra)
        {
            for (const Json& component : extra.value("components", Json::array()))
            {
                if (component.value("type", "") == "ExitPosition")
                {
                    return;
                }
            }
        }
        int counters = 0;
        for (const PathLayout& path : layout.Paths)
        {
            const std::string last = path.Types.empty() ? "Continue" : path.Types.back();
            if (path.Points.empty() || last == "Stop" || last == "WaitForExit" || last == "Exit")
            {
                continue;
            }
            const glm::vec3& end = path.Points.back();
            children.push_back({{"template", "Prefabs/Exit"},
                                {"name", "Counter" + std::to_string(counters++)},
                                {"transform", {{"position", {end.x, end.y, end.z}}}}});
        }
    }

    void WriteLevel(const LevelLayout& layout)
    {
        // The real first level's customers, with the test's paths beside them.
        Json level = Json::parse(std::ifstream(RealAssets() / "Levels/Level000.json"));
        Json kept = Json::array();
        for (const Json& child : level["children"])
        {
            if (child["name"] == "CustomerQueue")
            {
                kept.push_back(child);
            }
        }
        Json paths = Json::array();
        for (const PathLayout& path : layout.Paths)
        {
            Json waypoints = Json::array();
            for (const glm::vec3& point : path.Points)
            {
                waypoints.push_back({{"position", {point.x, point.y, point.z}}});
            }
            Json component = {{"type", "Path"}, {"Type", path.Type}, {"waypointTypes", path.Types}};
            if (!path.Connected.empty())
            {
                Json refs = Json::array();
                for (const std::string& target : path.Connected)
                {
                    refs.push_back({{"ref", "Paths/" + target}});
                }
                component["ConnectedPaths"] = refs;
            }
            paths.push_back(
                {{"name", path.Name},
                 {"components", Json::array({{{"type", "Spline"}, {"_waypoints", waypoints}}, component})}});
        }
        kept.push_back({{"name", "Paths"}, {"children", paths}});
        for (const Json& extra : layout.Extra)
        {
            kept.push_back(extra);
        }
        AddCounters(layout, kept);
        level["children"] = kept;
        std::ofstream(_assets / "Levels/Level000.json") << level.dump(2);

        Json entry = {{"LevelOrder", 0},
                      {"LevelName", "Level000"},
                      {"CoffeeSpawnInterval", layout.SpawnInterval},
                      {"SpawnType", layout.SpawnType},
                      {"TargetDeliveryCount", layout.Target}};
        std::ofstream(_assets / "Configurations/LevelConfiguration.json")
            << Json{{"type", "LevelConfiguration"}, {"_levelSpecifications", Json::array({entry})}}.dump(2);
    }

    TemporaryDirectory _assets;
};

// Parallel lanes along +z, far enough apart that their cups never meet, and long enough that no
// cup reaches the counter at their end within a test's first ten seconds.
inline PathLayout Lane(const std::string& name, float x, const std::string& type = "Entry",
                       std::vector<std::string> connected = {})
{
    return {name,
            {{x, 0.0f, -1.0f}, {x, 0.0f, 1.0f}, {x, 0.0f, 16.0f}},
            {"Continue", "Continue", "Continue"},
            type,
            std::move(connected)};
}

} // namespace Testing::CoffeeLine
