// The path agent through the game's frame loop over the path fixture level: travel in fixed
// steps at its speed, waiting points and their one-shot permission, sensors that hold it behind
// another agent, detection switching off where the waypoint types say, ReachedToExit at the exit,
// the start/stop tilt, the authored speed limit, and the points kept across SetPath.
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Time.h"
#include "Game/PathSystem/Scripts/PathTestContent.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using namespace Testing::Paths;
using Game::PathSystem::Scripts::WaypointType;

constexpr float Tolerance = 0.002f;

class PathAgentTest : public PathLevelFixture
{
protected:
    // Steps until the agent, having moved, holds; false if it never did within `maxSteps`.
    bool StepUntilHeld(const PathAgent& agent, int maxSteps = 400)
    {
        bool moved = agent.IsMoving();
        for (int i = 0; i < maxSteps; ++i)
        {
            Steps(1);
            moved = moved || agent.IsMoving();
            if (moved && !agent.IsMoving())
            {
                return true;
            }
        }
        return false;
    }

    Engine::Transform& BodyOf(const PathAgent& agent) { return *agent.GetTransform().Find("Body"); }
};

TEST_F(PathAgentTest, TravelsItsPathInFixedStepsAtItsSpeedFacingAlongIt)
{
    Path& straight = FixturePath("Straight"); // (-3, 0, -5) to (-3, 0, 5), speed 2.5: 0.05 a step
    PathAgent& agent = Spawn(straight);
    // A new component starts at the end of its first frame; its physics steps begin in the next.
    Steps(1);
    EXPECT_EQ(PositionOf(agent), straight.StartPoint());
    EXPECT_FALSE(agent.IsMoving());

    Steps(1);
    EXPECT_NEAR(PositionOf(agent).z, -4.95f, Tolerance) << "placed one step's distance from the start";
    EXPECT_TRUE(agent.IsMoving());
    Steps(39);
    EXPECT_NEAR(agent.CurrentPosition(), 2.0f, Tolerance);
    EXPECT_NEAR(PositionOf(agent).x, -3.0f, Tolerance);
    EXPECT_NEAR(PositionOf(agent).z, -3.0f, Tolerance);
    EXPECT_NEAR(glm::dot(agent.GetTransform().Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);

    // Frames of another length advance by physics steps, not by frames: 1.2 s is 60 steps.
    Run(72, 1.0f / 60.0f);
    EXPECT_NEAR(agent.CurrentPosition(), 5.0f, 0.01f);
}

TEST_F(PathAgentTest, RaisesReachedToExitFromTheStepItSitsOnTheExitUntilTheHandlerLetsGo)
{
    PathAgent& agent = Spawn(FixturePath("Straight")); // length 10: the end after 200 steps
    int delivered = 0;
    int heard = 0;
    Engine::EventHandle deliveredHandle;
    // The coffee manager's way: hear it, unsubscribe, remove the cup.
    deliveredHandle = agent.ReachedToExit.Add(
        [&](PathAgent& reached)
        {
            EXPECT_EQ(&reached, &agent);
            ++delivered;
            reached.ReachedToExit.Remove(deliveredHandle);
        });
    agent.ReachedToExit.Add([&](PathAgent&) { ++heard; });

    Steps(201); // the starting frame, then 200 steps
    EXPECT_EQ(heard, 0) << "not before it sits on the exit";
    EXPECT_NEAR(PositionOf(agent).z, 5.0f, Tolerance);
    Steps(1);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(agent.IsMoving());
    Steps(5);
    EXPECT_EQ(delivered, 1) << "a handler that let go hears it once";
    EXPECT_EQ(heard, 6) << "one that stays hears it on every step the agent sits there";
    EXPECT_NEAR(PositionOf(agent).z, 5.0f, Tolerance);
}

TEST_F(PathAgentTest, OnAPathOfOnlyContinueWaypointsItRunsToTheEndAndStaysThereMoving)
{
    Engine::Object& level = BuildLevel(
        Json::array({PathNode("Plain", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {"Continue", "Continue"})}));
    PathAgent& agent = Spawn(PathOf(level, "Plain"));
    int raised = 0;
    agent.ReachedToExit.Add([&](PathAgent&) { ++raised; });
    Steps(60);
    EXPECT_NEAR(agent.CurrentPosition(), 2.0f, Tolerance) << "clamped at the end";
    EXPECT_NEAR(PositionOf(agent).z, 2.0f, Tolerance);
    EXPECT_TRUE(agent.IsMoving());
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(agent.ExitPoint(), PathAgent::UnreachablePoint);
}

TEST_F(PathAgentTest, WaypointTypesBecomeWorldPointsWhenThePathIsSet)
{
    PathAgent& queueAgent = Spawn(FixturePath("Queue"));
    EXPECT_EQ(queueAgent.WaitingPoints(), (std::vector<glm::vec3>{{3, 0, -1}, {3, 0, 2.6f}}));
    EXPECT_EQ(queueAgent.DetectionDisablePoint(), glm::vec3(3, 0, 2));
    EXPECT_EQ(queueAgent.ExitPoint(), glm::vec3(3, 0, 5));

    // WaitForExit at (1.5, 0, 3) toward (1.5, 0, 5): detection goes off a quarter unit further on.
    PathAgent& rightAgent = Spawn(FixturePath("Right"));
    EXPECT_EQ(rightAgent.WaitingPoints(), (std::vector<glm::vec3>{{1.5f, 0, 3}}));
    EXPECT_NEAR(glm::distance(rightAgent.DetectionDisablePoint(), glm::vec3(1.5f, 0, 3.25f)), 0.0f, 1e-5f);
    EXPECT_EQ(rightAgent.ExitPoint(), glm::vec3(1.5f, 0, 5));

    // Through the path's transform: moved by (10, 0, 0) and scaled by 2, the offset is 0.25 local units.
    Json moved = Json::array(
        {PathNode("Moved", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}, {"Continue", "WaitForExit", "Exit"})});
    moved[0]["transform"] = {{"position", {10, 0, 0}}, {"scale", {2, 2, 2}}};
    PathAgent& movedAgent = Spawn(PathOf(BuildLevel(moved), "Moved"));
    EXPECT_EQ(movedAgent.WaitingPoints(), (std::vector<glm::vec3>{{10, 0, 4}}));
    EXPECT_NEAR(glm::distance(movedAgent.DetectionDisablePoint(), glm::vec3(10, 0, 4.5f)), 0.0f, 1e-5f);
    EXPECT_EQ(movedAgent.ExitPoint(), glm::vec3(10, 0, 8));
}

