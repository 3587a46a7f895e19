/*
 * Checks who may reach a tween and when it ends: stale and foreign ids, kills with and without
 * completion, destroyed targets, failing callbacks and reuse of slots. Tweens are made through the
 * fixture or the Tw functions, which go to the running application's manager, and are advanced
 * with Run; one test also drives a second manager by hand. An id joins a slot index, a generation
 * and a manager serial, and the three must match together before a call has an effect. The frame
 * counts work out at 0.125 s for one Frame.
 */
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Log/Log.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/Tween.h"
#include "Support/TweenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Tw = Engine::Tween;
using Engine::Object;
using Tw::Ease;
using Tw::LoopType;

// The manager's contract: ids are checked (generation and manager), killing, the life of
// a tween and of its slot, tweens linked to objects.
class TweenManagerTest : public Testing::TweenFixture
{
};

TEST_F(TweenManagerTest, DeadHandlesAreSafeAndNeverReachANewerTween)
{
    float first = 0.0f;
    float second = 0.0f;
    Tw::Tween old = FloatTo(first, 1.0f, 0.125f);
    // One frame already covers the 0.125 s, so the tween has ended and its slot is free before the
    // next one is made.
    Run(2, Frame);
    ASSERT_FALSE(old.IsActive());
    // The freed slot is reused by the next tween; the old handle must not reach it.
    Tw::Tween fresh = FloatTo(second, 1.0f, 1.0f);
    EXPECT_EQ(fresh.Id().Index, old.Id().Index);
    old.Kill();
    old.Kill(true);
    // If these settings reached fresh through the shared slot, the callback would fail the test
    // when fresh completes 8 frames later.
    old.SetLoops(5).SetEase(Ease::InBack).OnComplete([] { FAIL(); });
    EXPECT_TRUE(fresh.IsActive());
    Run(8, Frame);
    EXPECT_EQ(second, 1.0f);
    // A default handle refers to no tween, so calls on it do nothing and its duration reads as 0.
    Tw::Tween none;
    none.Kill();
    none.Complete();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
}

TEST_F(TweenManagerTest, HandlesFromAnEndedApplicationDoNotReachTheNextOne)
{
    float value = 0.0f;
    Tw::Tween old = FloatTo(value, 1.0f, 1.0f);
    App.reset();
    old.Kill(); // no application at all
    SetUp();
    float next = 0.0f;
    Tw::Tween fresh = FloatTo(next, 1.0f, 1.0f);
    // The first tween of each application gets the same slot and generation, so only the manager
    // serial keeps the old handle off the new tween. The two asserts make sure that this collision
    // really happens; without it the test would prove nothing.
    ASSERT_EQ(fresh.Id().Index, old.Id().Index);
    ASSERT_EQ(fresh.Id().Generation, old.Id().Generation);
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenManagerTest, KillingNeverCompletesAndKillWithCompleteCompletesOnce)
{
    float killed = 0.0f;
    float completed = 0.0f;
    int killedCompletions = 0;
    int completeCalls = 0;
    Tw::Tween a = FloatTo(killed, 10.0f, 1.0f).OnComplete([&] { ++killedCompletions; });
    Tw::Tween b = FloatTo(completed, 10.0f, 1.0f).OnComplete([&] { ++completeCalls; });
    // 0.25 s of a 1 s tween to 10 gives 2.5, the value at which the killed tween must stay.
    Run(2, Frame);
    a.Kill();
    b.Kill(true);
    EXPECT_EQ(completed, 10.0f);
    EXPECT_EQ(completeCalls, 1);
    // b has already ended, so neither call may complete it again. The 10 frames after them go past
    // the planned end of both tweens and would show a late completion.
    b.Kill(true);
    b.Complete();
    Run(10, Frame);
    EXPECT_FLOAT_EQ(killed, 2.5f);
    EXPECT_EQ(killedCompletions, 0);
    EXPECT_EQ(completeCalls, 1);
}

