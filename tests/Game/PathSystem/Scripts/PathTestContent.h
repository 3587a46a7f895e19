// Content for the path tests: path nodes written in code (built into the active scene the way
// a level template is), and a fixture that boots the game's start-up over tests/Data/PathSystem,
// whose game scene holds a five-path level, so the PathManager collects it as in play.
#pragma once

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Runtime/SceneManager.h"
#include "Engine/Spline/Spline.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathAgent.h"
#include "Game/PathSystem/Scripts/PathManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Testing::Paths
{

using Engine::Json;
using Game::PathSystem::Scripts::Path;
using Game::PathSystem::Scripts::PathAgent;
using Game::PathSystem::Scripts::PathManager;

// A path object: a Spline with the waypoints, a Path with the types and connections
// ({"ref": "<connected>"}, relative to the level root that BuildLevel makes).
inline Json PathNode(const std::string& name, const std::vector<glm::vec3>& points,
                     const std::vector<std::string>& types, const std::string& type = "Entry",
                     const std::vector<std::string>& connected = {})
{
    Json waypoints = Json::array();
    for (const glm::vec3& point : points)
    {
        waypoints.push_back({{"position", {point.x, point.y, point.z}}});
    }
    Json path = {{"type", "Path"}, {"Type", type}, {"waypointTypes", types}};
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

// Builds a level root named "Level" with `children` into the active scene and wakes it.
inline Engine::Object& BuildLevel(const Json& children)
{
    static const std::string file = "in-test level";
    Json level = {{"name", "Level"}, {"children", children}};
    auto& scenes = Engine::Application::Current().Scenes();
    return Engine::InstantiateInto(level, "", file, *scenes.ActiveScene(), nullptr);
}

inline Path& PathOf(Engine::Object& level, const std::string& name)
{
    Engine::Transform* child = level.GetTransform().Find(name);
    EXPECT_NE(child, nullptr) << name;
    return *child->GetObject().GetComponent<Path>();
}

// The game's start-up over the path fixture: the game scene is up and its PathManager initialised.
class PathLevelFixture : public GameFixture
{
protected:
    static constexpr float Step = 0.02f;

    std::filesystem::path AssetsRoot() const override { return TestData() / "PathSystem"; }

    void SetUp() override
    {
        GameFixture::SetUp();
        App->Boot();
        ASSERT_TRUE(RunUntil(
            []
            {
                return Game::GameSystem::Scripts::CustomSceneManager::CurrentSceneName() == "GameScene" &&
                       !Game::GameSystem::Scripts::GameSystemManager::SceneSystems().empty();
            }));
        ASSERT_TRUE(PathManager::Instance());
    }

    // `count` frames of exactly one physics step each.
    void Steps(int count) { Run(count, Step); }

    Path& FixturePath(const std::string& name)
    {
        for (const Engine::Ref<Path>& path : PathManager::Instance()->Paths())
        {
            if (path && path->GetObject().Name() == name)
            {
                return *path;
            }
        }
        ADD_FAILURE() << "no path " << name;
        return *PathManager::Instance()->Paths().front();
    }

    // An agent of the fixture template standing on the start of `path`, given the path as the
    // coffee manager gives it to a new cup.
    PathAgent& Spawn(Path& path)
    {
        Engine::Object& agent = Engine::Instantiate(App->Assets().GetTemplate("Prefabs/Agent"));
        agent.GetTransform().SetPosition(path.StartPoint());
        auto* component = agent.GetComponent<PathAgent>();
        component->SetPath(&path);
        return *component;
    }

    static glm::vec3 PositionOf(const PathAgent& agent) { return agent.GetTransform().Position(); }
};

} // namespace Testing::Paths
