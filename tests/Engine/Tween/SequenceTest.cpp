/*
 * Checks how a timeline places its steps, runs their callbacks in order, loops, completes and
 * dies. A sequence is built by chained calls, then Run advances the fixture by a number of steps
 * of a given length, and the tests compare recorded callbacks and tweened values with what that
 * much time should give. The expected numbers work out at 0.125 s for one Frame, so Run(4, Frame)
 * is half a second. Building has to be finished before the first Run, because a started sequence
 * refuses new steps.
 */
#include "Engine/Tween/Sequence.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Support/TweenFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace Tw = Engine::Tween;
using Engine::Object;
using Tw::Ease;
using Tw::LoopType;

class SequenceTest : public Testing::TweenFixture
{
};

TEST_F(SequenceTest, SequenceRunsItsStepsAndCallbacksInTimelineOrder)
{
    std::vector<std::string> calls;
    float a = 0.0f;
    float b = 0.0f;
    // The text is captured by value because the callback runs after note has returned; only the
    // list is shared.
    auto note = [&](std::string text) { return [&calls, text] { calls.push_back(text); }; };
    // On the timeline, begin is at 0, a runs from 0 to 0.5, b from 0 to 0.25, inserted is at 0.375
    // and end at 0.75. Join starts b together with a, yet the interval still counts from the end
    // of a, so the length is 0.5 + 0.25 = 0.75 s.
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

TEST_F(SequenceTest, SequenceDelayIntervalAndZeroLengthSteps)
{
    // A station's timeline: wait, switch on, wait for the interval, switch off.
    std::vector<std::pair<std::string, int>> calls;
    // The callbacks read frame by reference, so each entry holds the number of the frame that was
    // running. The delay ends after 0.5 / 0.125 = 4 frames and the interval 8 frames later, at 12;
    // running on to 14 would expose a repeated call.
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

TEST_F(SequenceTest, YoyoSequencePlaysBackwardAndPassesItsCallbacksAgain)
{
    std::vector<std::string> calls;
    float value = 0.0f;
    // The callback is passed at 0.25 s on the way out and, as the second loop plays backward from
    // 0.5 s, again at 0.75 s, which makes two calls.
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

TEST_F(SequenceTest, RestartingSequenceRewindsItsSteps)
{
    Object& box = Object::Create("Box");
    int ends = 0;
    Tw::NewSequence()
        .Append(Tw::MoveX(box.GetTransform(), 2.0f, 0.25f).SetEase(Ease::Linear))
        .Append(Tw::MoveY(box.GetTransform(), 3.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ends; })
        .SetLoops(3);
    Run(5, Frame); // 1.25 loops: back in the first step of the second loop
    // 0.625 s is 0.125 s into the second 0.5 s loop, so x is half way from 0 to 2. The first loop
    // left y at 3, so the rewind must also put back a step that this loop has not reached yet.
    EXPECT_FLOAT_EQ(box.GetTransform().Position().x, 1.0f);
    EXPECT_EQ(box.GetTransform().Position().y, 0.0f);
    Run(7, Frame);
    EXPECT_EQ(box.GetTransform().Position(), glm::vec3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(ends, 3);
}

TEST_F(SequenceTest, SequenceRejectsWhatItCannotHold)
{
    float value = 0.0f;
    Tw::Tween started = FloatTo(value, 1.0f, 1.0f);
    Run(1, Frame);
    Tw::Sequence sequence = Tw::NewSequence();
    EXPECT_THROW(sequence.Append(started), Engine::InvalidOperationException);
    // This one has never been updated, so it is refused for being a sequence, while the tween
    // above is refused because a frame has already run it.
    EXPECT_THROW(sequence.Append(Tw::NewSequence()), Engine::InvalidOperationException);
    Tw::Tween fresh = FloatTo(value, 1.0f, 1.0f);
    sequence.Append(fresh);
    // fresh already belongs to the first sequence, and a second one may not take it over.
    EXPECT_THROW(Tw::NewSequence().Append(fresh), Engine::InvalidOperationException);
    // One update starts the sequence, and from then on its timeline is closed.
    Run(1, Frame);
    EXPECT_THROW(sequence.AppendInterval(1.0f), Engine::InvalidOperationException);
}

TEST_F(SequenceTest, KillingATweenInsideASequenceSkipsOnlyThatStep)
{
    float a = 0.0f;
    float b = 0.0f;
    Tw::Tween first = FloatTo(a, 1.0f, 0.25f);
    bool done = false;
    Tw::NewSequence().Append(first).Append(FloatTo(b, 1.0f, 0.25f)).OnComplete([&] { done = true; });
    // Killed before the sequence starts, the first step never writes, so a keeps 0, while the
    // second step and the sequence's own completion still happen within the 4 frames (0.5 s) of
    // the original length.
    first.Kill();
    Run(4, Frame);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, SequenceDiesWithTheTargetOfAnyOfItsTweens)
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
    // After 0.125 s the sequence is still in its first step and the cup's step, due at 0.25 s, has
    // not begun. Losing that target still ends the whole sequence, including the saucer's tween,
    // whose target lives on.
    Engine::Destroy(cup);
    Run(8, Frame);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(SequenceTest, ASequenceEndingInItsFirstStepFreesItsTweensOnce)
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
    // Sized once and never grown, because the tweens keep writing to these elements by reference.
    std::vector<float> values(8, 0.0f);
    for (float& value : values)
    {
        // A slot that had been freed twice would be handed out twice, and the set would then hold
        // fewer than 8 indices.
        slots.insert(FloatTo(value, 1.0f, 0.25f).Id().Index);
    }
    EXPECT_EQ(slots.size(), values.size());
    Run(2, Frame);
    for (const float value : values)
    {
        EXPECT_EQ(value, 1.0f);
    }
}

TEST_F(SequenceTest, InsertAndJoinCallbackPlaceStepsByTime)
{
    std::vector<std::string> calls;
    float a = 0.0f;
    float b = 0.0f;
    Tw::Sequence sequence = Tw::NewSequence()
                                .Append(FloatTo(a, 1.0f, 0.5f))
                                .Insert(0.25f, FloatTo(b, 1.0f, 0.5f))
                                .JoinCallback([&] { calls.push_back("with b " + std::to_string(a)); });
    // b is inserted at 0.25 s and lasts 0.5 s, so it reaches past the end of a, and the later end,
    // 0.75 s, sets the length.
    EXPECT_EQ(sequence.Duration(), 0.75f);
    Run(1, Frame);
    EXPECT_TRUE(calls.empty());
    Run(1, Frame);
    // JoinCallback takes the start time of b, the step added last. By then a has been written for
    // that moment: 0.25 / 0.5 = 0.5.
    EXPECT_EQ(calls, std::vector<std::string>{"with b " + std::to_string(0.5f)});
    EXPECT_EQ(b, 0.0f);
    Run(2, Frame);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Run(2, Frame);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, CompletingASequencePlaysTheRestOfItsTimelineAtOnce)
{
    std::vector<std::string> calls;
    float a = 0.0f;
    float b = 0.0f;
    Tw::Sequence sequence = Tw::NewSequence()
                                .Append(FloatTo(a, 1.0f, 0.5f).OnComplete([&] { calls.push_back("a done"); }))
                                .AppendCallback([&] { calls.push_back("middle"); })
                                .Append(FloatTo(b, 1.0f, 0.5f).OnComplete([&] { calls.push_back("b done"); }))
                                .OnComplete([&] { calls.push_back("done"); });
    Run(1, Frame);
    // Complete runs the remaining steps in timeline order with their callbacks, not just the final
    // values. The second call below finds an ended sequence and adds nothing.
    sequence.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a done", "middle", "b done", "done"}));
    EXPECT_FALSE(sequence.IsActive());
    sequence.Complete();
    Run(4, Frame);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(SequenceTest, ATweenInsideASequenceCannotBeCompletedFromItsHandle)
{
    float a = 0.0f;
    Tw::Tween inner = FloatTo(a, 1.0f, 0.5f);
    Tw::NewSequence().Append(inner).AppendInterval(0.5f);
    Run(1, Frame);
    // While the sequence owns the tween, both completing calls are ignored: a stays at 0.125 / 0.5
    // = 0.25 and the tween goes on to its normal end.
    inner.Complete();
    inner.Kill(true);
    EXPECT_TRUE(inner.IsActive());
    EXPECT_EQ(a, 0.25f);
    Run(3, Frame);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, ASequenceMadeAfterOthersEndedHoldsOnlyItsOwnSteps)
{
    // Ended sequences hand their step lists on to new ones: nothing of the old steps may remain.
    std::vector<std::string> calls;
    float value = 0.0f;
    for (int round = 0; round < 3; ++round)
    {
        calls.clear();
        Tw::Sequence sequence = Tw::NewSequence();
        for (int step = 0; step <= round; ++step)
        {
            sequence.AppendCallback([&calls, round, step]
                                    { calls.push_back(std::to_string(round) + "." + std::to_string(step)); });
        }
        sequence.Append(FloatTo(value, static_cast<float>(round), 0.125f));
        EXPECT_EQ(sequence.Duration(), 0.125f);
        Run(2, Frame);
        // Round 1, for example, must give exactly "1.0" and "1.1"; a step left over from round 0
        // would raise the count.
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(calls.back(), std::to_string(round) + "." + std::to_string(round));
        EXPECT_EQ(value, static_cast<float>(round));
    }
}

} // namespace