TEST_F(TweenManagerTest, KillTweensOfEndsOnlyThatTargetsTweens)
{
    Object& icon = Object::Create("Icon");
    Object& other = Object::Create("Other");
    int completions = 0;
    Tw::Scale(icon.GetTransform(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Tw::MoveX(icon.GetTransform(), 2.0f, 1.0f);
    Tw::Tween untouched = Tw::MoveX(other.GetTransform(), 2.0f, 1.0f);
    Tw::NewSequence().Append(Tw::MoveY(icon.GetTransform(), 1.0f, 1.0f));
    // The three are the scale, the move and the sequence, which is found through the target of its
    // inner tween and counts as one. Only the scale has a callback, hence one completion.
    EXPECT_EQ(Tw::KillTweensOf(icon.GetTransform(), true), 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(icon.GetTransform().LocalScale(), glm::vec3(2.0f));
    EXPECT_TRUE(untouched.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 1);
}

TEST_F(TweenManagerTest, TweenOnADestroyedObjectStopsWithoutTouchingIt)
{
    Object& cup = Object::Create("Cup");
    bool completed = false;
    Tw::Tween move =
        Tw::Move(cup.GetTransform(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
    // With a 0.5 s delay this tween is still waiting when the cup goes after the third frame
    // (0.375 s), so the test covers a waiting tween as well as a running one.
    Tw::Tween spin = Tw::LocalRotate(cup.GetTransform(), {0.0f, 90.0f, 0.0f}, 1.0f).SetDelay(0.5f);
    Run(2, Frame);
    Engine::Destroy(cup);
    Run(1, Frame); // the object goes at the end of this frame; the tweens still run in it
    EXPECT_TRUE(move.IsActive());
    Run(10, Frame); // under ASan, any write to the freed transform fails here
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(spin.IsActive());
    EXPECT_FALSE(completed);
    move.Complete(); // dead handles are harmless
    EXPECT_FALSE(completed);
}

TEST_F(TweenManagerTest, LinkedFreeValueTweenDiesWithItsLink)
{
    Object& owner = Object::Create("Owner");
    // Both lambdas hold the shared pointer, so the float lives as long as either of them does and
    // the link decides only when the tween ends.
    auto value = std::make_shared<float>(0.0f);
    Tw::Tween tween =
        Tw::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0f).SetLink(owner);
    // A tween that already has a transform as its target cannot be linked to another object.
    EXPECT_THROW(Tw::Move(Object::Create("Other").GetTransform(), glm::vec3(1.0f), 1.0f).SetLink(owner),
                 Engine::InvalidOperationException);
    Run(1, Frame);
    Engine::Destroy(owner);
    Run(1, Frame); // the owner is still there during this frame's tweens
    // Taken after the last frame in which the owner existed. The value must not move from here,
    // although most of the 1 s is still to run.
    const float last = *value;
    EXPECT_GT(last, 0.0f);
    Run(4, Frame);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(*value, last);
}

TEST_F(TweenManagerTest, CallbackErrorsAreLoggedAndEndOnlyTheirTween)
{
    Engine::LogCapture log;
    float a = 0.0f;
    float b = 0.0f;
    // The exception must not leave the update: it is logged, this tween ends, and the other one
    // still gets its 4 frames (0.5 s) and finishes.
    Tw::Tween failing =
        FloatTo(a, 1.0f, 1.0f).OnUpdate([] { throw Engine::InvalidOperationException("boom"); });
    Tw::Tween healthy = FloatTo(b, 1.0f, 0.5f);
    Run(4, Frame);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(healthy.IsActive());
}

TEST_F(TweenManagerTest, TweensMadeInCallbacksStartOnTheNextUpdate)
{
    float first = 0.0f;
    float second = 0.0f;
    // The inner tween is made during the second frame's update and gets no time from that frame.
    // It has its first 0.125 s in the third frame, which is half of its 0.25 s.
    FloatTo(first, 1.0f, 0.25f).OnComplete([&] { FloatTo(second, 1.0f, 0.25f); });
    Run(2, Frame);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 0.0f);
    Run(1, Frame);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenManagerTest, ThePoolGrowsPastOneBlockAndReusesItsSlots)
{
    std::vector<float> values(3000, 0.0f);
    for (float& value : values)
    {
        FloatTo(value, 1.0f, 0.25f);
    }
    // The first batch has ended before the second is made, so 3000 slots serve both. Without reuse
    // the two batches would need 6000, and the last check compares the capacity with this one.
    const std::size_t grown = Tweens().Capacity();
    EXPECT_GE(grown, values.size());
    Run(2, Frame);
    for (const float value : values)
    {
        ASSERT_EQ(value, 1.0f);
    }
    for (float& value : values)
    {
        FloatTo(value, 0.0f, 0.25f);
    }
    Run(2, Frame);
    EXPECT_EQ(values.front(), 0.0f);
    EXPECT_EQ(Tweens().Capacity(), grown);
}

TEST_F(TweenManagerTest, IdsOfAnotherManagerAreInertEvenWhereSlotAndGenerationMatch)
{
    Tw::TweenManager other; // not the application's: its ids differ from ours only by the serial
    float mine = 0.0f;
    float theirs = 0.0f;
    int completions = 0;
    // Each manager's first tween takes the same slot and generation, so the ids differ only in
    // Manager, which the asserts below confirm.
    const Tw::TweenId ours =
        Tweens().CreateValue([&] { return mine; }, [&](float v) { mine = v; }, 1.0f, 0.5f);
    Tweens().SetEase(ours, Ease::Linear);
    Tweens().OnComplete(ours, [&] { ++completions; });
    const Tw::TweenId foreign =
        other.CreateValue([&] { return theirs; }, [&](float v) { theirs = v; }, 1.0f, 1.0f);
    ASSERT_EQ(foreign.Index, ours.Index);
    ASSERT_EQ(foreign.Generation, ours.Generation);
    ASSERT_NE(foreign.Manager, ours.Manager);

    EXPECT_FALSE(Tweens().IsAlive(foreign));
    // Each of these calls would leave a mark on ours: five loops or a 3 s delay would keep it from
    // ending within the 4 frames below, and the callback would add 100 to the count.
    Tweens().SetLoops(foreign, 5, LoopType::Yoyo);
    Tweens().SetDelay(foreign, 3.0f);
    Tweens().OnComplete(foreign, [&] { completions += 100; });
    Tweens().Kill(foreign, true);
    Tw::Tween(foreign).Kill(); // a handle goes to the running application's manager: still not ours to end
    EXPECT_EQ(Tweens().Duration(foreign, true), 0.0f);
    EXPECT_TRUE(Tweens().IsAlive(ours));
    EXPECT_TRUE(other.IsAlive(foreign));
    EXPECT_FALSE(other.IsAlive(ours));

    Run(4, Frame);
    EXPECT_EQ(mine, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(theirs, 0.0f) << "the other manager advances only when it is updated";
    other.SetEase(foreign, Ease::Linear);
    other.Update(0.25f, 0.75f); // a scaled tween takes the scaled delta
    EXPECT_FLOAT_EQ(theirs, 0.25f);
    // Switching the clock in mid-run keeps the time already played: 0.25 s scaled plus 0.5 s
    // unscaled gives 0.75.
    other.SetUpdate(foreign, true);
    other.Update(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(theirs, 0.75f);
}

TEST_F(TweenManagerTest, KillAllEndsEachTopLevelTweenOnceWithOrWithoutCompleting)
{
    for (const bool complete : {false, true})
    {
        float a = 0.0f;
        float b = 0.0f;
        float nested = 0.0f;
        float later = 0.0f;
        int completions = 0;
        // The three top-level tweens stand for three states at the time of the call: one running,
        // one still in its delay and one sequence. After one frame the running values are at 0.125
        // and the delayed one is at 0.
        FloatTo(a, 1.0f, 1.0f).OnComplete([&] { ++completions; });
        FloatTo(b, 1.0f, 1.0f)
            .SetDelay(2.0f)
            .OnComplete(
                [&]
                {
                    // This runs inside KillAll(true). The new tween is neither counted nor killed
                    // by that call, so one tween is left for the second KillAll, which ends it
                    // without completing, and later stays 0.
                    ++completions;
                    FloatTo(later, 1.0f, 0.25f); // made by the call's own completion: not part of it
                });
        Tw::NewSequence().Append(FloatTo(nested, 1.0f, 1.0f)).OnComplete([&] { ++completions; });
        Run(1, Frame);
        EXPECT_EQ(Tweens().KillAll(complete), 3) << "the sequence's own tween is not counted apart";
        EXPECT_EQ(completions, complete ? 3 : 0);
        EXPECT_EQ(a, complete ? 1.0f : 0.125f);
        EXPECT_EQ(b, complete ? 1.0f : 0.0f);
        EXPECT_EQ(nested, complete ? 1.0f : 0.125f);
        EXPECT_EQ(Tweens().ActiveCount(), complete ? 1 : 0);
        EXPECT_EQ(Tweens().KillAll(), complete ? 1 : 0);
        Run(2, Frame);
        EXPECT_EQ(later, 0.0f);
        EXPECT_EQ(completions, complete ? 3 : 0) << "killed tweens never complete later";
    }
}

TEST_F(TweenManagerTest, PlayingStateAndDurationFollowTheDelayAndTheLoops)
{
    float value = 0.0f;
    Tw::Tween tween = FloatTo(value, 1.0f, 0.5f).SetDelay(0.25f).SetLoops(3);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // Duration(false) is the length of one loop. The default form multiplies it by the loops, 3 *
    // 0.5 = 1.5, and leaves out the 0.25 s delay.
    EXPECT_EQ(tween.Duration(false), 0.5f);
    EXPECT_EQ(tween.Duration(), 1.5f);
    Run(1, Frame);
    EXPECT_FALSE(tween.IsPlaying()) << "still waiting";
    Run(1, Frame);
    EXPECT_TRUE(tween.IsPlaying());
    Run(6, Frame);
    // 8 frames are 1 s; less the delay that is 0.75 s, or 1.5 loops, of which one is complete.
    EXPECT_EQ(tween.CompletedLoops(), 1);
    Run(8, Frame);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(tween.CompletedLoops(), 0) << "an ended tween reads as nothing";
}

TEST_F(TweenManagerTest, KillTweensOfFindsFreeValueTweensAndSequencesLinkedWithSetLink)
{
    Object& panel = Object::Create("Panel");
    Object& other = Object::Create("Other");
    float alpha = 0.0f;
    float kept = 0.0f;
    Tw::Tween fade = FloatTo(alpha, 1.0f, 1.0f).SetLink(panel);
    Tw::Sequence timeline = Tw::NewSequence().AppendInterval(1.0f).SetLink(panel);
    Tw::Tween elsewhere = FloatTo(kept, 1.0f, 1.0f).SetLink(other);
    // Neither of the two has the panel as something it moves, so the link alone makes them
    // findable. The second call finds nothing left.
    EXPECT_EQ(Tweens().KillTweensOf(panel), 2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(timeline.IsActive());
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_EQ(Tweens().KillTweensOf(panel), 0);
}

} // namespace
