// The tween manager's frame pass: stepping every live tween (the common step inline), starts,
// loop ends, finishing and completing, and writing free values and plain transform tweens,
// inlined into the pass because a call per tween costs more than the work.
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Transform.h"
#include "Engine/Log/Log.h"
#include "Engine/Tween/TweenMath.h"

#include <glm/ext/quaternion_exponential.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Engine::Tween
{

using namespace Detail;

// ---------------------------------------------------------------------------------------------
// The frame pass

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    if (_updating)
    {
        // From inside a tween callback: the running pass already covers this frame.
        return;
    }
    _updating = true;
    std::size_t kept = 0;
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t index = _active[i];
        Slot& slot = SlotAt(index);
        if ((slot.Flags & FlagNested) != 0)
        {
            // Taken by a sequence after it was made: the sequence owns it now.
            slot.Flags &= static_cast<std::uint16_t>(~FlagListed);
            continue;
        }
        if (slot.Status == State::Alive)
        {
            const std::uint32_t generation = slot.Generation;
            const float delta = (slot.Flags & FlagUnscaled) != 0 ? unscaledDelta : scaledDelta;
            try
            {
                if (StepWithinLoop(index, slot, delta))
                {
                    _active[kept++] = index;
                    continue;
                }
                Step(index, slot, delta);
            }
            catch (...)
            {
                Log::CurrentException();
                if (IsLive(index, generation))
                {
                    KillSlot(index);
                }
            }
            if (IsLive(index, generation))
            {
                _active[kept++] = index;
                continue;
            }
        }
        FreeSlot(index);
    }
    _active.resize(kept);
    _active.insert(_active.end(), _incoming.begin(), _incoming.end());
    _incoming.clear();
    _updating = false;
}

[[gnu::always_inline]] inline bool TweenManager::StepWithinLoop(std::uint32_t index, Slot& slot, float delta)
{
    // A started tween has no delay left: delays are waited for before the start.
    constexpr std::uint16_t mask = FlagStarted | FlagOnUpdate | FlagNested | FlagSequence;
    if ((slot.Flags & mask) != FlagStarted)
    {
        return false;
    }
    const float elapsed = slot.LoopElapsed + delta;
    if (!(elapsed < slot.Duration) || TargetGone(slot))
    {
        return false;
    }
    slot.LoopElapsed = elapsed;
    Render(index, slot.CompletedLoops, elapsed * slot.Rate);
    return true;
}

