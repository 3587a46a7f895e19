// The spline component: arc length, distances brought into range, positions and
// orientations in world space, and waypoints read from a template.
#include "Engine/Spline/Spline.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Engine::Spline::Spline;
using Engine::Spline::SplineWaypoint;

constexpr float Pi = 3.14159265f;

std::vector<SplineWaypoint> Points(std::initializer_list<glm::vec3> positions)
{
    std::vector<SplineWaypoint> waypoints;
    for (const glm::vec3& position : positions)
    {
        waypoints.push_back({position, glm::vec3(0.0f), 0.0f});
    }
    return waypoints;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

class SplineTest : public Testing::EngineFixture
{
protected:
    Spline& MakeSpline(std::vector<SplineWaypoint> waypoints, bool loop = false)
    {
        auto& spline = Engine::Object::Create("path").AddComponent<Spline>();
        spline.SetWaypoints(std::move(waypoints));
        spline.SetLoop(loop);
        return spline;
    }
};

TEST_F(SplineTest, AStraightLineIsAsLongAsItIsAndEvenlyMeasured)
{
    // Evenly and unevenly spaced waypoints: distance is arc length, not the curve's parameter.
    for (const auto& waypoints :
         {Points({{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}}), Points({{0, 0, 0}, {0, 0, 1}, {0, 0, 6}})})
    {
        Spline& spline = MakeSpline(waypoints);
        EXPECT_NEAR(spline.Length(), 6.0f, 1e-4f);
        for (float distance : {0.0f, 0.7f, 2.0f, 3.3f, 6.0f})
        {
            SCOPED_TRACE(distance);
            ExpectNear(spline.LocalPositionAt(distance), {0.0f, 0.0f, distance});
        }
    }
}

TEST_F(SplineTest, OpenSplinesClampAndLoopedOnesWrap)
{
    Spline& open = MakeSpline(Points({{0, 0, 0}, {0, 0, 4}}));
    Spline& looped = MakeSpline(Points({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}), true);
    const float loopLength = looped.Length();
    // Catmull-Rom through the corners of a square bulges outward: longer than its sides, shorter
    // than the circle through its corners.
    EXPECT_GT(loopLength, 16.0f);
    EXPECT_LT(loopLength, 2.0f * Pi * 2.0f * std::sqrt(2.0f));

    struct Case
    {
        float Distance;
        float Open;
        float Looped; // as a fraction of the loop's length
    };
    const Case cases[] = {
        {-1.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, {2.5f, 2.5f, 2.5f}, {4.0f, 4.0f, 4.0f}, {9.0f, 4.0f, 9.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.Distance);
        EXPECT_FLOAT_EQ(open.ToInRangeDistance(test.Distance), test.Open);
        const float wrapped = looped.ToInRangeDistance(test.Distance);
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, loopLength);
        EXPECT_NEAR(std::remainder(wrapped - test.Looped, loopLength), 0.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(looped.ToInRangeDistance(loopLength), 0.0f);
    EXPECT_NEAR(std::remainder(looped.ToInRangeDistance(-loopLength * 3.0f), loopLength), 0.0f, 1e-4f);

    // Ends: an open spline stops at its last waypoint, a loop comes back to its first.
    ExpectNear(open.WorldPositionAt(100.0f), {0.0f, 0.0f, 4.0f});
    ExpectNear(looped.WorldPositionAt(loopLength), {0.0f, 0.0f, 0.0f});
    ExpectNear(looped.WorldPositionAt(loopLength * 2.0f + 0.5f), looped.WorldPositionAt(0.5f));
}

TEST_F(SplineTest, PositionsAndOrientationsComeOutThroughTheTransform)
{
    // A quarter turn: +z, then bending towards +x.
    Spline& spline = MakeSpline(Points({{0, 0, 0}, {0, 0, 2}, {2, 0, 4}}));
    Engine::Transform& transform = spline.GetTransform();
    transform.SetPosition({10.0f, 1.0f, 0.0f});
    transform.SetEulerAngles({0.0f, 90.0f, 0.0f}); // local +z is world +x

    ExpectNear(spline.WorldPositionAt(0.0f), {10.0f, 1.0f, 0.0f});
    ExpectNear(spline.WorldPositionAt(spline.Length()), transform.TransformPoint({2.0f, 0.0f, 4.0f}));
    ExpectNear(spline.WorldPositionAt(spline.Length()), {14.0f, 1.0f, -2.0f});

    // At the start the curve runs along local +z (world +x), level and upright.
    const glm::quat start = spline.WorldOrientationAt(0.0f);
    ExpectNear(start * Engine::Math::Forward, {1.0f, 0.0f, 0.0f});
    ExpectNear(start * Engine::Math::Up, {0.0f, 1.0f, 0.0f});
    // At the end it runs along the last segment's direction.
    const glm::vec3 lastSegment = glm::normalize(transform.TransformDirection({2.0f, 0.0f, 2.0f}));
    ExpectNear(spline.WorldOrientationAt(spline.Length()) * Engine::Math::Forward, lastSegment);
    // Everywhere, forward follows the curve: a small step along it moves along forward.
    for (float distance = 0.2f; distance < spline.Length() - 0.2f; distance += 0.4f)
    {
        SCOPED_TRACE(distance);
        const glm::vec3 chord = glm::normalize(spline.WorldPositionAt(distance + 0.01f) -
                                               spline.WorldPositionAt(distance - 0.01f));
        ExpectNear(spline.WorldOrientationAt(distance) * Engine::Math::Forward, chord, 2e-3f);
    }
}

TEST_F(SplineTest, AuthoredTangentsShapeTheCurveAndRollTurnsTheUpAxis)
{
    // Tangents across the line make an S between two points on it.
    std::vector<SplineWaypoint> waypoints = {
        {{0, 0, 0}, {4, 0, 0}, 0.0f},
        {{0, 0, 4}, {4, 0, 0}, 90.0f},
    };
    Spline& spline = MakeSpline(waypoints);
    EXPECT_GT(spline.Length(), 4.5f);
    ExpectNear(spline.WorldOrientationAt(0.0f) * Engine::Math::Forward, {1.0f, 0.0f, 0.0f});
    // Half way the roll is 45 degrees about the direction of travel.
    const float half = spline.Length() * 0.5f;
    const glm::quat middle = spline.WorldOrientationAt(half);
    const glm::vec3 forward = middle * Engine::Math::Forward;
    const glm::vec3 up = middle * Engine::Math::Up;
    const glm::vec3 level = glm::normalize(glm::cross(forward, glm::cross(Engine::Math::Up, forward)));
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(up, level), -1.0f, 1.0f))), 45.0f, 1.0f);
    // At the end, travelling along +x with a roll of 90 degrees, up has turned from +y to +z.
    ExpectNear(spline.WorldOrientationAt(spline.Length()) * Engine::Math::Up, {0.0f, 0.0f, 1.0f});
}