TEST_F(PathAgentTest, HoldsAtAWaitingPointUntilReleasedThenRollsOn)
{
    PathAgent& agent = Spawn(FixturePath("Queue")); // Stop at (3, 0, -1)
    ASSERT_TRUE(StepUntilHeld(agent));
    const glm::vec3 held = PositionOf(agent);
    EXPECT_LT(glm::distance(held, glm::vec3(3, 0, -1)), PathAgent::WaitingPointRadius);
    Steps(50);
    EXPECT_EQ(PositionOf(agent), held);
    EXPECT_FALSE(agent.IsMoving());
    EXPECT_EQ(agent.WaitingPoints().size(), 2u);

    agent.PassCurrentWaitingPoint();
    Steps(1);
    EXPECT_TRUE(agent.IsMoving());
    EXPECT_NEAR(PositionOf(agent).z, held.z + 0.05f, Tolerance);
    EXPECT_EQ(agent.WaitingPoints(), (std::vector<glm::vec3>{{3, 0, 2.6f}})) << "passed for good";
    // The next one holds it again.
    ASSERT_TRUE(StepUntilHeld(agent));
    EXPECT_LT(glm::distance(PositionOf(agent), glm::vec3(3, 0, 2.6f)), PathAgent::WaitingPointRadius);
}

TEST_F(PathAgentTest, APermissionGivenOnTheWayPassesTheNextWaitingPointWithoutStopping)
{
    PathAgent& agent = Spawn(FixturePath("Queue"));
    Steps(10);
    agent.PassCurrentWaitingPoint();
    ASSERT_TRUE(StepUntilHeld(agent));
    EXPECT_LT(glm::distance(PositionOf(agent), glm::vec3(3, 0, 2.6f)), PathAgent::WaitingPointRadius)
        << "rolled through (3, 0, -1) and held at the second waiting point";
}

