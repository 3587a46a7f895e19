// Transforms: local and world pose through a hierarchy, re-parenting, directions and LookAt,
// and the kept world matrix following every change above it.
#include "Engine/Core/Transform.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Support/EngineFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Compares each axis separately with an absolute tolerance, so a failure names the axis that is
// off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public Testing::EngineFixture
{
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPose)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    parent.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    parent.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    Engine::Object& child = Engine::Object::Create("Child");
    child.GetTransform().SetPosition({4.0f, 0.0f, 0.0f});

    // With true, the local position is recomputed so that the world one stays. The child lies at
    // (3, -2, -3) from the parent in world axes, so its old local value of (4, 0, 0) could not
    // remain.
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    ExpectNear(child.GetTransform().Position(), {4.0f, 0.0f, 0.0f});
    EXPECT_EQ(parent.GetTransform().Find("Child"), &child.GetTransform());
    // Forward of a 90 degree yaw points along +X.
    ExpectNear(parent.GetTransform().Forward(), {1.0f, 0.0f, 0.0f});
    // Putting the parent under its own child would close a loop, and a walk up the parents would
    // never end.
    EXPECT_THROW(parent.GetTransform().SetParent(&child.GetTransform()), Engine::InvalidOperationException);
}

TEST_F(TransformTest, ReparentingWithoutKeepingTheWorldPoseKeepsTheLocalOne)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Engine::Object& child = Engine::Object::Create("Child");
    child.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});

    // With false, the local values stay and the child moves in the world: from x = 1 to 10 + 2 × 1
    // = 12.
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(child.GetTransform().LocalPosition(), {1.0f, 0.0f, 0.0f});
    // The parent's scale applies before its translation.
    ExpectNear(child.GetTransform().Position(), {12.0f, 0.0f, 0.0f});
    // The child's own scale is still 1, so the 2 comes entirely from the parent.
    ExpectNear(child.GetTransform().LossyScale(), {2.0f, 2.0f, 2.0f});
}

TEST_F(TransformTest, WorldSettersUnderARotatedScaledParent)
{
    Engine::Object& parent = Engine::Object::Create("Parent");
    parent.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    parent.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Engine::Object& child = Engine::Object::Create("Child");
    child.GetTransform().SetParent(&parent.GetTransform(), false);

    // The setter has to undo the parent's pose to find the local position: subtracting (0, 1, 0)
    // leaves (3, 0, 0), which is then rotated back and divided by the scale of 2.
    child.GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
    ExpectNear(child.GetTransform().Position(), {3.0f, 1.0f, 0.0f});
    // 3 m along +X in the world is 1.5 local units along the parent's rotated axis.
    EXPECT_NEAR(glm::length(child.GetTransform().LocalPosition()), 1.5f, 1e-4f);

    const glm::quat world = glm::angleAxis(glm::radians(30.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    child.GetTransform().SetRotation(world);
    const glm::quat read = child.GetTransform().Rotation();
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(read, world)), 1.0f, 1e-4f);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget)
{
    Engine::Object& viewer = Engine::Object::Create("Viewer");
    viewer.GetTransform().SetPosition({1.0f, 1.0f, 1.0f});
    // Seen from (1, 1, 1) the targets lie along +Z, along -X and obliquely upwards. None is
    // straight above or below, where the world's up axis could not settle the roll.
    const glm::vec3 targets[] = {{1.0f, 1.0f, 5.0f}, {-3.0f, 1.0f, 1.0f}, {4.0f, 5.0f, -2.0f}};
    for (const glm::vec3& target : targets)
    {
        viewer.GetTransform().LookAt(target);
        ExpectNear(viewer.GetTransform().Forward(), glm::normalize(target - glm::vec3(1.0f)));
        // The up vector stays on the world-up side.
        EXPECT_GT(viewer.GetTransform().Up().y, 0.0f);
    }
}

