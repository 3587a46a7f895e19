// Belts whose colour bands run: the mesh carries each vertex's distance along the belt and is
// built once; running bands only move the phase they are drawn at. A belt's stripes are bounded:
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
#include <functional>
#include <string>
#include <vector>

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
};

// The bands are cut out of the belt when it is drawn, by each vertex's distance along the belt:
// wrong distances put the bands in the wrong places.
TEST_F(ShapeRendererTest, EveryBeltVertexCarriesItsDistanceAlongTheSpline)
{
    auto& belt = MakeBelt(0.0f);
    belt.SetBelt(belt.GetObject().GetComponent<Engine::Spline::Spline>(), 0.5f, 0.05f, 0.3f);
    const auto& mesh = belt.GetMesh();
    EXPECT_FLOAT_EQ(mesh.StripeStep, 0.3f);
    ASSERT_EQ(mesh.StripeColors.size(), static_cast<std::size_t>(mesh.TriangleCount()));
    ASSERT_FALSE(mesh.Vertices.empty());
    for (const auto& vertex : mesh.Vertices)
    {
        // The spline runs straight along z from 0 to 2; distances count back from its end.
        EXPECT_NEAR(vertex.Distance, vertex.Position.z - 2.0f, 1e-4f);
    }
}

// Running bands only move the phase they are drawn at; the mesh is built once, and again only
// when the belt's shape or colours change.
TEST_F(ShapeRendererTest, RunningBandsMoveThePhaseAndKeepTheMeshUntilTheShapeChanges)
{
    auto& belt = MakeBelt(1.25f);
    auto& still = MakeBelt(0.0f);
    const std::vector<Engine::Render::MeshVertex> vertices = belt.GetMesh().Vertices;
    still.GetMesh();
    const unsigned builds = belt.MeshBuilds();
    ASSERT_EQ(builds, 1u);
    Run(5, 0.02f); // 0.1 s
    EXPECT_NEAR(belt.StripePhase(), 0.125f, 1e-5f);
    EXPECT_EQ(still.StripePhase(), 0.0f);
    belt.GetMesh();
    EXPECT_EQ(belt.MeshBuilds(), builds);
    ASSERT_EQ(belt.GetMesh().Vertices.size(), vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        EXPECT_EQ(belt.GetMesh().Vertices[i].Position, vertices[i].Position);
    }
    Run(20, 0.02f); // 0.5 s in all, 0.625 run: the phase keeps within the pattern's two bands
    EXPECT_NEAR(belt.StripePhase(), 0.125f, 1e-5f);

    auto& spline = *belt.GetObject().GetComponent<Engine::Spline::Spline>();
    const struct
    {
        const char* What;
        std::function<void()> Change;
    } changes[] = {
        {"colour",
         [&] {
             belt.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
         }},
        {"stripe colour",
         [&] {
             belt.SetStripeColor({0.0f, 0.0f, 1.0f, 1.0f});
         }},
        {"width", [&] { belt.SetBelt(&spline, 0.8f, 0.0f, 0.25f); }},
        {"step", [&] { belt.SetBelt(&spline, 0.8f, 0.0f, 0.4f); }},
        {"waypoints",
         [&]
         {
             spline.SetWaypoints({{glm::vec3(0.0f)}, {glm::vec3(1.0f, 0.0f, 2.0f)}});
             belt.MarkMeshDirty();
         }},
    };
    unsigned expected = belt.MeshBuilds();
    for (const auto& change : changes)
    {
        change.Change();
        Run(2, 0.02f);
        belt.GetMesh();
        EXPECT_EQ(belt.MeshBuilds(), ++expected) << change.What;
    }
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