TEST_F(PathAgentTest, TwoWaitingPointsWithinTheRadiusNeedOnePermissionEach)
{
    Json children = Json::array(
        {PathNode("Double", {{0, 0, 0}, {0, 0, 1}, {0, 0, 1.05f}, {0, 0, 3}}, {"Continue", "Stop", "Stop"})});
    // Short tangents through the close pair keep the curve from doubling back between them.
    for (int waypoint : {1, 2})
    {
        children[0]["components"][0]["_waypoints"][waypoint]["tangent"] = {0, 0, 0.05f};
    }
    Engine::Object& level = BuildLevel(children);
    PathAgent& agent = Spawn(PathOf(level, "Double"));
    ASSERT_TRUE(StepUntilHeld(agent));
    ASSERT_EQ(agent.WaitingPoints().size(), 2u);

    agent.PassCurrentWaitingPoint();
    Steps(1);
    EXPECT_EQ(agent.WaitingPoints(), (std::vector<glm::vec3>{{0, 0, 1.05f}})) << "the first in list order";
    Steps(10);
    EXPECT_FALSE(agent.IsMoving()) << "the second one is within reach at once and holds it";
    const float held = PositionOf(agent).z;
    EXPECT_LT(held, 1.15f);

    agent.PassCurrentWaitingPoint();
    Steps(10);
    EXPECT_TRUE(agent.IsMoving());
    EXPECT_GT(PositionOf(agent).z, held + 0.4f);
}

TEST_F(PathAgentTest, HoldsBehindAnAgentItsSensorSeesAndFollowsWhenItMoves)
{
    Path& queue = FixturePath("Queue");
    PathAgent& front = Spawn(queue);
    Steps(30);
    PathAgent& back = Spawn(queue);
    ASSERT_TRUE(StepUntilHeld(front));
    ASSERT_TRUE(StepUntilHeld(back));
    Steps(20);
    // The sensor sits 0.25 ahead of the centre and reaches 0.6 on; the front agent's box is 0.4 wide.
    const float gap = PositionOf(front).z - PositionOf(back).z;
    EXPECT_GT(gap, 0.85f - Tolerance);
    EXPECT_LT(gap, 1.05f + Tolerance);
    EXPECT_FALSE(back.IsMoving());
    EXPECT_TRUE(back.DetectionEnabled());
    EXPECT_TRUE(front.DetectionEnabled());

    front.PassCurrentWaitingPoint();
    const float backHeld = PositionOf(back).z;
    Steps(10);
    EXPECT_TRUE(back.IsMoving()) << "goes on once the front agent has moved out of reach";
    EXPECT_GT(PositionOf(back).z, backHeld + 0.2f);
}

TEST_F(PathAgentTest, AnAgentPastItsDetectionPointIsNoLongerSeen)
{
    // Queue: Stop at z = -1, WayToExit at z = 2, Stop at z = 2.6.
    Path& queue = FixturePath("Queue");
    PathAgent& front = Spawn(queue);
    front.PassCurrentWaitingPoint();
    Steps(20);
    PathAgent& back = Spawn(queue);
    back.PassCurrentWaitingPoint();
    ASSERT_TRUE(StepUntilHeld(front));
    EXPECT_GT(PositionOf(front).z, 2.4f) << "held at the second Stop, past the WayToExit waypoint";
    EXPECT_FALSE(front.DetectionEnabled());

    // The back agent, detection still on until z = 1.9, would hold at about z = 1.5 behind a
    // visible agent; it rolls on through the front one's box instead.
    ASSERT_TRUE(StepUntilHeld(back));
    EXPECT_GT(PositionOf(back).z, 2.4f);
    EXPECT_FALSE(back.DetectionEnabled());
}

TEST_F(PathAgentTest, DetectionSwitchedOffMakesAnAgentInvisibleToOthersAndBlindItself)
{
    Path& queue = FixturePath("Queue");
    PathAgent& front = Spawn(queue);
    Steps(30);
    PathAgent& back = Spawn(queue);
    ASSERT_TRUE(StepUntilHeld(front));
    ASSERT_TRUE(StepUntilHeld(back));
    Steps(5);
    ASSERT_FALSE(back.IsMoving());

    front.SetDetectionEnabled(false);
    Steps(1);
    EXPECT_TRUE(back.IsMoving()) << "nothing to see any more";

    // Blind: an agent with detection off drives up to (and into) a visible agent.
    front.SetDetectionEnabled(true);
    back.SetDetectionEnabled(false);
    ASSERT_TRUE(StepUntilHeld(back));
    EXPECT_LT(glm::distance(PositionOf(back), PositionOf(front)), PathAgent::WaitingPointRadius * 2.0f)
        << "only the shared waiting point holds it";
}

