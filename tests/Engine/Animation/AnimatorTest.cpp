// The walk: a true parameter moves the legs apart and bobs the body; false eases every
// part back to exactly its authored pose.
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Object.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The fixture builds a small figure, a root with a body and two legs as children, puts an Animator
// on the root and runs one frame. The tests then switch the "Walk" parameter, run frames and read
// the children's local transforms, which is where the animation shows. Poses are set before the
// Animator is added, so they are the authored ones it must come back to.
class AnimatorTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the objects made below need the running application.
        EngineFixture::SetUp();
        Engine::Object& root = Engine::Object::Create("Customer");
        Body = &Engine::Object::Create("Body", &root.GetTransform());
        LegL = &Engine::Object::Create("LegL", &root.GetTransform());
        LegR = &Engine::Object::Create("LegR", &root.GetTransform());
        Body->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        LegL->GetTransform().SetLocalPosition({-0.2f, 0.4f, 0.0f});
        Walker = &root.AddComponent<Engine::Animator>();
        Run(1);
    }

    static float AngleFromIdentity(const Engine::Object& part)
    {
        const glm::quat rotation = part.GetTransform().LocalRotation();
        // The w of a unit quaternion is the cosine of half the angle: 0.966 gives about 30
        // degrees. The absolute value is taken because q and -q are the same rotation, and the cap
        // at 1 keeps a rounding error from making acos return NaN.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(rotation.w))));
    }

    Engine::Object* Body = nullptr;
    Engine::Object* LegL = nullptr;
    Engine::Object* LegR = nullptr;
    Engine::Animator* Walker = nullptr;
};

TEST_F(AnimatorTest, WalkingSwingsTheLegsOppositeWaysAndBobsTheBody)
{
    Walker->SetBool(Engine::Animator::StringToHash("Walk"), true);
    float largestSwing = 0.0f;
    float highestBody = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        Run(1);
        // The swing passes through zero, so a single frame proves little; the peak over 30 frames
        // is what counts.
        largestSwing = std::max(largestSwing, AngleFromIdentity(*LegL));
        highestBody = std::max(highestBody, Body->GetTransform().LocalPosition().y);
        // Mirror images: the right leg's rotation is the inverse of the left's.
        const glm::quat product = LegL->GetTransform().LocalRotation() * LegR->GetTransform().LocalRotation();
        EXPECT_NEAR(std::abs(product.w), 1.0f, 1e-4f);
    }
    EXPECT_GT(largestSwing, 15.0f);
    // The authored height is 1, so the body must rise by more than 0.02.
    EXPECT_GT(highestBody, 1.02f);
    EXPECT_EQ(LegL->GetTransform().LocalPosition(), glm::vec3(-0.2f, 0.4f, 0.0f)) << "legs rotate in place";
}

TEST_F(AnimatorTest, StoppingEasesBackToTheAuthoredPose)
{
    Walker->SetBool("Walk", true);
    Run(13);
    // Makes sure there is a pose to ease back from; otherwise the checks below would pass on legs
    // that never moved.
    ASSERT_GT(AngleFromIdentity(*LegL), 1.0f);
    Walker->SetBool("Walk", false);
    Run(2);
    EXPECT_GT(Walker->WalkWeight(), 0.0f) << "eases out rather than snapping";
    Run(20);
    EXPECT_EQ(Walker->WalkWeight(), 0.0f);
    // Stricter than it looks: the nearest float below 1 already gives about 0.04 degrees, so w
    // must be 1 exactly.
    EXPECT_NEAR(AngleFromIdentity(*LegL), 0.0f, 1e-3f);
    EXPECT_NEAR(AngleFromIdentity(*LegR), 0.0f, 1e-3f);
    EXPECT_EQ(Body->GetTransform().LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(AnimatorTest, ParametersAreFoundByNameOrByHash)
{
    EXPECT_FALSE(Walker->GetBool("Walk"));
    Walker->SetBool("Walk", true);
    EXPECT_TRUE(Walker->GetBool(Engine::Animator::StringToHash("Walk")));
    // A parameter that was never set reads as false instead of failing.
    EXPECT_FALSE(Walker->GetBool("Run"));
    // Checked while compiling, which also requires StringToHash to stay usable in constant
    // expressions.
    static_assert(Engine::Animator::StringToHash("Walk") != Engine::Animator::StringToHash("Run"));
}

} // namespace