void TweenManager::Step(std::uint32_t index, Slot& slot, float delta)
{
    if (TargetGone(slot))
    {
        KillSlot(index);
        return;
    }
    if (slot.Delay > 0.0f)
    {
        slot.Delay -= delta;
        if (slot.Delay > 0.0f)
        {
            return;
        }
        delta = -slot.Delay;
        slot.Delay = 0.0f;
    }
    if ((slot.Flags & FlagStarted) == 0 && !Begin(index))
    {
        return;
    }
    if (slot.Type == Kind::Sequence)
    {
        StepSequence(index, delta);
        return;
    }
    // Most steps stay inside the current loop.
    slot.LoopElapsed += delta;
    const bool finished = slot.LoopElapsed >= slot.Duration && WrapLoops(slot);
    if (finished)
    {
        Render(index, slot.CompletedLoops - 1, 1.0f);
    }
    else
    {
        Render(index, slot.CompletedLoops, slot.LoopElapsed * slot.Rate);
    }
    if ((slot.Flags & FlagOnUpdate) == 0 && !finished)
    {
        return;
    }
    const std::uint32_t generation = slot.Generation;
    if ((slot.Flags & FlagOnUpdate) != 0)
    {
        ColdAt(index).OnUpdate();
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

bool TweenManager::Begin(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    slot.Flags |= FlagStarted;
    if (slot.Type == Kind::Sequence)
    {
        // Steps in time order (insertion order among equal times), sorted in place.
        auto& items = ColdAt(index).Items;
        for (std::size_t i = 1; i < items.size(); ++i)
        {
            for (std::size_t j = i; j > 0 && items[j].Start < items[j - 1].Start; --j)
            {
                std::swap(items[j], items[j - 1]);
            }
        }
        SetDuration(slot, ColdAt(index).Cursor);
        ColdAt(index).Playhead = -1.0f;
    }
    else
    {
        CaptureStart(index);
    }
    if ((slot.Flags & FlagOnStart) != 0)
    {
        ColdAt(index).OnStart();
        return IsLive(index, generation) && !TargetGone(slot);
    }
    return true;
}

bool TweenManager::WrapLoops(Slot& slot)
{
    if (slot.Duration <= 0.0f)
    {
        slot.CompletedLoops = slot.Loops < 0 ? slot.CompletedLoops + 1 : slot.Loops;
        slot.LoopElapsed = 0.0f;
        return true;
    }
    // At least one: the caller saw the loop end reached, whatever the product rounds to.
    const float crossed = std::max(1.0f, std::floor(slot.LoopElapsed * slot.Rate));
    if (slot.Loops >= 0 && crossed >= static_cast<float>(slot.Loops - slot.CompletedLoops))
    {
        slot.CompletedLoops = slot.Loops;
        slot.LoopElapsed = slot.Duration;
        return true;
    }
    const auto whole = static_cast<std::int32_t>(std::min(crossed, 1.0e6f));
    slot.CompletedLoops = slot.CompletedLoops > std::numeric_limits<std::int32_t>::max() - whole
                              ? std::numeric_limits<std::int32_t>::max()
                              : slot.CompletedLoops + whole;
    slot.LoopElapsed =
        std::clamp(slot.LoopElapsed - crossed * slot.Duration, 0.0f, std::nextafter(slot.Duration, 0.0f));
    return false;
}

void TweenManager::SetDuration(Slot& slot, float duration)
{
    slot.Duration = duration;
    slot.Rate = duration > 0.0f ? 1.0f / duration : 0.0f;
}

void TweenManager::Finish(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    // A Complete() from inside OnComplete must not complete a second time.
    slot.Flags |= FlagCompleting;
    if ((slot.Flags & FlagOnComplete) != 0)
    {
        try
        {
            ColdAt(index).OnComplete();
        }
        catch (...)
        {
            if (IsLive(index, generation))
            {
                KillSlot(index);
            }
            throw;
        }
    }
    if (IsLive(index, generation))
    {
        KillSlot(index);
    }
}

void TweenManager::CompleteSlot(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if (slot.Status != State::Alive || (slot.Flags & (FlagNested | FlagCompleting)) != 0)
    {
        return;
    }
    const std::uint32_t generation = slot.Generation;
    if (TargetGone(slot))
    {
        // Nothing left to complete onto.
        KillSlot(index);
        return;
    }
    slot.Flags |= FlagCompleting;
    try
    {
        slot.Delay = 0.0f;
        if ((slot.Flags & FlagStarted) == 0 && !Begin(index))
        {
            return;
        }
        // An endless tween ends with the loop it is in.
        const std::int32_t lastLoop = slot.Loops < 0 ? slot.CompletedLoops : slot.Loops - 1;
        if (slot.Type == Kind::Sequence)
        {
            Cold& cold = ColdAt(index);
            if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, slot.CompletedLoops, slot.Duration)))
            {
                return;
            }
            const float finalPlayhead = SequencePlayhead(slot, lastLoop, slot.Duration);
            if (finalPlayhead != cold.Playhead && !Traverse(index, cold.Playhead, finalPlayhead))
            {
                return;
            }
        }
        else
        {
            Render(index, lastLoop, 1.0f);
        }
        slot.CompletedLoops = lastLoop + 1;
        slot.LoopElapsed = slot.Duration;
        if ((slot.Flags & FlagOnUpdate) != 0)
        {
            ColdAt(index).OnUpdate();
            if (!IsLive(index, generation))
            {
                return;
            }
        }
        Finish(index);
    }
    catch (...)
    {
        if (IsLive(index, generation))
        {
            KillSlot(index);
        }
        throw;
    }
}

