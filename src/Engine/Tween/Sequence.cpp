// Sequences: the Sequence handle, and the TweenManager's members that build and play a
// timeline, kept beside it so a sequence reads in one place. A sequence is a slot of the
// manager like any tween; its steps are tweens it owns (flagged nested) and callbacks.
#include "Engine/Tween/Sequence.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Tween/TweenManager.h"

#include <algorithm>
#include <utility>

namespace Engine::Tween
{

namespace
{
// More loop ends than this in one step (a tiny looping sequence after a long frame)
// skip the callbacks of the loops in between instead of replaying each of them.
constexpr int MaxLoopsWalkedPerStep = 16;
} // namespace

// ---------------------------------------------------------------------------------------------
// The handle

Sequence& Sequence::Append(const Tween& tween)
{
    return Add(Placement::Append, 0.0f, tween);
}

// Append and Join pass 0 as the time only to fill the parameter: PlacementTime reads atSeconds for
// Insert alone.
Sequence& Sequence::Join(const Tween& tween)
{
    return Add(Placement::Join, 0.0f, tween);
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween)
{
    return Add(Placement::Insert, atSeconds, tween);
}

// Without a current manager the call does nothing and still returns the handle, so a chain of
// calls keeps working.
Sequence& Sequence::AppendInterval(float seconds)
{
    if (TweenManager* manager = Detail::CurrentManager())
    {
        manager->AddIntervalToSequence(_id, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    return AddCallback(Placement::Append, 0.0f, std::move(callback));
}

Sequence& Sequence::JoinCallback(std::function<void()> callback)
{
    return AddCallback(Placement::Join, 0.0f, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback)
{
    return AddCallback(Placement::Insert, atSeconds, std::move(callback));
}

// Only the tween's id is handed over. The manager looks it up again, so a handle whose tween has
// already ended is skipped rather than added.
Sequence& Sequence::Add(Placement placement, float atSeconds, const Tween& tween)
{
    if (TweenManager* manager = Detail::CurrentManager())
    {
        manager->AddToSequence(_id, placement, atSeconds, tween.Id());
    }
    return *this;
}

Sequence& Sequence::AddCallback(Placement placement, float atSeconds, std::function<void()> callback)
{
    if (TweenManager* manager = Detail::CurrentManager())
    {
        manager->AddCallbackToSequence(_id, placement, atSeconds, std::move(callback));
    }
    return *this;
}

// Creation has no quiet fallback like the editing calls above: it goes through RequireManager,
// since there must be a slot for the handle to name.
Sequence NewSequence()
{
    return Sequence(Detail::RequireManager().CreateSequence());
}

// ---------------------------------------------------------------------------------------------
// Building a timeline

std::uint32_t TweenManager::EditableSequence(TweenId sequence)
{
    const std::uint32_t index = Find(sequence);
    // A stale id, or the id of a plain tween, gives NoSlot, which the callers treat as nothing to
    // do. Only a live sequence that has started is an error.
    if (index == NoSlot || SlotAt(index).Type != Kind::Sequence)
    {
        return NoSlot;
    }
    // Traverse holds a reference into Items and a fixed count while it runs callbacks. An item
    // added from such a callback could reallocate the vector under it, so editing ends at the
    // start.
    if ((SlotAt(index).Flags & FlagStarted) != 0)
    {
        throw InvalidOperationException("A sequence cannot change once it has started.");
    }
    return index;
}

// Cursor is the end of the timeline so far and LastStart the start of the step added last. An
// Insert before zero is moved to zero.
float TweenManager::PlacementTime(std::uint32_t sequence, Placement placement, float atSeconds) const
{
    const Cold& cold = ColdAt(sequence);
    switch (placement)
    {
    case Placement::Append:
        return cold.Cursor;
    case Placement::Join:
        return cold.LastStart;
    case Placement::Insert:
        break;
    }
    return std::max(atSeconds, 0.0f);
}

// Places a tween on the timeline. Every check comes before the first change, so a throw leaves
// both the sequence and the tween as they were. Example: with Cursor 2, an appended tween of Delay
// 0.5, Duration 1 and 2 loops gets Start 2.5 and End 4.5; LastStart becomes 2.5 and Cursor 4.5.
void TweenManager::AddToSequence(TweenId sequence, Placement placement, float atSeconds, TweenId tween)
{
    const std::uint32_t index = EditableSequence(sequence);
    if (index == NoSlot)
    {
        return;
    }
    const std::uint32_t child = Find(tween);
    if (child == NoSlot)
    {
        return;
    }
    Slot& childSlot = SlotAt(child);
    if (childSlot.Type == Kind::Sequence)
    {
        throw InvalidOperationException("A sequence cannot hold another sequence.");
    }
    if ((childSlot.Flags & FlagNested) != 0)
    {
        throw InvalidOperationException("The tween is already part of a sequence.");
    }
    if ((childSlot.Flags & FlagStarted) != 0)
    {
        throw InvalidOperationException("A tween that has started cannot be added to a sequence.");
    }
    Cold& cold = ColdAt(index);
    // The child's own delay moves it along the timeline instead of being waited for.
    const float start = PlacementTime(index, placement, atSeconds) + childSlot.Delay;
    childSlot.Flags |= FlagNested;
    // The delay is already part of start; leaving it on the child would keep it in two places.
    childSlot.Delay = 0.0f;
    // A negative loop count would make the length below negative and put End before Start.
    if (childSlot.Loops < 0)
    {
        Log::Warning("A tween with endless loops was put in a sequence; it plays one loop there.");
        childSlot.Loops = 1;
    }
    const float length = childSlot.Duration * static_cast<float>(childSlot.Loops);
    SequenceItem item;
    item.Start = start;
    item.End = start + length;
    item.Child = child;
    // Slots are reused, so the index alone could later name another tween. The generation lets
    // GotoChild and Rewind notice that.
    item.ChildGeneration = childSlot.Generation;
    cold.Items.push_back(std::move(item));
    cold.LastStart = start;
    // A joined or inserted step that ends earlier must not pull the end of the timeline back.
    cold.Cursor = std::max(cold.Cursor, start + length);
}

// An interval adds no item, it only moves the cursor. It counts as the last step, though: with
// Cursor 1, an interval of 0.5 gives LastStart 1 and Cursor 1.5, so a following Join starts at 1,
// together with the gap. Negative seconds count as zero.
void TweenManager::AddIntervalToSequence(TweenId sequence, float seconds)
{
    const std::uint32_t index = EditableSequence(sequence);
    if (index == NoSlot)
    {
        return;
    }
    Cold& cold = ColdAt(index);
    cold.LastStart = cold.Cursor;
    cold.Cursor += std::max(seconds, 0.0f);
}

void TweenManager::AddCallbackToSequence(TweenId sequence, Placement placement, float atSeconds,
                                         std::function<void()> callback)
{
    const std::uint32_t index = EditableSequence(sequence);
    if (index == NoSlot)
    {
        return;
    }
    Cold& cold = ColdAt(index);
    SequenceItem item;
    item.Start = PlacementTime(index, placement, atSeconds);
    // A callback has no length; Start equal to End is what makes Traverse fire it once per pass.
    item.End = item.Start;
    item.Callback = std::move(callback);
    cold.LastStart = item.Start;
    cold.Cursor = std::max(cold.Cursor, item.Start);
    cold.Items.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------------------
// Playing a timeline

float TweenManager::SequencePlayhead(const Slot& slot, std::int32_t loop, float elapsed) const
{
    if (slot.Duration <= 0.0f)
    {
        return 0.0f;
    }
    float progress = elapsed / slot.Duration;
    if (slot.Loop == LoopType::Yoyo && (loop & 1) != 0)
    {
        // Odd yoyo loops run back. With Duration 2, loop 1 and elapsed 0.5, progress 0.25 becomes
        // 0.75, which a Linear curve turns into playhead 1.5.
        progress = 1.0f - progress;
    }
    // The ease bends the sequence's clock, not its values. Evaluate is exact at both ends, so a
    // finished loop lands exactly on Duration or 0 and reaches the steps placed there. A Back or
    // Elastic curve can move the playhead backward or past the ends in between.
    return Evaluate(slot.Curve, progress) * slot.Duration;
}

// Advances one sequence by delta: walks the loops that ended in this step, then the part of the
// current loop, then calls OnUpdate once and finishes if the last loop is done. Callbacks may kill
// the sequence, so each stage stops as soon as it is no longer live.
void TweenManager::StepSequence(std::uint32_t index, float delta)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    const std::uint32_t generation = slot.Generation;
    bool finished = false;
    if (slot.Duration <= 0.0f)
    {
        // Only zero-time steps: one pass, whatever the loops.
        if (!Traverse(index, cold.Playhead, 0.0f))
        {
            return;
        }
        finished = true;
    }
    else
    {
        // Read before WrapLoops, because CompletedLoops is read again afterwards as the loop to
        // stop in.
        std::int32_t loop = slot.CompletedLoops;
        slot.LoopElapsed += delta;
        finished = slot.LoopElapsed >= slot.Duration && WrapLoops(slot);
        // A finished sequence rests at the end of its last loop, index Loops - 1, not at the start
        // of a loop that does not exist.
        const std::int32_t toLoop = finished ? slot.Loops - 1 : slot.CompletedLoops;
        const float toElapsed = finished ? slot.Duration : slot.LoopElapsed;
        // Going from loop 0 to loop 100 in one step starts the walk at 84, so 16 loop ends are
        // played.
        loop = std::max(loop, toLoop - MaxLoopsWalkedPerStep);
        for (; loop < toLoop; ++loop)
        {
            if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, loop, slot.Duration)))
            {
                return;
            }
            if (slot.Loop != LoopType::Yoyo)
            {
                Rewind(index);
                // Before zero, not at zero: the forward test needs End > from, so a callback at
                // time 0 would be missed in the next loop if the playhead restarted at 0.
                cold.Playhead = -1.0f;
            }
        }
        if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, toLoop, toElapsed)))
        {
            return;
        }
    }
    if ((slot.Flags & FlagOnUpdate) != 0)
    {
        cold.OnUpdate();
        if (!IsLive(index, generation))
        {
            return;
        }
    }
    if (finished)
    {
        Finish(index);
    }
}