TEST_F(SplineTest, TooFewWaypointsMakeAPointAndChangesRebuildTheTable)
{
    Spline& spline = MakeSpline({});
    EXPECT_FLOAT_EQ(spline.Length(), 0.0f);
    EXPECT_FLOAT_EQ(spline.ToInRangeDistance(3.0f), 0.0f);
    ExpectNear(spline.WorldPositionAt(1.0f), spline.GetTransform().Position());

    spline.SetWaypoints(Points({{1, 2, 3}}));
    ExpectNear(spline.WorldPositionAt(5.0f), {1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(spline.Length(), 0.0f);

    spline.SetWaypoints(Points({{0, 0, 0}, {3, 0, 0}}));
    EXPECT_NEAR(spline.Length(), 3.0f, 1e-4f);
    spline.SetWaypoints(Points({{0, 0, 0}, {5, 0, 0}}));
    EXPECT_NEAR(spline.Length(), 5.0f, 1e-4f);
}

class SplineTemplateTest : public Testing::EngineFixture
{
protected:
    fs::path AssetsRoot() const override { return _root; }
    void SetUp() override
    {
        _root = _folder.Path();
        fs::create_directories(_root / "Paths");
        std::ofstream(_root / "Paths" / "Ring.json") << R"({
          "name": "Ring",
          "components": [{"type": "Spline", "_loop": true, "_waypoints": [
            {"position": [0, 0, 0]},
            {"position": [2, 0, 0], "tangent": [0, 0, 1], "roll": 10},
            {"position": [2, 0, 2]}
          ]}]
        })";
        EngineFixture::SetUp();
    }
    void TearDown() override { EngineFixture::TearDown(); }
    Testing::TemporaryDirectory _folder;
    fs::path _root;
};

TEST_F(SplineTemplateTest, WaypointsAndLoopComeFromTheTemplate)
{
    Engine::Object& ring = Engine::Instantiate(App->Assets().GetTemplate("Paths/Ring"));
    const Spline& spline = *ring.GetComponent<Spline>();
    ASSERT_EQ(spline.WaypointCount(), 3);
    EXPECT_TRUE(spline.Loop());
    EXPECT_EQ(spline.Waypoints()[1].Position, glm::vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(spline.Waypoints()[1].Tangent, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(spline.Waypoints()[1].Roll, 10.0f);
    EXPECT_EQ(spline.Waypoints()[2].Tangent, glm::vec3(0.0f));
    EXPECT_GT(spline.Length(), 2.0f + 2.0f + std::sqrt(8.0f) - 1e-3f);
}

} // namespace
