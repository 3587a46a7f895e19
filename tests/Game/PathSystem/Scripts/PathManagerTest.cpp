// The path manager's two questions: which connected path continues in a tapped direction
// (first qualifying candidate, local unrotated first segment, strictly more than 0.1 of a
// dot product), and which entry path a new cup starts on (uniform over Entry paths from the
// shared generator); plus collecting a level's paths at start-up in hierarchy order.
#include "Engine/Core/Random.h"
#include "Engine/Spline/Spline.h"
#include "Game/PathSystem/Scripts/PathTestContent.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{

using namespace Testing::Paths;

// The system's start-up fill, reachable without the system manager.
class CollectingPathManager : public PathManager
{
public:
    using PathManager::OnInitialize;
};

class PathManagerTest : public Testing::EngineFixture
{
protected:
    CollectingPathManager& Manager()
    {
        if (_manager == nullptr)
        {
            _manager = &Engine::Object::Create("PathManager").AddComponent<CollectingPathManager>();
        }
        return *_manager;
    }

    // The result of the lookup as the connected path's name, "" for none.
    std::string Lookup(const Path& from, const glm::vec3& direction)
    {
        // Anything but null, so a lookup that forgets to clear the out value shows.
        Path* connected = const_cast<Path*>(&from);
        const bool found = Manager().TryGetConnectedPathInDirection(&from, direction, connected);
        EXPECT_EQ(found, connected != nullptr) << "the result and the out value disagree";
        return connected != nullptr ? connected->GetObject().Name() : "";
    }

private:
    CollectingPathManager* _manager = nullptr;
};

// A fork: "Left" goes up-left, "Right" up-right, "Ahead" straight up; the source lists them in
// that order, so a direction both Left and Ahead match goes Left.
Json Fork()
{
    return Json::array({
        PathNode("Source", {{0, 0, -4}, {0, 0, 0}}, {"Continue", "Stop"}, "Entry",
                 {"Left", "Ahead", "Right"}),
        PathNode("Left", {{0, 0, 0}, {-1, 0, 1}, {-1, 0, 4}}, {}, "Connection"),
        PathNode("Ahead", {{0, 0, 0}, {0, 0, 3}}, {}, "Connection"),
        PathNode("Right", {{0, 0, 0}, {2, 0, 0}, {2, 0, 4}}, {}, "Connection"),
        PathNode("DeadEnd", {{5, 0, 0}, {5, 0, 2}}, {}, "Entry"),
    });
}

TEST_F(PathManagerTest, ATappedDirectionPicksTheFirstConnectedPathWithinAboutEightyFourDegrees)
{
    Engine::Object& level = BuildLevel(Fork());
    const Path& source = PathOf(level, "Source");
    const struct
    {
        glm::vec3 Direction;
        const char* Expected;
    } cases[] = {
        {{-1, 0, 0}, "Left"},       // only Left leans that way
        {{1, 0, 0}, "Right"},       // only Right
        {{0, 0, 1}, "Left"},        // Left and Ahead both qualify: listed first wins
        {{0.8f, 0, 0.6f}, "Ahead"}, // Right is better aligned, but Ahead is listed first
        {{25, 0, 0}, "Right"},      // the tapped direction is normalised first
        {{0, 0, -1}, ""},           // backwards: nothing
        {{0, 1, 0}, ""},            // straight up: perpendicular to every segment
        {{0, 0, 0}, ""},            // no direction
        {{0.000005f, 0, 0}, ""},    // too short to have one
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(Lookup(source, entry.Direction), entry.Expected)
            << "direction (" << entry.Direction.x << ", " << entry.Direction.y << ", " << entry.Direction.z
            << ")";
    }
}

TEST_F(PathManagerTest, APathWithoutConnectionsOrNoPathAtAllFindsNothing)
{
    Engine::Object& level = BuildLevel(Fork());
    for (const glm::vec3& direction : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1)})
    {
        EXPECT_EQ(Lookup(PathOf(level, "DeadEnd"), direction), "");
    }
    Path* connected = &PathOf(level, "Left");
    EXPECT_FALSE(Manager().TryGetConnectedPathInDirection(nullptr, {1, 0, 0}, connected));
    EXPECT_EQ(connected, nullptr) << "the out value is cleared";
}

TEST_F(PathManagerTest, ADotProductOfExactlyOneTenthDoesNotQualifyAndTheNextFloatUpDoes)
{
    Engine::Object& level = BuildLevel(Json::array({
        PathNode("Switch", {{0, 0, 0}, {0, 0, 1}}, {}, "Entry", {"Ahead"}),
        PathNode("Ahead", {{0, 0, 0}, {0, 0, 3}}, {}, "Connection"),
    }));
    const Path& source = PathOf(level, "Switch");
    // Ahead's segment is +z, so the dot product is the direction's z; a direction of length
    // exactly 1 keeps its z through normalisation.
    const glm::vec3 boundary{std::sqrt(1.0f - 0.01f), 0.0f, 0.1f};
    ASSERT_EQ(glm::length(boundary), 1.0f);
    EXPECT_EQ(Lookup(source, boundary), "");
    const glm::vec3 justAbove{boundary.x, 0.0f, std::nextafter(0.1f, 1.0f)};
    ASSERT_EQ(glm::length(justAbove), 1.0f);
    EXPECT_EQ(Lookup(source, justAbove), "Ahead");
}

