// The game's real content played level by level, with a scripted player that taps the zones'
// world-space buttons through the event system at the screen points the main camera projects
// them to. Tests may add their own paths and zones beside a level (BuildBeside), and cups that
// they place themselves (SpawnCup), to pin a zone's timing without the coffee manager's schedule.
#pragma once

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Button.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Testing::Zones
{

using Game::CoffeeSystem::Scripts::Coffee;
using Game::CoffeeSystem::Scripts::CoffeeManager;
using Game::PathSystem::Scripts::Path;
using Json = nlohmann::json;

class ZoneFixture : public GameFixture
{
protected:
    static constexpr float Step = 0.02f;

    void SetUp() override
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    // Boots the game with `level` selected and runs until its coffee manager has started.
    void Play(const std::string& level)
    {
        Store.SetInt("IsFreshSave", 0);
        Store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
                level + R"("},"isTutorialCompleted":false})");
        App->Boot();
        ASSERT_TRUE(RunUntil(
            []
            {
                using Game::GameSystem::Scripts::CustomSceneManager;
                return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                       !CustomSceneManager::IsRestarting() &&
                       !Game::GameSystem::Scripts::GameSystemManager::SceneSystems().empty() &&
                       CoffeeManager::Instance() && Game::Cpi::CpiManager::Instance();
            }));
    }

    // Frames of exactly one physics step each.
    void Steps(int count) { Run(count, Step); }
    // Steps until the predicate holds; false if it never did within `maxSteps`.
    template <class Predicate> bool StepUntil(Predicate predicate, int maxSteps = 1500)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (predicate())
            {
                return true;
            }
            Steps(1);
        }
        return predicate();
    }

    Engine::Object& LevelRoot() { return *Game::Cpi::CpiManager::Instance()->GetObject().ParentObject(); }
    Engine::Object& InLevel(const std::string& path)
    {
        Engine::Transform* found = LevelRoot().GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->GetObject() : LevelRoot();
    }
    template <class T> T& ComponentInLevel(const std::string& path)
    {
        T* component = InLevel(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
    CoffeeManager& Manager() { return *CoffeeManager::Instance(); }
    // The manager's live cups in spawn order.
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

    // Builds `children` under a root named "Beside" in the active scene, references relative to it.
    Engine::Object& BuildBeside(const Json& children)
    {
        static const std::string file = "in-test content";
        const Json root = {{"name", "Beside"}, {"children", children}};
        return Engine::InstantiateInto(root, "", file, *App->Scenes().ActiveScene(), nullptr);
    }
    // A cup of the game's template at the start of `path`, given the path as the manager gives it.
    Coffee& SpawnCup(Path& path)
    {
        Engine::Object& cup = Engine::Instantiate(App->Assets().GetTemplate("Prefabs/Coffee"));
        cup.GetTransform().SetPosition(path.StartPoint());
        auto* coffee = cup.GetComponent<Coffee>();
        coffee->SetPath(&path);
        return *coffee;
    }

    // Where the main camera shows a UI object's centre, in screen pixels (origin bottom-left).
    static glm::vec2 ScreenPointOf(const Engine::Object& object)
    {
        const glm::vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
        return {screen.x, screen.y};
    }
    // The player's finger: down in one frame, up in the next, at the button's place on screen.
    void Tap(const Engine::Object& button)
    {
        const glm::vec2 point = ScreenPointOf(button);
        auto& input = Engine::Application::Current().GetInput();
        input.PointerPressed(0, point);
        Steps(1);
        input.PointerReleased(0, point);
        Steps(1);
    }

    Engine::InMemoryPreferenceStore Store;
};

// A path object for BuildBeside: points (world = local), types, kind and connected paths
// named by their place under the "Beside" root.
inline Json PathNode(const std::string& name, const std::vector<glm::vec3>& points,
                     const std::vector<std::string>& types, const std::string& kind = "Entry",
                     const std::vector<std::string>& connected = {})
{
    Json waypoints = Json::array();
    for (const glm::vec3& point : points)
    {
        waypoints.push_back({{"position", {point.x, point.y, point.z}}});
    }
    Json path = {{"type", "Path"}, {"Type", kind}, {"waypointTypes", types}};
    if (!connected.empty())
    {
        Json refs = Json::array();
        for (const std::string& target : connected)
        {
            refs.push_back({{"ref", target}});
        }
        path["ConnectedPaths"] = refs;
    }
    return {{"name", name},
            {"components", Json::array({{{"type", "Spline"}, {"_waypoints", waypoints}}, path})}};
}

// A zone template placed at `at`, with overrides.
inline Json ZoneNode(const std::string& name, const std::string& templatePath, const glm::vec3& at,
                     const Json& overrides = Json::object())
{
    Json node = {
        {"template", templatePath}, {"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
    if (!overrides.empty())
    {
        node["overrides"] = overrides;
    }
    return node;
}

} // namespace Testing::Zones