TEST_F(PathAgentTest, DetectionSwitchesOffAtWayToExitAndPastWaitForExit)
{
    // Left: WayToExit at its waypoint 1, (-1.5, 0, 1).
    PathAgent& left = Spawn(FixturePath("Left"));
    bool wasOnNearby = false;
    for (int i = 0; i < 200 && left.DetectionEnabled(); ++i)
    {
        wasOnNearby = glm::distance(PositionOf(left), glm::vec3(-1.5f, 0, 1)) < 0.3f || wasOnNearby;
        Steps(1);
    }
    EXPECT_TRUE(wasOnNearby);
    EXPECT_FALSE(left.DetectionEnabled());
    // It switched off in the step that began within 0.1 of the waypoint.
    EXPECT_LT(glm::distance(PositionOf(left), glm::vec3(-1.5f, 0, 1)), PathAgent::WaitingPointRadius + 0.05f);

    // Right: WaitForExit at (1.5, 0, 3): still detecting while it waits there, off just after.
    PathAgent& right = Spawn(FixturePath("Right"));
    ASSERT_TRUE(StepUntilHeld(right));
    Steps(20);
    EXPECT_TRUE(right.DetectionEnabled());
    right.PassCurrentWaitingPoint();
    int steps = 0;
    while (right.DetectionEnabled() && steps < 50)
    {
        Steps(1);
        ++steps;
    }
    EXPECT_FALSE(right.DetectionEnabled());
    EXPECT_GT(PositionOf(right).z, 3.1f);
    EXPECT_LT(PositionOf(right).z, 3.3f);
    // Nothing switches it on again: not the exit, not a new path.
    right.SetPath(&FixturePath("Straight"));
    Steps(10);
    EXPECT_FALSE(right.DetectionEnabled());
}

TEST_F(PathAgentTest, SwitchedToAConnectedPathItStartsOneStepAlongIt)
{
    Path& main = FixturePath("Main");
    PathAgent& agent = Spawn(main);
    ASSERT_TRUE(StepUntilHeld(agent)); // the switch point (0, 0, -1)
    Path* connected = nullptr;
    ASSERT_TRUE(PathManager::Instance()->TryGetConnectedPathInDirection(agent.Path(), {1, 0, 0}, connected));
    agent.SetPath(connected);
    EXPECT_EQ(agent.Path(), &FixturePath("Right"));
    EXPECT_EQ(agent.CurrentPosition(), 0.0f);
    Steps(1);
    EXPECT_TRUE(agent.IsMoving());
    EXPECT_NEAR(agent.CurrentPosition(), 0.05f, Tolerance);
    const auto* spline = connected->SplinePath();
    EXPECT_LT(glm::distance(PositionOf(agent), spline->WorldPositionAt(0.05f)), Tolerance);
    ASSERT_TRUE(StepUntilHeld(agent));
    EXPECT_LT(glm::distance(PositionOf(agent), glm::vec3(1.5f, 0, 3)), PathAgent::WaitingPointRadius);
}

TEST_F(PathAgentTest, ANewPathWithoutExitOrDetectionPointsKeepsThePreviousOnes)
{
    PathAgent& agent = Spawn(FixturePath("Queue"));
    const glm::vec3 exit = agent.ExitPoint();
    const glm::vec3 detection = agent.DetectionDisablePoint();
    Engine::Object& level =
        BuildLevel(Json::array({PathNode("Plain", {{6, 0, 0}, {6, 0, 2}}, {"Continue", "Stop"})}));
    agent.SetPath(&PathOf(level, "Plain"));
    EXPECT_EQ(agent.ExitPoint(), exit);
    EXPECT_EQ(agent.DetectionDisablePoint(), detection);
    EXPECT_EQ(agent.WaitingPoints(), (std::vector<glm::vec3>{{6, 0, 2}})) << "waiting points are rebuilt";
}

TEST_F(PathAgentTest, AFreshAgentOnAPathThroughTheWorldOriginKeepsItsDetection)
{
    // Without a detection point of its own path, the agent's must be somewhere it never goes.
    Engine::Object& level = BuildLevel(
        Json::array({PathNode("ThroughOrigin", {{0, 0, -1}, {0, 0, 0}, {0, 0, 1}}, {"Continue"})}));
    PathAgent& agent = Spawn(PathOf(level, "ThroughOrigin"));
    Steps(40);
    EXPECT_GT(PositionOf(agent).z, 0.5f);
    EXPECT_TRUE(agent.DetectionEnabled());
}

