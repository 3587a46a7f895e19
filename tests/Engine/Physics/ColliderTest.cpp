// Colliders and rigidbodies as content names them: their template fields, and the
// shapes those fields make, seen through ray queries.
#include "Engine/Physics/Collider.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using Engine::Physics::RaycastHit;

// Writes its own prefab files into a temporary folder and hands that folder to the engine through
// AssetsRoot(). The tests then instantiate those templates and probe the resulting shapes with
// downward rays.
class ColliderTest : public Testing::EngineFixture
{
protected:
    fs::path AssetsRoot() const override { return _root; }

    void SetUp() override
    {
        _root = _folder.Path();
        fs::create_directories(_root / "Prefabs");
        std::ofstream(_root / "Prefabs" / "Cup.json") << R"({
          "name": "Cup",
          "components": [
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [0.5, 1, 0.5]},
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false, "mass": 2.5}
          ],
          "children": [
            {"name": "Ball", "transform": {"position": [3, 0, 0]},
             "components": [{"type": "SphereCollider", "radius": 0.25}]},
            {"name": "Rod", "transform": {"position": [-3, 0, 0]},
             "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 0}]}
          ]
        })";
        // Direction 3 is one past the last axis index (0 to 2), so instantiating this template has
        // to fail.
        std::ofstream(_root / "Prefabs" / "BadCapsule.json")
            << R"({"components": [{"type": "CapsuleCollider", "direction": 3}]})";
        // Runs last, because AssetsRoot() returns an empty path until _root is assigned, and the
        // prefabs should exist before the engine starts.
        EngineFixture::SetUp();
    }
    void TearDown() override { EngineFixture::TearDown(); }

    // Returns -1 for a miss, which no real hit can produce because distances are not negative. A
    // ray from y = 5 reaches down to y = -15.
    static float DistanceDown(const glm::vec3& from)
    {
        RaycastHit hit;
        return Engine::Physics::Raycast(from, {0.0f, -1.0f, 0.0f}, 20.0f, hit) ? hit.Distance : -1.0f;
    }

    Testing::TemporaryDirectory _folder;
    fs::path _root;
};

TEST_F(ColliderTest, TemplatesSetEveryFieldAndTheShapesFollowThem)
{
    Engine::Object& cup = Engine::Instantiate(App->Assets().GetTemplate("Prefabs/Cup"));
    auto& box = *cup.GetComponent<Engine::Physics::BoxCollider>();
    auto& body = *cup.GetComponent<Engine::Physics::Rigidbody>();
    EXPECT_TRUE(box.IsTrigger());
    EXPECT_EQ(box.Center(), glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(box.Size(), glm::vec3(0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_FALSE(body.UseGravity());
    EXPECT_FLOAT_EQ(body.Mass(), 2.5f);
    auto& rod = *cup.GetTransform().Find("Rod")->GetObject().GetComponent<Engine::Physics::CapsuleCollider>();
    EXPECT_EQ(rod.Direction(), 0);
    EXPECT_EQ(box.AttachedRigidbody(), &body);
    // The rod's collider sits on a child without a rigidbody of its own, so it attaches to the one
    // on the parent.
    EXPECT_EQ(rod.AttachedRigidbody(), &body);
    Run(1);

    // The box reaches from y = 0 to 1 (its centre is raised), the ball's top is at 0.25, and the
    // rod lies along x, so from above it is as thick as its radius.
    EXPECT_NEAR(DistanceDown({0.0f, 5.0f, 0.0f}), 4.0f, 1e-3f);
    EXPECT_NEAR(DistanceDown({3.0f, 5.0f, 0.0f}), 4.75f, 1e-3f);
    EXPECT_NEAR(DistanceDown({-3.0f, 5.0f, 0.0f}), 4.8f, 1e-3f);
    // Height 3 includes the caps, so the rod ends at x = -4.5 and its straight part at x = -4.3. A
    // ray at -4.4 meets the cap 0.1 past that, where it is about 0.173 high, giving about 4.827.
    EXPECT_NEAR(DistanceDown({-4.4f, 5.0f, 0.0f}), 5.0f - std::sqrt(0.2f * 0.2f - 0.1f * 0.1f),
                5e-3f);                                        // its cap
    EXPECT_FLOAT_EQ(DistanceDown({-4.6f, 5.0f, 0.0f}), -1.0f); // past its end

    // Sizes changed at run time rebuild the shape.
    box.SetSize({0.5f, 3.0f, 0.5f});
    // The top is now 0.5 + 3 / 2 = 2, hence 5 - 2 = 3. No frame runs in between, so the new size
    // must reach the very next query.
    EXPECT_NEAR(DistanceDown({0.0f, 5.0f, 0.0f}), 3.0f, 1e-3f);
}

TEST_F(ColliderTest, ACapsuleDirectionOutsideTheAxesIsRejected)
{
    // From a template the bad value surfaces as an asset error, while the setter below throws the
    // argument error directly.
    EXPECT_THROW(Engine::Instantiate(App->Assets().GetTemplate("Prefabs/BadCapsule")),
                 Engine::AssetException);
    Engine::Object& object = Engine::Object::Create("rod");
    auto& capsule = object.AddComponent<Engine::Physics::CapsuleCollider>();
    EXPECT_THROW(capsule.SetDirection(-1), Engine::ArgumentOutOfRangeException);
    // The rejected call leaves the default direction, the y axis, in place.
    EXPECT_EQ(capsule.Direction(), 1);
}

} // namespace
