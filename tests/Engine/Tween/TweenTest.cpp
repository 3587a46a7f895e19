#include "Engine/Tween/Tween.h"
#include "Engine/Tween/Sequence.h"

#include "Engine/Core/Application.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/TweenManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace Tw = Engine::Tween;
using Engine::Object;
using Tw::Ease;
using Tw::LoopType;

// Frames of 1/8 s add up exactly in binary, so "after N frames" means exactly N/8 s.
constexpr float Frame = 0.125f;

class TweenTest : public Testing::EngineFixture
{
protected:
    Tw::TweenManager& Tweens() { return App->Tweens(); }

    // A float tween of `value` to `end` over `duration`, Linear unless said otherwise.
    Tw::Tween FloatTo(float& value, float end, float duration)
    {
        return Tw::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, FloatTweenStartsFromTheValueAtItsFirstUpdateAndLandsExactly)
{
    float value = 0.0f;
    Tw::Tween tween = FloatTo(value, 10.0f, 1.0f);
    value = 2.0f; // changed after creation, before the first update: the tween starts from here
    Run(4, Frame);
    EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.5f);
    EXPECT_TRUE(tween.IsActive());
    Run(4, Frame);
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
    EXPECT_EQ(anchored, glm::vec2(5.0f, -13.0f)) << "snapped to whole units";
    EXPECT_EQ(offset, glm::vec3(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(colour, glm::vec4(1.0f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(cup.GetTransform().LocalPosition(), glm::vec3(0.0f, 2.0f, 1.0f));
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
    EXPECT_EQ(tween.CompletedLoops(), 50);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
    tween.Kill();
    Run(1, Frame);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, KillingNeverCompletesAndKillWithCompleteCompletesOnce)
{
    float killed = 0.0f;
    float completed = 0.0f;
    int killedCompletions = 0;
    int completeCalls = 0;
    Tw::Tween a = FloatTo(killed, 10.0f, 1.0f).OnComplete([&] { ++killedCompletions; });
    Tw::Tween b = FloatTo(completed, 10.0f, 1.0f).OnComplete([&] { ++completeCalls; });
    Run(2, Frame);
    a.Kill();
    b.Kill(true);
    EXPECT_EQ(completed, 10.0f);
    EXPECT_EQ(completeCalls, 1);
    b.Kill(true);
    b.Complete();
    Run(10, Frame);
    EXPECT_FLOAT_EQ(killed, 2.5f);
    EXPECT_EQ(killedCompletions, 0);
    EXPECT_EQ(completeCalls, 1);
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
    pulse.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(icon.GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, ZeroDurationTweenEndsOnTheNextUpdateNotAtCreation)
{
    Object& cup = Object::Create("Cup");
    bool completed = false;
    Tw::Scale(cup.GetTransform(), 0.0f, 0.0f).OnComplete([&] { completed = true; });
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
    value = 0.5f;
    Run(1, Frame); // the delay ends exactly here; nothing of this frame is left over
    ASSERT_EQ(startedAt, std::vector<float>{0.5f});
    EXPECT_EQ(value, 0.5f);
    Run(2, Frame);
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
    Run(2, Frame);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, RelativeTweensChainFromWhereTheLastOneEnded)
{
    Object& box = Object::Create("Box");
    box.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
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
    Tw::ScaleY(transform, 3.0f, 0.5f).SetEase(Ease::Linear);
    Tw::MoveX(transform, 4.0f, 0.5f).SetEase(Ease::Linear);
    Tw::MoveZ(transform, -2.0f, 0.5f).SetEase(Ease::Linear);
    Run(4, Frame);
    EXPECT_EQ(transform.LocalScale(), glm::vec3(1.0f, 3.0f, 1.0f));
    EXPECT_EQ(transform.Position(), glm::vec3(4.0f, 0.0f, -2.0f));
}

TEST_F(TweenTest, SequenceRunsItsStepsAndCallbacksInTimelineOrder)
{
    std::vector<std::string> calls;
    float a = 0.0f;
    float b = 0.0f;
    auto note = [&](std::string text) { return [&calls, text] { calls.push_back(text); }; };
    Tw::Sequence sequence =
        Tw::NewSequence()
            .AppendCallback(note("begin"))
            .Append(FloatTo(a, 1.0f, 0.5f).OnStart(note("a start")).OnComplete(note("a done")))
            .Join(FloatTo(b, 1.0f, 0.25f).OnComplete(note("b done")))
            .InsertCallback(0.375f, note("inserted"))
            .AppendInterval(0.25f)
            .AppendCallback(note("end"))
            .OnStart(note("sequence start"))
            .OnComplete(note("sequence done"));
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.75f);
    Run(8, Frame);
    EXPECT_EQ(calls, (std::vector<std::string>{"sequence start", "begin", "a start", "b done", "inserted",
                                               "a done", "end", "sequence done"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenTest, SequenceDelayIntervalAndZeroLengthSteps)
{
    // A station's timeline: wait, switch on, wait for the interval, switch off.
    std::vector<std::pair<std::string, int>> calls;
    int frame = 0;
    Tw::NewSequence()
        .SetDelay(0.5f)
        .AppendCallback([&] { calls.emplace_back("on", frame); })
        .AppendInterval(1.0f)
        .AppendCallback([&] { calls.emplace_back("off", frame); });
    for (frame = 1; frame <= 14; ++frame)
    {
        Run(1, Frame);
    }
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"on", 4}, {"off", 12}}));
}

TEST_F(TweenTest, YoyoSequencePlaysBackwardAndPassesItsCallbacksAgain)
{
    std::vector<std::string> calls;
    float value = 0.0f;
    Tw::NewSequence()
        .Append(FloatTo(value, 1.0f, 0.5f))
        .InsertCallback(0.25f, [&] { calls.push_back("middle " + std::to_string(value)); })
        .SetLoops(2, LoopType::Yoyo);
    Run(4, Frame);
    EXPECT_EQ(value, 1.0f);
    Run(4, Frame);
    EXPECT_EQ(value, 0.0f);
    ASSERT_EQ(calls.size(), 2u);
}

TEST_F(TweenTest, RestartingSequenceRewindsItsSteps)
{
    Object& box = Object::Create("Box");
    int ends = 0;
    Tw::NewSequence()
        .Append(Tw::MoveX(box.GetTransform(), 2.0f, 0.25f).SetEase(Ease::Linear))
        .Append(Tw::MoveY(box.GetTransform(), 3.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ends; })
        .SetLoops(3);
    Run(5, Frame); // 1.25 loops: back in the first step of the second loop
    EXPECT_FLOAT_EQ(box.GetTransform().Position().x, 1.0f);
    EXPECT_EQ(box.GetTransform().Position().y, 0.0f);
    Run(7, Frame);
    EXPECT_EQ(box.GetTransform().Position(), glm::vec3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(ends, 3);
}

TEST_F(TweenTest, SequenceRejectsWhatItCannotHold)
{
    float value = 0.0f;
    Tw::Tween started = FloatTo(value, 1.0f, 1.0f);
    Run(1, Frame);
    Tw::Sequence sequence = Tw::NewSequence();
    EXPECT_THROW(sequence.Append(started), Engine::InvalidOperationException);
    EXPECT_THROW(sequence.Append(Tw::NewSequence()), Engine::InvalidOperationException);
    Tw::Tween fresh = FloatTo(value, 1.0f, 1.0f);
    sequence.Append(fresh);
    EXPECT_THROW(Tw::NewSequence().Append(fresh), Engine::InvalidOperationException);
    Run(1, Frame);
    EXPECT_THROW(sequence.AppendInterval(1.0f), Engine::InvalidOperationException);
}

TEST_F(TweenTest, KillingATweenInsideASequenceSkipsOnlyThatStep)
{
    float a = 0.0f;
    float b = 0.0f;
    Tw::Tween first = FloatTo(a, 1.0f, 0.25f);
    bool done = false;
    Tw::NewSequence().Append(first).Append(FloatTo(b, 1.0f, 0.25f)).OnComplete([&] { done = true; });
    first.Kill();
    Run(4, Frame);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsWithoutTouchingIt)
{
    Object& cup = Object::Create("Cup");
    bool completed = false;
    Tw::Tween move =
        Tw::Move(cup.GetTransform(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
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

TEST_F(TweenTest, SequenceDiesWithTheTargetOfAnyOfItsTweens)
{
    Object& cup = Object::Create("Cup");
    Object& saucer = Object::Create("Saucer");
    float value = 0.0f;
    bool completed = false;
    Tw::Sequence sequence = Tw::NewSequence()
                                .Append(FloatTo(value, 1.0f, 0.25f))
                                .Append(Tw::MoveX(cup.GetTransform(), 1.0f, 0.5f))
                                .Join(Tw::MoveX(saucer.GetTransform(), 1.0f, 0.5f))
                                .OnComplete([&] { completed = true; });
    Run(1, Frame);
    Engine::Destroy(cup);
    Run(8, Frame);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, LinkedFreeValueTweenDiesWithItsLink)
{
    Object& owner = Object::Create("Owner");
    auto value = std::make_shared<float>(0.0f);
    Tw::Tween tween =
        Tw::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 1.0f).SetLink(owner);
    EXPECT_THROW(Tw::Move(Object::Create("Other").GetTransform(), glm::vec3(1.0f), 1.0f).SetLink(owner),
                 Engine::InvalidOperationException);
    Run(1, Frame);
    Engine::Destroy(owner);
    Run(1, Frame); // the owner is still there during this frame's tweens
    const float last = *value;
    EXPECT_GT(last, 0.0f);
    Run(4, Frame);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(*value, last);
}

TEST_F(TweenTest, DeadHandlesAreSafeAndNeverReachANewerTween)
{
    float first = 0.0f;
    float second = 0.0f;
    Tw::Tween old = FloatTo(first, 1.0f, 0.125f);
    Run(2, Frame);
    ASSERT_FALSE(old.IsActive());
    // The freed slot is reused by the next tween; the old handle must not reach it.
    Tw::Tween fresh = FloatTo(second, 1.0f, 1.0f);
    EXPECT_EQ(fresh.Id().Index, old.Id().Index);
    old.Kill();
    old.Kill(true);
    old.SetLoops(5).SetEase(Ease::InBack).OnComplete([] { FAIL(); });
    EXPECT_TRUE(fresh.IsActive());
    Run(8, Frame);
    EXPECT_EQ(second, 1.0f);
    Tw::Tween none;
    none.Kill();
    none.Complete();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
}

TEST_F(TweenTest, HandlesFromAnEndedApplicationDoNotReachTheNextOne)
{
    float value = 0.0f;
    Tw::Tween old = FloatTo(value, 1.0f, 1.0f);
    App.reset();
    old.Kill(); // no application at all
    SetUp();
    float next = 0.0f;
    Tw::Tween fresh = FloatTo(next, 1.0f, 1.0f);
    ASSERT_EQ(fresh.Id().Index, old.Id().Index);
    ASSERT_EQ(fresh.Id().Generation, old.Id().Generation);
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens)
{
    Object& icon = Object::Create("Icon");
    Object& other = Object::Create("Other");
    int completions = 0;
    Tw::Scale(icon.GetTransform(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Tw::MoveX(icon.GetTransform(), 2.0f, 1.0f);
    Tw::Tween untouched = Tw::MoveX(other.GetTransform(), 2.0f, 1.0f);
    Tw::NewSequence().Append(Tw::MoveY(icon.GetTransform(), 1.0f, 1.0f));
    EXPECT_EQ(Tw::KillTweensOf(icon.GetTransform(), true), 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(icon.GetTransform().LocalScale(), glm::vec3(2.0f));
    EXPECT_TRUE(untouched.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 1);
}

TEST_F(TweenTest, CallbackErrorsAreLoggedAndEndOnlyTheirTween)
{
    Engine::LogCapture log;
    float a = 0.0f;
    float b = 0.0f;
    Tw::Tween failing =
        FloatTo(a, 1.0f, 1.0f).OnUpdate([] { throw Engine::InvalidOperationException("boom"); });
    Tw::Tween healthy = FloatTo(b, 1.0f, 0.5f);
    Run(4, Frame);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(healthy.IsActive());
}

TEST_F(TweenTest, TweensMadeInCallbacksStartOnTheNextUpdate)
{
    float first = 0.0f;
    float second = 0.0f;
    FloatTo(first, 1.0f, 0.25f).OnComplete([&] { FloatTo(second, 1.0f, 0.25f); });
    Run(2, Frame);
    EXPECT_EQ(first, 1.0f);
    EXPECT_EQ(second, 0.0f);
    Run(1, Frame);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTest, ASequenceEndingInItsFirstStepFreesItsTweensOnce)
{
    // Its tweens' own entries in the active list come after the sequence's, so the sequence
    // is gone before the pass reaches them.
    Object& cup = Object::Create("Cup");
    Tw::NewSequence()
        .Append(Tw::MoveX(cup.GetTransform(), 1.0f, 0.0f))
        .Join(Tw::MoveY(cup.GetTransform(), 1.0f, 0.0f));
    Run(1, Frame);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(1.0f, 1.0f, 0.0f));
    Run(1, Frame);
    // Every new tween must get a slot of its own.
    std::set<std::uint32_t> slots;
    std::vector<float> values(8, 0.0f);
    for (float& value : values)
    {
        slots.insert(FloatTo(value, 1.0f, 0.25f).Id().Index);
    }
    EXPECT_EQ(slots.size(), values.size());
    Run(2, Frame);
    for (const float value : values)
    {
        EXPECT_EQ(value, 1.0f);
    }
}

TEST_F(TweenTest, ThePoolGrowsPastOneBlockAndReusesItsSlots)
{
    std::vector<float> values(3000, 0.0f);
    for (float& value : values)
    {
        FloatTo(value, 1.0f, 0.25f);
    }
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

TEST_F(TweenTest, BadArgumentsAreRejected)
{
    float value = 0.0f;
    EXPECT_THROW(Tw::To(
                     nullptr, [&](float v) { value = v; }, 1.0f, 1.0f),
                 Engine::ArgumentException);
    EXPECT_THROW(FloatTo(value, 1.0f, -1.0f), Engine::ArgumentOutOfRangeException);
}

// --- Rotations, jumps, shakes, look-at ---------------------------------------------------------

float AngleBetween(const glm::quat& a, const glm::quat& b)
{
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
    EXPECT_LT(AngleBetween(world.GetTransform().Rotation(), turn * tipped), 0.01f);
    EXPECT_LT(AngleBetween(local.GetTransform().Rotation(), tipped * turn), 0.01f);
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
    EXPECT_NEAR(cup.GetTransform().Position().y, 2.5f, 1e-5f);
    Run(4, Frame);
    EXPECT_EQ(cup.GetTransform().Position(), glm::vec3(4.0f, 1.0f, 2.0f));
    EXPECT_TRUE(landed);
}

TEST_F(TweenTest, ShakeRotationStaysWithinItsStrengthAndEndsWhereItStarted)
{
    Engine::Random::InitState(7);
    Object& image = Object::Create("Image");
    const glm::quat start = Engine::Math::Euler({0.0f, 30.0f, 0.0f});
    image.GetTransform().SetLocalRotation(start);
    Tw::ShakeRotation(image.GetTransform(), 3.0f, glm::vec3(15.0f), 5, 90.0f, true).SetEase(Ease::Linear);
    float largest = 0.0f;
    for (int i = 0; i < 23; ++i)
    {
        Run(1, Frame);
        largest = std::max(largest, AngleBetween(image.GetTransform().LocalRotation(), start));
    }
    EXPECT_GT(largest, 3.0f);
    EXPECT_LT(largest, 15.0f * std::sqrt(3.0f) + 0.1f);
    Run(1, Frame);
    EXPECT_LT(AngleBetween(image.GetTransform().LocalRotation(), start), 1e-3f);
}

TEST_F(TweenTest, LookAtTurnsToFaceThePointItWasGiven)
{
    Object& customer = Object::Create("Customer");
    customer.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Tw::LookAt(customer.GetTransform(), {2.0f, 5.0f, 0.0f}, 0.2f, Tw::AxisConstraint::Y);
    Run(2, Frame);
    const glm::vec3 forward = customer.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

} // namespace