// Moves the playhead and plays the items it passes, in list order going forward and in reverse
// going back. Returns false when the sequence died on the way; the caller must then leave its slot
// alone.
bool TweenManager::Traverse(std::uint32_t sequence, float from, float to)
{
    Cold& cold = ColdAt(sequence);
    const std::uint32_t generation = SlotAt(sequence).Generation;
    if (from == to)
    {
        return true;
    }
    const bool forward = to > from;
    const std::size_t count = cold.Items.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const SequenceItem& item = cold.Items[forward ? k : count - 1 - k];
        // Forward the playhead covers (from, to]; backward [to, from).
        const bool reached =
            forward ? item.Start <= to && item.End > from : item.End >= to && item.Start < from;
        // The half-open range fires a callback once per crossing. Going from 1 to 2 fires one at
        // 2; the next step from 2 on does not, and neither does a yoyo turning back from 2.
        if (!reached)
        {
            continue;
        }
        if (item.Child == NoSlot)
        {
            if (item.Callback)
            {
                item.Callback();
                if (!IsLive(sequence, generation))
                {
                    return false;
                }
            }
            continue;
        }
        // A step the playhead jumped over is put exactly at its end, or at its start when going
        // back. For an item from 1 to 3, a playhead of 2.5 gives 1.5 and one of 4 gives 2.
        const float position = std::clamp(to - item.Start, 0.0f, item.End - item.Start);
        if (!GotoChild(sequence, item, position, forward))
        {
            return false;
        }
    }
    cold.Playhead = to;
    return true;
}

