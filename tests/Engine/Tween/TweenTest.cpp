/*
 * Checks what a single tween does over time: where it starts, what it writes part way, where it
 * lands, and how delays, loops, relative targets and the rotation, jump and shake tweens behave.
 * Most tests create a tween, Run a number of frames that stops at a point easy to work out by
 * hand, compare the value, then run to the end. Value tweens work through a getter and a setter,
 * and the start is read when the tween begins and not when it is made. The frame counts work out
 * at 0.125 s for one Frame, and several tests set a linear ease so that half the time means half
 * the way.
 */
#include "Engine/Tween/Tween.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/Sequence.h"
#include "Support/TweenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

namespace Tw = Engine::Tween;
using Engine::Object;
using Tw::Ease;
using Tw::LoopType;

// What one tween does to its value or transform: starts, eases, loops, delays, completes.
// The manager's side (handles, kill, linked targets, the pool) is in TweenManagerTest.cpp,
// timelines in SequenceTest.cpp.
class TweenTest : public Testing::TweenFixture
{
};

TEST_F(TweenTest, FloatTweenStartsFromTheValueAtItsFirstUpdateAndLandsExactly)
{
    float value = 0.0f;
    Tw::Tween tween = FloatTo(value, 10.0f, 1.0f);
    value = 2.0f; // changed after creation, before the first update: the tween starts from here
    Run(4, Frame);
    // 4 of 8 frames is half way from 2 to 10, which is 6. A start read at creation would give 5
    // instead.
    EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.5f);
    EXPECT_TRUE(tween.IsActive());
    Run(4, Frame);
    // Compared exactly, because the last update must land on the end value itself and not on a
    // rounded result close to it.
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, VectorColourAndLocalTweensMoveEveryComponent)
{
    glm::vec2 anchored(0.0f);
    glm::vec3 offset(1.0f, 1.0f, 1.0f);
    glm::vec4 colour(1.0f, 0.0f, 0.0f, 1.0f);
    Tw::To([&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, glm::vec2(10.0f, -25.0f), 1.0f)
        .SetEase(Ease::Linear)
        .SetSnapping();
    Tw::To([&] { return offset; }, [&](glm::vec3 v) { offset = v; }, glm::vec3(2.0f, 0.0f, -2.0f), 1.0f)
        .SetEase(Ease::Linear)
        .SetRelative();
    Tw::To([&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    Object& parent = Object::Create("Counter");
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Object& cup = Object::Create("Cup", &parent.GetTransform());
    Tw::LocalMove(cup.GetTransform(), {0.0f, 4.0f, 2.0f}, 1.0f).SetEase(Ease::Linear);
    Run(4, Frame);
    // Half of -25 is -12.5, and snapping takes it to -13, away from zero.
    EXPECT_EQ(anchored, glm::vec2(5.0f, -13.0f)) << "snapped to whole units";
    // The relative target is added to the start: (1, 1, 1) + (2, 0, -2) gives an end of (3, 1,
    // -1), and half way is (2, 1, 0).
    EXPECT_EQ(offset, glm::vec3(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(colour, glm::vec4(1.0f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(cup.GetTransform().LocalPosition(), glm::vec3(0.0f, 2.0f, 1.0f));
    // The local target leaves the parent's offset alone, so the world position is the local one
    // plus 10 on x.
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(10.0f, 2.0f, 1.0f));
    Run(4, Frame);
    EXPECT_EQ(anchored, glm::vec2(10.0f, -25.0f));
    EXPECT_EQ(offset, glm::vec3(3.0f, 1.0f, -1.0f));
    EXPECT_EQ(colour, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
}

TEST_F(TweenTest, LoopTypesEndWhereTheirLastLoopEnds)
{
    struct Case
    {
        const char* Name;
        LoopType Type;
        int Loops;
        float Midway; // after 1.5 loops
        float End;
    };
    // One and a half loops of a 0 to 10 tween give 5, except for incremental loops, which add 10
    // each time and so stand at 15. An even number of yoyo loops ends at the start and an odd
    // number at the target.
    for (const Case& c : {Case{"restart", LoopType::Restart, 2, 5.0f, 10.0f},
                          Case{"yoyo out and back", LoopType::Yoyo, 2, 5.0f, 0.0f},
                          Case{"yoyo three", LoopType::Yoyo, 3, 5.0f, 10.0f},
                          Case{"incremental", LoopType::Incremental, 3, 15.0f, 30.0f}})
    {
        float value = 0.0f;
        int completions = 0;
        Tw::Tween tween =
            FloatTo(value, 10.0f, 1.0f).SetLoops(c.Loops, c.Type).OnComplete([&] { ++completions; });
        Run(12, Frame);
        EXPECT_FLOAT_EQ(value, c.Midway) << c.Name;
        // More frames than the remaining loops need, so a second completion or a late write would
        // show.
        Run(8 * c.Loops, Frame);
        EXPECT_EQ(value, c.End) << c.Name;
        EXPECT_EQ(completions, 1) << c.Name;
        EXPECT_FALSE(tween.IsActive()) << c.Name;
    }
}

TEST_F(TweenTest, YoyoTwiceReturnsATransformToItsStart)
{
    Object& cup = Object::Create("Cup");
    cup.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    Tw::Move(cup.GetTransform(), {4.0f, -1.0f, 0.5f}, 0.3f)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::InOutSine);
    // Three steps of 0.1f need not add up to exactly 0.3f, hence the tolerance on x below. The
    // next call runs 4 steps where 3 would do, so that rounding cannot leave the tween short of
    // its end, which is then compared exactly.
    Run(3, 0.1f);
    EXPECT_NEAR(cup.GetTransform().Position().x, 4.0f, 1e-5f);
    Run(4, 0.1f);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled)
{
    float value = 0.0f;
    Tw::Tween tween = FloatTo(value, 1.0f, 0.25f).SetLoops(-1, LoopType::Yoyo);
    Run(101, Frame); // 50.5 loops: half way back down an odd loop
    EXPECT_TRUE(tween.IsActive());
    // 101 frames are 12.625 s, or 50.5 loops of 0.25 s. The middle of a yoyo loop is 0.5 in either
    // direction.
    EXPECT_EQ(tween.CompletedLoops(), 50);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Endless loops have no total length, so callers must be ready for infinity here.
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
    tween.Kill();
    Run(1, Frame);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CompleteWritesTheEndValueRunsUpdateThenCompleteAndOnlyOnce)
{
    // The shape of a counter: an int tween whose update step shows the value.
    int amount = 0;
    std::vector<std::string> calls;
    Tw::Tween count = Tw::To([&] { return amount; }, [&](int v) { amount = v; }, 250, 0.3f)
                          .OnUpdate([&] { calls.push_back("update " + std::to_string(amount)); })
                          .OnComplete([&] { calls.push_back("complete"); });
    // Completing from inside OnComplete must not complete again.
    count.OnComplete(
        [&]
        {
            calls.push_back("complete");
            count.Complete();
        });
    Run(1, 0.1f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GT(amount, 0);
    EXPECT_LT(amount, 250);
    count.Complete();
    EXPECT_EQ(amount, 250);
    // The first entry is compared with itself because its number depends on the ease; what matters
    // is that one last update with the end value comes before the completion.
    EXPECT_EQ(calls, (std::vector<std::string>{calls[0], "update 250", "complete"}));
    EXPECT_FALSE(count.IsActive());
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartFirst)
{
    float value = 3.0f;
    std::vector<std::string> calls;
    Tw::Tween tween = FloatTo(value, 2.0f, 1.0f)
                          .SetRelative()
                          .SetDelay(5.0f)
                          .OnStart([&] { calls.push_back("start"); })
                          .OnComplete([&] { calls.push_back("complete"); });
    // Completing skips the 5 s delay but not the start: the start value 3 is read first and
    // OnStart runs, so the relative target becomes 3 + 2 = 5.
    tween.Complete();
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, EndlessTweenCompletesAtTheEndOfItsCurrentLoop)
{
    Object& icon = Object::Create("Icon");
    int completions = 0;
    Tw::Tween pulse = Tw::Scale(icon.GetTransform(), 1.05f, 0.02f)
                          .SetLoops(-1, LoopType::Yoyo)
                          .OnComplete([&] { ++completions; });
    Run(1, 0.07f); // 3.5 loops: in a backward loop
    // 0.07 / 0.02 is 3.5, so the fourth loop is running. In a yoyo the fourth loop goes back, and
    // its end is the original scale 1, not 1.05.
    pulse.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(icon.GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, ZeroDurationTweenEndsOnTheNextUpdateNotAtCreation)
{
    Object& cup = Object::Create("Cup");
    bool completed = false;
    Tw::Scale(cup.GetTransform(), 0.0f, 0.0f).OnComplete([&] { completed = true; });
    // Nothing is written at creation even with no time to wait, which leaves the caller the chance
    // to attach callbacks and settings first.
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(completed);
    Run(1, Frame);
    EXPECT_EQ(cup.GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValue)
{
    float value = 0.0f;
    std::vector<float> startedAt;
    FloatTo(value, 1.0f, 0.5f).SetDelay(0.25f).OnStart([&] { startedAt.push_back(value); });
    Run(1, Frame);
    EXPECT_EQ(value, 0.0f);
    // Changed while the delay still runs, so the tween must start from 0.5 and not from the 0 it
    // would have read at creation.
    value = 0.5f;
    Run(1, Frame); // the delay ends exactly here; nothing of this frame is left over
    ASSERT_EQ(startedAt, std::vector<float>{0.5f});
    EXPECT_EQ(value, 0.5f);
    Run(2, Frame);
    // 0.25 s of the 0.5 s are played, so the value is half way from 0.5 to 1.
    EXPECT_FLOAT_EQ(value, 0.75f);
    Run(2, Frame);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero)
{
    float scaled = 0.0f;
    float unscaled = 0.0f;
    FloatTo(scaled, 1.0f, 0.5f);
    FloatTo(unscaled, 1.0f, 0.5f).SetUpdate(true);
    Engine::Time::SetTimeScale(0.0f);
    Run(4, Frame);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    Engine::Time::SetTimeScale(2.0f);
    // At time scale 2 these two frames count as 2 * 0.125 * 2 = 0.5 s, the full length of the
    // scaled tween.
    Run(2, Frame);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, RelativeTweensChainFromWhereTheLastOneEnded)
{
    Object& box = Object::Create("Box");
    box.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    // The second step reads its start when its turn comes, at y = 2, and so ends at 1. Had it been
    // read while building, at y = 1, the hop would end at 0.
    Tw::Sequence hop = Tw::NewSequence()
                           .Append(Tw::MoveY(box.GetTransform(), 1.0f, 0.25f).SetRelative())
                           .Append(Tw::MoveY(box.GetTransform(), -1.0f, 0.25f).SetRelative());
    Run(2, Frame);
    EXPECT_FLOAT_EQ(box.GetTransform().Position().y, 2.0f);
    Run(2, Frame);
    EXPECT_EQ(box.GetTransform().Position().y, 1.0f);
    EXPECT_FALSE(hop.IsActive());
}

TEST_F(TweenTest, AxisTweensLeaveTheOtherAxesToOthers)
{
    Object& box = Object::Create("Box");
    Engine::Transform& transform = box.GetTransform();
    // Three tweens run on one transform at once, two of them on its position. Each may write only
    // its own axis; writing back a whole remembered vector would undo the other's move.
    Tw::ScaleY(transform, 3.0f, 0.5f).SetEase(Ease::Linear);
    Tw::MoveX(transform, 4.0f, 0.5f).SetEase(Ease::Linear);
    Tw::MoveZ(transform, -2.0f, 0.5f).SetEase(Ease::Linear);
    Run(4, Frame);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(1.0f, 3.0f, 1.0f));
    EXPECT_EQ(transform.Position(), glm::vec3(4.0f, 0.0f, -2.0f));
}

TEST_F(TweenTest, BadArgumentsAreRejected)
{
    float value = 0.0f;
    // The getter is required, since the start value is read through it.
    EXPECT_THROW(Tw::To(
                     nullptr, [&](float v) { value = v; }, 1.0f, 1.0f),
                 Engine::ArgumentException);
    // Only negative lengths are out of range; a length of 0 is accepted and ends on the next
    // update.
    EXPECT_THROW(FloatTo(value, 1.0f, -1.0f), Engine::ArgumentOutOfRangeException);
}

// --- Rotations, jumps, shakes, look-at ---------------------------------------------------------

float AngleBetween(const glm::quat& a, const glm::quat& b)
{
    // The result is in degrees, like the tolerances in the tests below. Comparing angles avoids
    // comparing quaternion components, where q and -q are the same rotation.
    return Engine::Math::Angle(a, b);
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndBeyond360SpinsTheWholeWay)
{
    Object& shortWay = Object::Create("Short");
    Object& longWay = Object::Create("Long");
    Tw::Rotate(shortWay.GetTransform(), {0.0f, 270.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    Tw::Rotate(longWay.GetTransform(), {0.0f, 270.0f, 0.0f}, 1.0f, Tw::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    Run(4, Frame);
    // A turn to 270 degrees is 90 degrees backward by the short way, so half way is -45. The long
    // way really passes through 270 / 2 = 135.
    EXPECT_LT(AngleBetween(shortWay.GetTransform().Rotation(), Engine::Math::Euler({0.0f, -45.0f, 0.0f})),
              0.01f);
    EXPECT_LT(AngleBetween(longWay.GetTransform().Rotation(), Engine::Math::Euler({0.0f, 135.0f, 0.0f})),
              0.01f);
    Run(4, Frame);
    EXPECT_LT(AngleBetween(shortWay.GetTransform().Rotation(), Engine::Math::Euler({0.0f, 270.0f, 0.0f})),
              0.01f);
}

TEST_F(TweenTest, RelativeRotationsTurnAboutWorldOrOwnAxes)
{
    // Both start tipped 90 degrees about X; then each turns 90 degrees "about Z".
    const glm::quat tipped = Engine::Math::Euler({90.0f, 0.0f, 0.0f});
    Object& world = Object::Create("World");
    Object& local = Object::Create("Local");
    world.GetTransform().SetRotation(tipped);
    local.GetTransform().SetRotation(tipped);
    Tw::Rotate(world.GetTransform(), {0.0f, 0.0f, 90.0f}, 0.5f).SetRelative();
    Tw::LocalRotate(local.GetTransform(), {0.0f, 0.0f, 90.0f}, 0.5f).SetRelative();
    Run(4, Frame);
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), Engine::Math::Forward);
    // A turn multiplied on the left acts about the world axes, and one on the right about the
    // object's own, tipped axes.
    EXPECT_LT(AngleBetween(world.GetTransform().Rotation(), turn * tipped), 0.01f);
    EXPECT_LT(AngleBetween(local.GetTransform().Rotation(), tipped * turn), 0.01f);
    // Guards the two checks above: if both orders gave the same rotation, they could not tell the
    // modes apart.
    EXPECT_GT(AngleBetween(turn * tipped, tipped * turn), 1.0f);
}

TEST_F(TweenTest, EndlessIncrementalSpinKeepsTurning)
{
    // A roller: +360 degrees about its own X axis every 2 s, for ever.
    Object& roller = Object::Create("Roller");
    Tw::LocalRotate(roller.GetTransform(), {360.0f, 0.0f, 0.0f}, 2.0f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Run(4, Frame); // a quarter of the first turn
    EXPECT_LT(AngleBetween(roller.GetTransform().LocalRotation(), Engine::Math::Euler({90.0f, 0.0f, 0.0f})),
              0.01f);
    // 8000 frames are 1000 s, or 500 turns of 2 s, and 4 more frames add 90 degrees to the 90
    // already made. The tolerance is wider than before to leave room for rounding over so long a
    // run.
    Run(8000 + 4, Frame); // 500 turns later, half way round
    EXPECT_LT(AngleBetween(roller.GetTransform().LocalRotation(), Engine::Math::Euler({180.0f, 0.0f, 0.0f})),
              0.05f);
}

TEST_F(TweenTest, JumpArcsToItsEndPoint)
{
    Object& cup = Object::Create("Cup");
    cup.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    bool landed = false;
    Tw::Jump(cup.GetTransform(), {4.0f, 1.0f, 2.0f}, 1.5f, 1, 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { landed = true; });
    Run(4, Frame);
    EXPECT_NEAR(cup.GetTransform().Position().x, 2.0f, 1e-5f);
    // The single jump peaks half way: the straight line between the ends is at y = 1 there, and
    // the height of 1.5 lifts it to 2.5.
    EXPECT_NEAR(cup.GetTransform().Position().y, 2.5f, 1e-5f);
    Run(4, Frame);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 2.0f));
    EXPECT_TRUE(landed);
}

TEST_F(TweenTest, ShakeRotationStaysWithinItsStrengthAndEndsWhereItStarted)
{
    // A fixed seed makes the random shake the same in each run, so the bounds below cannot pass
    // one time and fail the next.
    Engine::Random::InitState(7);
    Object& image = Object::Create("Image");
    const glm::quat start = Engine::Math::Euler({0.0f, 30.0f, 0.0f});
    image.GetTransform().SetLocalRotation(start);
    Tw::ShakeRotation(image.GetTransform(), 3.0f, glm::vec3(15.0f), 5, 90.0f, true).SetEase(Ease::Linear);
    float largest = 0.0f;
    // The shake lasts 3 s, or 24 frames. The first 23 are measured, and the last one, run
    // separately, must bring back the start rotation.
    for (int i = 0; i < 23; ++i)
    {
        Run(1, Frame);
        largest = std::max(largest, AngleBetween(image.GetTransform().LocalRotation(), start));
    }
    EXPECT_GT(largest, 3.0f);
    // Up to 15 degrees on each of three axes combine to at most about 15 * sqrt(3) = 26 degrees;
    // the 0.1 is room for rounding.
    EXPECT_LT(largest, 15.0f * std::sqrt(3.0f) + 0.1f);
    Run(1, Frame);
    EXPECT_LT(AngleBetween(image.GetTransform().LocalRotation(), start), 1e-3f);
}

TEST_F(TweenTest, LookAtTurnsToFaceThePointItWasGiven)
{
    Object& customer = Object::Create("Customer");
    customer.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    // The constraint to Y drops the height of the point, so the target (2, 5, 0) is faced along +X
    // without tilting up. Two frames, 0.25 s, cover the 0.2 s turn.
    Tw::LookAt(customer.GetTransform(), {2.0f, 5.0f, 0.0f}, 0.2f, Tw::AxisConstraint::Y);
    Run(2, Frame);
    const glm::vec3 forward = customer.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

} // namespace
