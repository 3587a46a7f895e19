// Paths as content: start and end points through the path's transform, the set-ups that are
// refused when a level is read (each naming the path and what to fix), and the fixture level
// drawn as conveyor belts by the off-screen renderer.
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Game/PathSystem/Scripts/PathTestContent.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using namespace Testing::Paths;

class PathTest : public Testing::EngineFixture
{
protected:
    // What the asset check (and a scene load) says of a level with `children`, or "" when it passes.
    std::string BuildError(const Json& children)
    {
        try
        {
            Engine::CheckTree(App->Assets(), {{"name", "Level"}, {"children", children}}, "", "in-test level",
                              *App->Scenes().ActiveScene());
        }
        catch (const Engine::AssetException& error)
        {
            return error.what();
        }
        return "";
    }
};

TEST_F(PathTest, StartAndEndPointsAreTheEndWaypointsInTheWorld)
{
    Json children = Json::array({PathNode("Turned", {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}, {})});
    children[0]["transform"] = {{"position", {5, 1, 0}}, {"rotation", {0, 90, 0}}};
    const Path& path = PathOf(BuildLevel(children), "Turned");
    EXPECT_LT(glm::distance(path.StartPoint(), glm::vec3(5, 1, 0)), 1e-5f);
    // A quarter turn about y takes local +x to world -z and local +z to world +x.
    EXPECT_LT(glm::distance(path.EndPoint(), glm::vec3(7, 1, -1)), 1e-5f);
    EXPECT_EQ(path.Type(), Game::PathSystem::Scripts::PathType::Entry);
    EXPECT_TRUE(path.waypointTypes().empty());
}

TEST_F(PathTest, TheSplineMayLiveOnAnotherObjectNamedBySplinePath)
{
    Json spline = {{"name", "Curve"},
                   {"components", Json::array({{{"type", "Spline"},
                                                {"_waypoints", Json::array({{{"position", {0, 0, 0}}},
                                                                            {{"position", {0, 0, 3}}}})}}})}};
    Json path = {{"name", "Lane"},
                 {"components", Json::array({{{"type", "Path"}, {"SplinePath", {{"ref", "Curve"}}}}})}};
    const Path& lane = PathOf(BuildLevel(Json::array({spline, path})), "Lane");
    ASSERT_NE(lane.SplinePath(), nullptr);
    EXPECT_EQ(&lane.SplinePath()->GetObject().GetTransform(), lane.GetTransform().Parent()->Find("Curve"));
    EXPECT_EQ(lane.EndPoint(), glm::vec3(0, 0, 3));
}

TEST_F(PathTest, PathsAnAgentCouldNotTravelAreRefusedWhenTheLevelIsRead)
{
    const struct
    {
        const char* Fault;
        Json Children;
        const char* Says;
    } cases[] = {
        {"more types than waypoints",
         Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {"Continue", "Stop", "Exit"})}),
         "has 3 waypointTypes but its spline has 2 waypoints"},
        {"WaitForExit on the last waypoint",
         Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {"Continue", "WaitForExit"})}),
         "last waypoint is WaitForExit"},
        {"a connected path with one waypoint",
         Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {}, "Entry", {"C"}),
                      PathNode("C", {{0, 0, 1}}, {}, "Connection")}),
         "lists 'C' as connected, but 'C' has 1 waypoint"},
        {"no waypoint", Json::array({PathNode("B", {}, {})}), "has no waypoint"},
        {"no spline", Json::array({{{"name", "B"}, {"components", Json::array({{{"type", "Path"}}})}}}),
         "path has no spline"},
        {"an unknown type name", Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {"Continue", "Jump"})}),
         "unknown value 'Jump'"},
        {"a type number out of range",
         []
         {
             Json children = Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {"Continue"})});
             children[0]["components"][1]["waypointTypes"] = {0, 7};
             return children;
         }(),
         "no value numbered 7"},
        {"an unknown path type", Json::array({PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {}, "Spawn")}),
         "unknown value 'Spawn'"},
    };
    for (const auto& entry : cases)
    {
        const std::string message = BuildError(entry.Children);
        EXPECT_NE(message.find(entry.Says), std::string::npos)
            << entry.Fault << ": got \"" << message << "\"";
        EXPECT_NE(message.find("in-test level"), std::string::npos) << entry.Fault << ": " << message;
    }
    // The object is named, so the author knows which path to mend.
    EXPECT_NE(BuildError(cases[0].Children).find("Level/B"), std::string::npos)
        << BuildError(cases[0].Children);
}

TEST_F(PathTest, AWellFormedForkBuilds)
{
    EXPECT_EQ(BuildError(Json::array({
                  PathNode("B", {{0, 0, 0}, {0, 0, 1}}, {"Continue", "Stop"}, "Entry", {"C"}),
                  PathNode("C", {{0, 0, 1}, {1, 0, 2}, {1, 0, 3}}, {"Continue", "WaitForExit", "Exit"},
                           "Connection"),
              })),
              "");
}

// The fixture level as the player sees it: one belt per path on the counter (the camera's background).
class PathBeltRenderTest : public PathLevelFixture
{
protected:
    void SetUp() override
    {
        PathLevelFixture::SetUp();
        App->SetScreenSize(540, 960);
        Renderer =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(540, 960));
        App->SetRenderer([this] { Renderer->RenderFrame(); });
    }
    void TearDown() override
    {
        App->SetRenderer({});
        Renderer.reset();
        PathLevelFixture::TearDown();
    }

    glm::u8vec4 PixelAtWorld(const glm::vec3& world) const
    {
        const glm::vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(world);
        return Renderer->ReadPixel(static_cast<int>(screen.x), 959 - static_cast<int>(screen.y));
    }

    std::unique_ptr<Engine::Render::Renderer> Renderer;
};

TEST_F(PathBeltRenderTest, EveryPathDrawsAsABeltOverTheCounterWithCupsOnIt)
{
    PathAgent& cup = Spawn(FixturePath("Straight"));
    Spawn(FixturePath("Queue"));
    Steps(40);
    // Kept for a look: the fixture level as drawn.
    EXPECT_TRUE(Renderer->SavePng("/tmp/latte_paths_fixture.png"));
    const glm::u8vec4 counter = PixelAtWorld({-1.5f, 0.0f, -3.0f});
    EXPECT_GT(counter.r, counter.b + 40) << "the brown counter between the belts";
    for (const char* name : {"Straight", "Main", "Left", "Right", "Queue"})
    {
        const Path& path = FixturePath(name);
        const auto* spline = path.SplinePath();
        const glm::u8vec4 belt = PixelAtWorld(spline->WorldPositionAt(spline->Length() * 0.7f));
        // Belts are dark grey: no strong red of the counter, channels close together.
        EXPECT_LT(std::abs(belt.r - belt.b), 40) << name;
        EXPECT_LT(belt.r, 110) << name;
    }
    // A cup is drawn where the agent is: the light rim of its body, not belt grey.
    const glm::u8vec4 rim = PixelAtWorld(PositionOf(cup) + glm::vec3(0.16f, 0.42f, 0.0f));
    EXPECT_GT(rim.r, 150) << "cup at z = " << PositionOf(cup).z;
    EXPECT_GT(rim.g, 150);
}

} // namespace
