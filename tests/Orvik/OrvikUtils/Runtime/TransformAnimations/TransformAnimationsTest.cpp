/*
 * Plays the jump, bounce and scatter motions on bare objects and samples position and scale at
 * chosen moments. Thing creates an object, a TransformAnimations call starts tweens on its
 * transform, and Run advances the application frame by frame, so nothing moves until Run is
 * called. The tests also cover when the callback fires, and several check that no tween is left
 * active afterwards.
 */
#include "Orvik/OrvikUtils/Runtime/TransformAnimations/TransformAnimations.h"

#include "Engine/Core/Object.h"
#include "Engine/Tween/TweenManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Engine::Object;
using Orvik::OrvikUtils::Runtime::TransformAnimations::TransformAnimations;

// 1/16 s frames add up exactly, so the step boundaries (0.25 s, 0.5 s, ...) are hit exactly.
constexpr float Frame = 0.0625f;

class TransformAnimationsTest : public Testing::EngineFixture
{
protected:
    Object& Thing(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f))
    {
        Object& object = Object::Create("Thing");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        return object;
    }
};

TEST_F(TransformAnimationsTest, JellyBounceHopsSquashesAndEndsAtScaleOne)
{
    Object& thing = Thing({1.0f, 3.0f, -2.0f}, glm::vec3(2.0f));
    // A counter, unlike a flag, would also reveal a callback that fires twice.
    int completions = 0;
    TransformAnimations::ScaleWithJellyJumpBounce(thing.GetTransform(), [&] { ++completions; });
    Engine::Transform& transform = thing.GetTransform();
    Run(4, Frame); // 0.25 s: top of the hop, stretched tall
    // The hop rises one unit above the starting height of 3.
    EXPECT_EQ(transform.Position().y, 4.0f);
    // These scales are absolute: the object starts at scale 2, yet the stretch is not multiplied
    // by it, and the motion ends at 1 instead of returning to 2.
    EXPECT_EQ(transform.LocalScale(), glm::vec3(0.6f, 1.4f, 0.6f));
    Run(4, Frame); // 0.5 s: back down, squashed flat
    EXPECT_EQ(transform.Position().y, 3.0f);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(1.4f, 0.6f, 1.4f));
    // Brings the total to 19 frames, or 1.1875 s, one frame short of the end at 1.25 s.
    Run(11, Frame);
    EXPECT_EQ(completions, 0);
    Run(1, Frame); // 1.25 s
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(transform.Position(), glm::vec3(1.0f, 3.0f, -2.0f));
    EXPECT_EQ(App->Tweens().ActiveCount(), 0);
}

TEST_F(TransformAnimationsTest, MotionsRunWithoutACallback)
{
    Object& thing = Thing({0.0f, 1.0f, 0.0f});
    TransformAnimations::ScaleWithJellyJumpBounce(thing.GetTransform(), nullptr);
    // Both motions run on the same transform at once, one given nullptr and the other an empty
    // callback. The 40 frames make 2.5 s, enough for both to finish.
    TransformAnimations::JumpToTargetWithScale(thing.GetTransform(), {3.0f, 1.0f, 3.0f}, {});
    Run(40, Frame);
    EXPECT_EQ(App->Tweens().ActiveCount(), 0);
    EXPECT_EQ(thing.GetTransform().Position(), glm::vec3(3.0f, 1.0f, 3.0f));
}

TEST_F(TransformAnimationsTest, FaceFrontJumpOfNoTimeLandsOnTheNextUpdate)
{
    Object& cup = Thing({0.0f, 1.0f, 0.0f}, glm::vec3(0.5f));
    Object& hand = Thing({4.0f, 2.0f, -1.0f});
    // Turns the hand away from the cup's default facing, so that the facing check cannot pass
    // without a rotation.
    hand.GetTransform().SetRotation(Engine::Math::Euler({0.0f, 90.0f, 0.0f}));
    bool landed = false;
    TransformAnimations::JumpToTargetWithFaceFront(cup.GetTransform(), hand.GetTransform(), 0.0f,
                                                   [&] { landed = true; });
    // Facing is immediate; the move is not.
    EXPECT_LT(glm::length(cup.GetTransform().Forward() - hand.GetTransform().Forward()), 1e-5f);
    // Even with a duration of zero the callback must not run inside the call; callers can rely on
    // it coming during a later update.
    EXPECT_FALSE(landed);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(0.0f, 1.0f, 0.0f));
    Run(1, Frame);
    EXPECT_TRUE(landed);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(4.0f, 2.0f, -1.0f));
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(0.5f));
}