// The world matrix as the product of local matrices up the chain, computed afresh.
glm::mat4 ChainProduct(const Engine::Transform& transform)
{
    // The parent's matrix goes on the left so that the local one applies first; for the leaf this
    // gives root × middle × leaf. Only local matrices are read, which keeps the result independent
    // of the kept world matrix it is checked against.
    const Engine::Transform* parent = transform.Parent();
    return parent != nullptr ? ChainProduct(*parent) * transform.LocalMatrix() : transform.LocalMatrix();
}

TEST_F(TransformTest, TheKeptWorldMatrixFollowsEveryChangeAboveIt)
{
    Engine::Object& root = Engine::Object::Create("Root");
    Engine::Object& middle = Engine::Object::Create("Middle", &root.GetTransform());
    Engine::Object& leaf = Engine::Object::Create("Leaf", &middle.GetTransform());
    Engine::Object& elsewhere = Engine::Object::Create("Elsewhere");
    elsewhere.GetTransform().SetPosition({-5.0f, 1.0f, 0.0f});
    // An offset from the middle makes rotations and scales above the leaf move its position as
    // well.
    leaf.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    Engine::Transform& r = root.GetTransform();
    Engine::Transform& m = middle.GetTransform();
    Engine::Transform& l = leaf.GetTransform();
    struct Change
    {
        // Names the step in a failure message.
        std::string Name;
        std::function<void()> Apply;
    };
    // The changes build on one another, so their order matters: moving the new parent, for
    // example, affects the leaf only because the step before hung the middle under it.
    const std::vector<Change> changes{
        {"root local position",
         [&] {
             r.SetLocalPosition({2.0f, 0.0f, 0.0f});
         }},
        {"root local rotation", [&] { r.SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"root local scale",
         [&] {
             // Unequal scale above a rotated child produces shear, which position, rotation and
             // scale cannot fully express. The loop below therefore compares whole matrices.
             r.SetLocalScale({2.0f, 1.0f, 0.5f});
         }},
        {"root euler angles",
         [&] {
             r.SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
         }},
        {"middle world position",
         [&] {
             m.SetPosition({0.0f, 3.0f, 1.0f});
         }},
        {"middle world rotation",
         [&] {
             m.SetEulerAngles({0.0f, 45.0f, 0.0f});
         }},
        {"middle translate",
         [&] {
             m.Translate({0.5f, 0.0f, 0.0f});
         }},
        {"middle rotate",
         [&] {
             m.Rotate({0.0f, 15.0f, 0.0f});
         }},
        {"middle look at",
         [&] {
             m.LookAt({4.0f, 0.0f, 4.0f});
         }},
        {"leaf own position",
         [&] {
             l.SetLocalPosition({0.0f, 0.0f, 2.0f});
         }},
        {"middle moved under another parent", [&] { m.SetParent(&elsewhere.GetTransform(), false); }},
        {"the new parent moved",
         [&] {
             // No local value of the middle or the leaf changes here, yet the leaf's kept matrix
             // is out of date and must be rebuilt.
             elsewhere.GetTransform().SetLocalPosition({7.0f, 0.0f, 0.0f});
         }},
        {"middle back to the root, keeping its pose", [&] { m.SetParent(&r, true); }},
        {"root again",
         [&] {
             r.SetLocalPosition({-1.0f, -1.0f, -1.0f});
         }},
    };
    for (const Change& change : changes)
    {
        // Adds the change's name to any failure in this pass of the loop and drops it when the
        // pass ends.
        SCOPED_TRACE(change.Name);
        // Read first, so each change meets a matrix already kept.
        (void)l.LocalToWorldMatrix();
        change.Apply();
        const glm::mat4 expected = ChainProduct(l);
        const glm::mat4& kept = l.LocalToWorldMatrix();
        for (int column = 0; column < 4; ++column)
        {
            for (int row = 0; row < 4; ++row)
            {
                // glm matrices are indexed by column first, then row.
                EXPECT_NEAR(kept[column][row], expected[column][row], 1e-5f);
            }
        }
        // Column 3 holds the translation, so Position has to agree with the matrix and not just
        // with itself.
        EXPECT_NEAR(glm::distance(l.Position(), glm::vec3(expected[3])), 0.0f, 1e-4f);
    }
}

} // namespace
