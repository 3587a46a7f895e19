// Belts whose colour bands run: the bands move along the belt at the belt's stripe speed,
// in the direction of travel, and a still belt keeps its mesh. A belt's stripes are bounded:
// content past the limit is refused, a belt shaped by code draws wider stripes.
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Spline/Spline.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace
{

class ShapeRendererTest : public Testing::EngineFixture
{
protected:
    Engine::Render::ShapeRenderer& MakeBelt(float stripeSpeed)
    {
        Engine::Object& object = Engine::Object::Create("Belt");
        auto& spline = object.AddComponent<Engine::Spline::Spline>();
        spline.SetWaypoints({{glm::vec3(0.0f, 0.0f, 0.0f)}, {glm::vec3(0.0f, 0.0f, 2.0f)}});
        auto& belt = object.AddComponent<Engine::Render::ShapeRenderer>();
        belt.SetBelt(&spline, 0.5f, 0.0f, 0.25f);
        belt.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
        belt.SetStripeSpeed(stripeSpeed);
        return belt;
    }

    // The colour of the band under `distance` along the belt (its top faces, in order).
    static glm::vec4 BandAt(Engine::Render::ShapeRenderer& belt, float distance)
    {
        const auto& mesh = belt.GetMesh();
        for (std::size_t v = 0; v + 3 < mesh.Vertices.size(); v += 4)
        {
            float nearest = mesh.Vertices[v].Position.z;
            float farthest = nearest;
            for (std::size_t corner = v; corner < v + 4; ++corner)
            {
                nearest = std::min(nearest, mesh.Vertices[corner].Position.z);
                farthest = std::max(farthest, mesh.Vertices[corner].Position.z);
            }
            if (distance >= nearest && distance < farthest)
            {
                return mesh.Vertices[v].Color;
            }
        }
        return glm::vec4(-1.0f);
    }
};

TEST_F(ShapeRendererTest, RunningBandsMoveForwardAtTheStripeSpeed)
{
    auto& belt = MakeBelt(1.25f); // a quarter unit, one band, every 0.2 s
    const glm::vec4 first = BandAt(belt, 0.1f);
    const glm::vec4 second = BandAt(belt, 0.35f);
    ASSERT_NE(first, second);
    Run(5, 0.02f); // 0.1 s: the bands have run 0.125 forward
    EXPECT_EQ(BandAt(belt, 0.2f), first) << "what was at 0.075 is now at 0.2";
    EXPECT_EQ(BandAt(belt, 0.45f), second);
    Run(5, 0.02f); // 0.2 s in all: one whole band
    EXPECT_EQ(BandAt(belt, 0.35f), first);
    EXPECT_EQ(BandAt(belt, 0.1f), second) << "a new band came in at the start";
}

TEST_F(ShapeRendererTest, AStillBeltKeepsItsBands)
{
    auto& belt = MakeBelt(0.0f);
    const glm::vec4 first = BandAt(belt, 0.1f);
    Run(10, 0.02f);
    EXPECT_EQ(BandAt(belt, 0.1f), first);
}

TEST_F(ShapeRendererTest, ABeltOfTooManyStripesIsRefusedAtItsEntryWithTheLimit)
{
    // 900 units of belt at the shortest stripe step: 18,000 stripes, nine times the limit.
    const auto belt = [](double far)
    {
        return nlohmann::json::parse(R"({"name": "Long", "components": [
            {"type": "Spline", "_waypoints": [{"position": [0, 0, 0]}, {"position": [0, 0, )" +
                                     std::to_string(far) + R"(]}]},
            {"type": "ShapeRenderer", "shape": "Belt", "spline": {"ref": ""}, "beltStep": 0.05}]})");
    };
    try
    {
        Engine::CheckTree(App->Assets(), belt(900.0), "", "Prefabs/Long.json", *App->Scenes().ActiveScene());
        ADD_FAILURE() << "the belt was accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string text = error.what();
        EXPECT_EQ(
            text.rfind("Prefabs/Long.json: /components/1: ShapeRenderer belt on 'Long' would draw 18000 "
                       "stripes",
                       0),
            0u)
            << text;
        EXPECT_NE(text.find("more than the 2000 a belt may have"), std::string::npos) << text;
    }
    EXPECT_EQ(App->Scenes().ActiveScene()->RootCount(), 0);
    // At the limit it is accepted.
    EXPECT_NO_THROW(
        Engine::CheckTree(App->Assets(), belt(99.0), "", "Prefabs/Long.json", *App->Scenes().ActiveScene()));
}

TEST_F(ShapeRendererTest, ABeltShapedByCodePastTheLimitDrawsAtMostTheLimitsStripes)
{
    auto& belt = MakeBelt(0.0f);
    auto& spline = *belt.GetObject().GetComponent<Engine::Spline::Spline>();
    spline.SetWaypoints({{glm::vec3(0.0f)}, {glm::vec3(0.0f, 0.0f, 5000.0f)}});
    belt.MarkMeshDirty();
    // One top face (four corners) a stripe, thickness 0.
    EXPECT_LE(belt.GetMesh().Vertices.size(), 4u * (Engine::ContentLimits::MaxBeltStripes + 1));
    EXPECT_GT(belt.GetMesh().Vertices.size(), 4u * (Engine::ContentLimits::MaxBeltStripes - 2));
}

} // namespace