TEST_F(TransformAnimationsTest, FaceFrontJumpPeaksAtTheHigherHeightTimesOnePointFour)
{
    struct Case
    {
        float From;
        float To;
        float Peak;
    };
    // The peak is the larger of the two heights times 1.4: max(1, 2) gives 2.8. For negative
    // heights max(-1, -2) gives -1.4, which lies below the start, so the path has no rise at all.
    for (const Case& c : {Case{1.0f, 2.0f, 2.8f}, Case{0.0f, 0.0f, 0.0f}, Case{-1.0f, -2.0f, -1.4f}})
    {
        Object& cup = Thing({0.0f, c.From, 0.0f});
        Object& target = Thing({2.0f, c.To, 0.0f});
        int completions = 0;
        TransformAnimations::JumpToTargetWithFaceFront(cup.GetTransform(), target.GetTransform(), 1.0f,
                                                       [&] { ++completions; });
        // Eight frames are 0.5 s of the 1 s jump, when x is also half way from 0 to 2.
        Run(8, Frame); // half way: the top of the arc
        EXPECT_NEAR(cup.GetTransform().Position().y, c.Peak, 1e-5f) << c.From << " to " << c.To;
        EXPECT_NEAR(cup.GetTransform().Position().x, 1.0f, 1e-5f);
        Run(8, Frame);
        EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(2.0f, c.To, 0.0f));
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TransformAnimationsTest, ScaleJumpDoublesOnTheWayUpKeepsItFallingAndRestoresOnLanding)
{
    // Unequal axes show that each one is doubled from its own starting value and later restored to
    // it.
    Object& cup = Thing({0.0f, 1.0f, 0.0f}, glm::vec3(0.5f, 1.0f, 2.0f));
    bool landed = false;
    TransformAnimations::JumpToTargetWithScale(cup.GetTransform(), {2.0f, 3.0f, 4.0f},
                                               [&] { landed = true; });
    Run(4, Frame); // 0.25 s: the peak
    // The target height 3 is the higher one, and 3 * 1.4 = 4.2.
    EXPECT_NEAR(cup.GetTransform().Position().y, 4.2f, 1e-5f);
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(1.0f, 2.0f, 4.0f));
    Run(2, Frame); // falling, still doubled
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(1.0f, 2.0f, 4.0f));
    // Reaches 0.5 s, the landing, where the callback has run and the original scale is back.
    Run(2, Frame);
    EXPECT_TRUE(landed);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(0.5f, 1.0f, 2.0f));
}

TEST_F(TransformAnimationsTest, ScatterBouncesTwiceAndCallsBackBeforeTheSlideEnds)
{
    Object& bean = Thing({0.0f, 0.0f, 0.0f});
    bool done = false;
    TransformAnimations::ScatterAroundAndDestroy(bean.GetTransform(), {2.0f, 0.5f, -2.0f},
                                                 [&] { done = true; });
    Run(4, Frame); // 0.25 s: first bounce top
    EXPECT_NEAR(bean.GetTransform().Position().y, 2.0f, 1e-5f);
    float highestSecondBounce = 0.0f;
    // Starts above any height the motion reaches, so the first sample in the window replaces it.
    float lowestBetween = 10.0f;
    // Small steps locate the callback to within about 10 ms; the loop ends on the frame in which
    // it fires.
    for (float time = 0.25f; !done; time += 0.01f)
    {
        Run(1, 0.01f);
        const float height = bean.GetTransform().Position().y;
        // The two windows separate the landing between the bounces from the second bounce.
        // Starting at 0.3 s skips the first top, and heights after 0.5 s count towards the second.
        if (time > 0.3f && time < 0.5f)
        {
            lowestBetween = std::min(lowestBetween, height);
        }
        if (time > 0.5f)
        {
            highestSecondBounce = std::max(highestSecondBounce, height);
        }
        // Ends the test if the callback never comes; otherwise the loop would run forever.
        ASSERT_LT(time, 1.0f) << "never completed";
    }
    EXPECT_NEAR(lowestBetween, 0.5f, 0.02f);
    EXPECT_NEAR(highestSecondBounce, 1.5f, 0.02f);
    EXPECT_NEAR(bean.GetTransform().Position().y, 0.5f, 1e-5f);
    // At 0.7 s the slide sideways is 70% along and still going.
    EXPECT_NEAR(bean.GetTransform().Position().x, 1.4f, 0.03f);
    // Another 0.4 s covers the remaining 30% of the slide, which continues after the callback.
    Run(40, 0.01f);
    EXPECT_EQ(bean.GetTransform().Position(), glm::vec3(2.0f, 0.5f, -2.0f));
}

TEST_F(TransformAnimationsTest, DestroyedObjectEndsItsMotionWithoutTheCallback)
{
    Object& thing = Thing({0.0f, 0.0f, 0.0f});
    bool called = false;
    TransformAnimations::JumpToTargetWithScale(thing.GetTransform(), {1.0f, 1.0f, 1.0f},
                                               [&] { called = true; });
    // Two frames are 0.125 s, well inside the 0.5 s jump, so the object is destroyed in mid-air.
    Run(2, Frame);
    Engine::Destroy(thing);
    // Runs for 1.25 s, far past the normal landing time, so a late callback would be caught.
    Run(20, Frame);
    EXPECT_FALSE(called);
    EXPECT_EQ(App->Tweens().ActiveCount(), 0);
}

} // namespace