TEST_F(PathAgentTest, ASensorThatCrossesTheAgentsOwnColliderDoesNotHoldIt)
{
    PathAgent& agent = Spawn(FixturePath("Straight"));
    // From behind the agent, through its own box and on.
    agent.GetTransform().Find("Sensor")->SetLocalPosition({0, 0.2f, -0.3f});
    Steps(21);
    EXPECT_TRUE(agent.IsMoving());
    EXPECT_NEAR(agent.CurrentPosition(), 1.0f, Tolerance);
}

TEST_F(PathAgentTest, StopLeavesTheAgentWhereItIsWithItsMovingFlag)
{
    PathAgent& agent = Spawn(FixturePath("Straight"));
    Steps(10);
    agent.Stop();
    const glm::vec3 stopped = PositionOf(agent);
    Steps(10);
    EXPECT_EQ(PositionOf(agent), stopped);
    EXPECT_EQ(agent.Path(), nullptr);
    EXPECT_EQ(agent.Speed(), 0.0f);
    EXPECT_TRUE(agent.IsMoving()) << "no stop tilt for a crashed cup";
}

TEST_F(PathAgentTest, StartingTiltsTheBodyBackAndStoppingForwardEachReturningToLevel)
{
    PathAgent& agent = Spawn(FixturePath("Queue"));
    Engine::Transform& body = BodyOf(agent);
    float lowest = 0.0f;
    float highest = 0.0f;
    const auto sample = [&](int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Steps(1);
            const float angle = Engine::Math::EulerAngles(body.LocalRotation()).x;
            const float signedAngle = angle > 180.0f ? angle - 360.0f : angle;
            lowest = std::min(lowest, signedAngle);
            highest = std::max(highest, signedAngle);
        }
    };
    sample(30); // 0.6 s: a 0.3 s tilt out and back, then the 0.1 s straightening
    EXPECT_NEAR(lowest, -5.0f, 0.5f);
    EXPECT_LT(highest, 0.1f);
    EXPECT_NEAR(glm::angle(body.LocalRotation()), 0.0f, 1e-3f);

    lowest = 0.0f;
    ASSERT_TRUE(StepUntilHeld(agent));
    sample(30);
    EXPECT_NEAR(highest, 5.0f, 0.5f);
    EXPECT_GT(lowest, -0.1f);
    EXPECT_NEAR(glm::angle(body.LocalRotation()), 0.0f, 1e-3f);
}

TEST_F(PathAgentTest, TravellingAndSensingAllocateNothing)
{
    Path& queue = FixturePath("Queue");
    PathAgent& front = Spawn(queue);
    Steps(30);
    PathAgent& back = Spawn(queue);
    Steps(20); // both moving, both sensors casting; tilts long over
    ASSERT_TRUE(front.IsMoving());
    ASSERT_TRUE(back.IsMoving());
    Testing::AllocationCounter allocations;
    for (int i = 0; i < 10; ++i)
    {
        front.FixedUpdate();
        back.FixedUpdate();
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

class PathAgentContentTest : public PathLevelFixture
{
protected:
    static Json AgentNode(float speed)
    {
        return {{"name", "Fast"}, {"components", Json::array({{{"type", "PathAgent"}, {"_speed", speed}}})}};
    }
};

TEST_F(PathAgentContentTest, SpeedsThatCoverTwoTenthsInOnePhysicsStepAreRefused)
{
    // At the 0.02 s step the limit is a speed under 10.
    ASSERT_FLOAT_EQ(Engine::Time::FixedDeltaTime(), 0.02f);
    auto& scene = *App->Scenes().ActiveScene();
    EXPECT_NO_THROW(Engine::InstantiateInto(AgentNode(9.9f), "", "agent.json", scene, nullptr));
    try
    {
        Engine::InstantiateInto(AgentNode(10.0f), "", "agent.json", scene, nullptr);
        FAIL() << "a speed of 10 was accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string message = error.what();
        EXPECT_NE(message.find("agent.json"), std::string::npos) << message;
        EXPECT_NE(message.find("/components/0/_speed"), std::string::npos) << message;
        EXPECT_NE(message.find("0.2 per step"), std::string::npos) << message;
    }
    EXPECT_THROW(Engine::InstantiateInto(AgentNode(-1.0f), "", "agent.json", scene, nullptr),
                 Engine::AssetException);
}

} // namespace