// Inlined into the pass with Apply and the curve: a call per tween costs more than the work.
// Free values and plain transform tweens (position, scale, rotation) are written right
// here; only the shaped motions (jump, shake, look-at) take a call.
[[gnu::always_inline]] inline void TweenManager::Render(std::uint32_t index, std::int32_t loop,
                                                        float progress)
{
    Slot& slot = SlotAt(index);
    if (slot.Loop == LoopType::Yoyo && (loop & 1) != 0)
    {
        progress = 1.0f - progress;
    }
    const std::int32_t increments = slot.Loop == LoopType::Incremental ? loop : 0;
    const float eased = Evaluate(slot.Curve, progress);
    if (IsValueKind(slot.Type))
    {
        ApplyValue(slot, eased, increments);
    }
    else if (slot.Type <= Kind::LocalRotation)
    {
        ApplyToTransform(slot, eased, increments);
    }
    else
    {
        ApplyShapedMotion(slot, index, eased, increments);
    }
}

void TweenManager::RenderNested(std::uint32_t index, std::int32_t loop, float progress)
{
    Render(index, loop, progress);
}

glm::quat TweenManager::RotationAt(const Slot& slot, float eased, std::int32_t increments) const
{
    const glm::quat from = ToQuat(slot.From);
    switch (slot.Mode)
    {
    case RotateMode::Fast:
    {
        const glm::quat to = ToQuat(slot.To);
        glm::quat rotation = eased <= 0.0f ? from : eased >= 1.0f ? to : glm::slerp(from, to, eased);
        if (increments > 0)
        {
            rotation = glm::pow(to * glm::inverse(from), static_cast<float>(increments)) * rotation;
        }
        return rotation;
    }
    case RotateMode::FastBeyond360:
    {
        const glm::vec3 start(slot.From);
        const glm::vec3 end(slot.To);
        return Math::Euler(Mix(start, end, eased) + (end - start) * static_cast<float>(increments));
    }
    case RotateMode::LocalAxisAdd:
        return from * Math::Euler(TurnAngles(glm::vec3(slot.To), eased, increments));
    case RotateMode::WorldAxisAdd:
        return Math::Euler(TurnAngles(glm::vec3(slot.To), eased, increments)) * from;
    }
    return from;
}

// Free values: inlined into the pass, the common case there.
[[gnu::always_inline]] inline void TweenManager::ApplyValue(Slot& slot, float eased, std::int32_t increments)
{
    const bool snapping = (slot.Flags & FlagSnapping) != 0;
    auto value = [&](const auto& from, const auto& to)
    {
        auto result = Mix(from, to, eased);
        if (increments != 0)
        {
            result += (to - from) * static_cast<float>(increments);
        }
        return snapping ? Snap(result) : result;
    };
    switch (slot.Type)
    {
    case Kind::Float:
        Write<float>(slot, value(slot.From.x, slot.To.x));
        break;
    case Kind::Vec2:
        Write<glm::vec2>(slot, value(glm::vec2(slot.From), glm::vec2(slot.To)));
        break;
    case Kind::Vec3:
        Write<glm::vec3>(slot, value(glm::vec3(slot.From), glm::vec3(slot.To)));
        break;
    case Kind::Vec4:
        Write<glm::vec4>(slot, value(slot.From, slot.To));
        break;
    case Kind::Int:
        Write<int>(slot, static_cast<int>(std::lround(value(slot.From.x, slot.To.x))));
        break;
    default:
        break;
    }
}

// Plain transform tweens: the target was resolved when the tween was made, and the pass has
// checked its object's life token before calling.
[[gnu::always_inline]] inline void TweenManager::ApplyToTransform(Slot& slot, float eased,
                                                                  std::int32_t increments)
{
    Transform& target = *slot.Target;
    const bool snapping = (slot.Flags & FlagSnapping) != 0;
    switch (slot.Type)
    {
    case Kind::Position:
        // All three axes need no read of the world position (a matrix product under a parent).
        target.SetPosition(VectorAt(slot, slot.Axis == AllAxes ? glm::vec3(0.0f) : target.Position(), eased,
                                    increments, snapping));
        break;
    case Kind::LocalPosition:
        target.SetLocalPosition(VectorAt(slot, target.LocalPosition(), eased, increments, snapping));
        break;
    case Kind::LocalScale:
        target.SetLocalScale(VectorAt(slot, target.LocalScale(), eased, increments, snapping));
        break;
    case Kind::Rotation:
        target.SetRotation(RotationAt(slot, eased, increments));
        break;
    case Kind::LocalRotation:
        target.SetLocalRotation(RotationAt(slot, eased, increments));
        break;
    default:
        break;
    }
}

} // namespace Engine::Tween
