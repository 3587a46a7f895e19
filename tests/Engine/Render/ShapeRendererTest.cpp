// Belts whose colour bands run: the bands move along the belt at the belt's stripe speed,
// in the direction of travel, and a still belt keeps its mesh.
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Core/Object.h"
#include "Engine/Spline/Spline.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