// Puts one child at a position in seconds from its start and fires its callbacks. The result
// speaks of the sequence, not the child: a child that is gone still returns true.
bool TweenManager::GotoChild(std::uint32_t sequence, const SequenceItem& item, float position, bool forward)
{
    const std::uint32_t generation = SlotAt(sequence).Generation;
    Slot& child = SlotAt(item.Child);
    if (child.Status != State::Alive || child.Generation != item.ChildGeneration)
    {
        // Killed on its own: the rest of the timeline plays without it.
        return true;
    }
    if (TargetGone(child))
    {
        KillSlot(sequence);
        return false;
    }
    // A child begins when the playhead first reaches it, not when it is added. If it cannot begin,
    // the timeline goes on as long as the sequence is live.
    if ((child.Flags & FlagStarted) == 0 && !Begin(item.Child))
    {
        return IsLive(sequence, generation);
    }
    std::int32_t loop = child.Loops - 1;
    float elapsed = child.Duration;
    if (child.Duration > 0.0f)
    {
        // With Duration 1 and 2 loops, position 1.5 is loop 1 at 0.5. Position 2 would be loop 2,
        // so the cap keeps it in loop 1 at elapsed 1, the end.
        loop = std::min(static_cast<std::int32_t>(position / child.Duration), child.Loops - 1);
        elapsed = std::min(position - static_cast<float>(loop) * child.Duration, child.Duration);
    }
    // Divided, not multiplied by Rate: a step that ends in the sequence must land exactly.
    RenderNested(item.Child, loop, child.Duration > 0.0f ? elapsed / child.Duration : 1.0f);
    if ((child.Flags & FlagOnUpdate) != 0)
    {
        ColdAt(item.Child).OnUpdate();
        if (!IsLive(sequence, generation))
        {
            return false;
        }
    }
    const bool atEnd = position >= item.End - item.Start;
    if (!atEnd)
    {
        // Leaving the end arms OnComplete again, so a yoyo that comes forward once more completes
        // the child again.
        child.Flags &= static_cast<std::uint16_t>(~FlagAtEnd);
    }
    else if (forward && (child.Flags & FlagAtEnd) == 0 && IsLive(item.Child, item.ChildGeneration))
    {
        // Set before the callback, so OnComplete runs once per arrival at the end and not on every
        // later step that still touches it. Arriving backward does not count.
        child.Flags |= FlagAtEnd;
        if ((child.Flags & FlagOnComplete) != 0)
        {
            ColdAt(item.Child).OnComplete();
        }
    }
    return IsLive(sequence, generation);
}

// Puts the started children back to their beginning for the next loop, last item first. Where two
// steps drive the same value, say 0 to 1 and then 1 to 2, the earlier one is rendered last and
// leaves 0.
void TweenManager::Rewind(std::uint32_t sequence)
{
    const auto& items = ColdAt(sequence).Items;
    for (std::size_t k = items.size(); k-- > 0;)
    {
        const SequenceItem& item = items[k];
        if (item.Child == NoSlot || !IsLive(item.Child, item.ChildGeneration))
        {
            continue;
        }
        Slot& child = SlotAt(item.Child);
        child.Flags &= static_cast<std::uint16_t>(~FlagAtEnd);
        // A child that never began has changed nothing and has no start to return to.
        if ((child.Flags & FlagStarted) != 0 && !TargetGone(child))
        {
            RenderNested(item.Child, 0, 0.0f);
        }
    }
}

} // namespace Engine::Tween