TEST_F(PathManagerTest, ARotatedConnectedPathIsMatchedByItsOwnLocalFirstSegment)
{
    Json children = Json::array({
        PathNode("Switch", {{0, 0, 0}, {0, 0, 1}}, {}, "Entry", {"Turned"}),
        PathNode("Turned", {{0, 0, 0}, {2, 0, 0}}, {}, "Connection"),
    });
    // Half a turn about y: in the world the path runs toward -x.
    children[1]["transform"] = {{"rotation", {0, 180, 0}}};
    Engine::Object& level = BuildLevel(children);
    const Path& turned = PathOf(level, "Turned");
    ASSERT_LT((turned.SplinePath()->TransformPoint({2, 0, 0}) - turned.StartPoint()).x, -1.9f);
    EXPECT_EQ(Lookup(PathOf(level, "Switch"), {1, 0, 0}), "Turned");
    EXPECT_EQ(Lookup(PathOf(level, "Switch"), {-1, 0, 0}), "");
}

TEST_F(PathManagerTest, CandidatesWithoutAFirstSegmentNeverQualifyAndDoNotEndTheSearch)
{
    Engine::Object& level = BuildLevel(Json::array({
        PathNode("Switch", {{0, 0, 0}, {0, 0, 1}}, {}, "Entry", {"Coincident", "Shrunk", "Good"}),
        PathNode("Coincident", {{1, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {}, "Connection"),
        PathNode("Shrunk", {{0, 0, 0}, {2, 0, 0}}, {}, "Connection"),
        PathNode("Good", {{0, 0, 0}, {1, 0, 0.2f}}, {}, "Connection"),
    }));
    // Content is refused with a one-waypoint connected path; one that lost a waypoint at run time
    // is skipped instead of read past its end.
    PathOf(level, "Shrunk").SplinePath()->SetWaypoints({Engine::Spline::SplineWaypoint{}});
    EXPECT_EQ(Lookup(PathOf(level, "Switch"), {1, 0, 0}), "Good");
}

TEST_F(PathManagerTest, RandomSpawnPathsAreEntryPathsDrawnFromTheSharedSeededGenerator)
{
    BuildLevel(Json::array({
        PathNode("A", {{0, 0, 0}, {0, 0, 1}}, {}, "Connection"),
        PathNode("B", {{1, 0, 0}, {1, 0, 1}}, {}, "Entry"),
        PathNode("C", {{2, 0, 0}, {2, 0, 1}}, {}, "Connection"),
        PathNode("D", {{3, 0, 0}, {3, 0, 1}}, {}, "Entry"),
        PathNode("E", {{4, 0, 0}, {4, 0, 1}}, {}, "Connection"),
    }));
    Manager().OnInitialize();
    ASSERT_EQ(Manager().Paths().size(), 5u);

    const auto draw = [&](int count)
    {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
        {
            Path* path = Manager().GetRandomSpawnPath();
            names.push_back(path != nullptr ? path->GetObject().Name() : "null");
        }
        return names;
    };
    Engine::Random::InitState(1234);
    const std::vector<std::string> first = draw(200);
    std::map<std::string, int> counts;
    for (const std::string& name : first)
    {
        ++counts[name];
    }
    EXPECT_EQ(counts.size(), 2u) << "only B and D are Entry paths";
    EXPECT_GT(counts["B"], 60);
    EXPECT_GT(counts["D"], 60);
    // One draw per spawn from the one generator: the same seed gives the same run.
    Engine::Random::InitState(1234);
    EXPECT_EQ(draw(200), first);
}

TEST_F(PathManagerTest, ALevelWithoutEntryPathsHasNoSpawnPath)
{
    Manager().OnInitialize();
    EXPECT_EQ(Manager().GetRandomSpawnPath(), nullptr) << "no paths at all";
    BuildLevel(Json::array({PathNode("OnlyReachedBySwitching", {{0, 0, 0}, {0, 0, 1}}, {}, "Connection")}));
    Manager().OnInitialize();
    ASSERT_EQ(Manager().Paths().size(), 1u);
    EXPECT_EQ(Manager().GetRandomSpawnPath(), nullptr);
}

TEST_F(PathManagerTest, InactivePathsAreNotCollected)
{
    Json children = Json::array({
        PathNode("Live", {{0, 0, 0}, {0, 0, 1}}, {}),
        PathNode("Parked", {{1, 0, 0}, {1, 0, 1}}, {}),
    });
    children[1]["active"] = false;
    BuildLevel(children);
    Manager().OnInitialize();
    ASSERT_EQ(Manager().Paths().size(), 1u);
    EXPECT_EQ(Manager().Paths()[0]->GetObject().Name(), "Live");
}

class PathManagerStartupTest : public PathLevelFixture
{
};

TEST_F(PathManagerStartupTest, TheGameSceneSystemCollectsTheLevelsPathsInHierarchyOrder)
{
    std::vector<std::string> names;
    for (const Engine::Ref<Path>& path : PathManager::Instance()->Paths())
    {
        names.push_back(path->GetObject().Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Straight", "Main", "Left", "Right", "Queue"}));
    // The fork of the fixture level, as a switch zone's buttons would ask it.
    Path* connected = nullptr;
    ASSERT_TRUE(
        PathManager::Instance()->TryGetConnectedPathInDirection(&FixturePath("Main"), {1, 0, 0}, connected));
    EXPECT_EQ(connected, &FixturePath("Right"));
    ASSERT_TRUE(
        PathManager::Instance()->TryGetConnectedPathInDirection(&FixturePath("Main"), {-1, 0, 0}, connected));
    EXPECT_EQ(connected, &FixturePath("Left"));
    for (const auto& entry : Log.Entries())
    {
        EXPECT_NE(entry.Level, Engine::LogLevel::Error) << entry.Message;
    }
}

} // namespace
