// The tween manager's public face: making tweens of each kind, their options, control and
// queries. The slots behind the handles are in TweenManagerSlots.cpp, the frame pass in
// TweenManagerFrame.cpp, start capture and the shaped motions in TweenManagerValues.cpp, and
// sequences in Sequence.cpp.
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace Engine::Tween
{

namespace
{

// Numbers start at 1 and rise with each manager constructed. IdOf stamps the number into every id,
// so an id kept from an earlier manager cannot match a slot of a later one, even when index and
// generation agree.
std::uint32_t NextSerial()
{
    static std::uint32_t serial = 0;
    return ++serial;
}

void CheckDuration(float duration)
{
    // Written as a negated comparison so that NaN is refused too: NaN >= 0 is false, whereas a
    // plain test for duration < 0 would let it through.
    if (!(duration >= 0.0f))
    {
        throw ArgumentOutOfRangeException("A tween's duration must be 0 or more seconds, not " +
                                          std::to_string(duration) + ".");
    }
}

// Hands over a pooled buffer only when the caller's has no storage yet, so memory a slot already
// holds is not thrown away. CreateSequence uses the result as it comes, so buffers must be emptied
// before they go into the spares.
template <class T> void TakeSpare(std::vector<std::vector<T>>& spares, std::vector<T>& buffer)
{
    if (buffer.capacity() == 0 && !spares.empty())
    {
        buffer = std::move(spares.back());
        spares.pop_back();
    }
}

// A single number travels in x of the vec4 that every kind shares for its end value; the other
// components stay zero.
glm::vec4 Scalar(float value)
{
    return {value, 0.0f, 0.0f, 0.0f};
}

// A uniform height z with a uniform angle around the axis spreads directions evenly over the
// sphere, which normalising three random components would not. For z = 0.6 the circle at that
// height has radius 0.8. The max keeps rounding from handing sqrt a negative number and producing
// NaN.
glm::vec3 RandomUnitVector()
{
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float radius = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

// The reverse of `direction`, turned by up to `randomness` degrees about a random perpendicular axis.
glm::vec3 NextShakeDirection(const glm::vec3& direction, float randomness)
{
    // The cross product with a random vector is perpendicular to the direction. When the two are
    // nearly parallel it shrinks towards zero and cannot be normalised, so a fixed axis is used
    // instead; the test on x avoids picking one that is itself nearly parallel to the direction.
    glm::vec3 axis = glm::cross(direction, RandomUnitVector());
    if (glm::length(axis) < 1e-4f)
    {
        axis = glm::cross(direction, std::abs(direction.x) < 0.9f ? Math::Right : Math::Up);
    }
    // With randomness 0 the result is the exact reverse; with 90 it may swing as far as a right
    // angle to either side of it. Because the axis is perpendicular, the whole angle counts as
    // turn, and the length stays 1 for the next call.
    const float angle = Random::Range(-randomness, randomness);
    return glm::angleAxis(glm::radians(angle), glm::normalize(axis)) * -direction;
}
} // namespace

TweenManager::TweenManager() : _serial(NextSerial())
{
    _blocks.push_back(std::make_unique<Block>());
    _free.reserve(BlockSize);
    // Filled from the highest index down because the list is reused from its back, so slot 0 is
    // handed out first. Testing before decrementing ends the loop at 0 even though the counter is
    // unsigned.
    for (std::size_t i = BlockSize; i-- > 0;)
    {
        _free.push_back(static_cast<std::uint32_t>(i));
    }
    _active.reserve(BlockSize);
    _incoming.reserve(BlockSize);
}

// Releases the blocks and the callbacks stored in them without calling any, so tweens still
// running at this point end without OnComplete.
TweenManager::~TweenManager() = default;

// ---------------------------------------------------------------------------------------------
// Making tweens

template <class T>
TweenId TweenManager::MakeValue(Kind kind, std::function<T()> getter, std::function<void(T)> setter,
                                glm::vec4 end, float duration)
{
    // Arguments are checked before Allocate, so a throw leaves no slot taken.
    if (!getter || !setter)
    {
        throw ArgumentException("A value tween needs both a getter and a setter.");
    }
    CheckDuration(duration);
    const std::uint32_t index = Allocate(kind, duration);
    // Blocks are held by pointer, so this reference stays valid even if the block list grows.
    Slot& slot = SlotAt(index);
    slot.To = end;
    // T selects the variant alternative and has to agree with the kind, which the CreateValue
    // overloads pair up. The setter sits in the hot slot because each written value needs it; the
    // getter goes to the cold part, being read only at the start.
    slot.Set.template emplace<std::function<void(T)>>(std::move(setter));
    ColdAt(index).Get.template emplace<std::function<T()>>(std::move(getter));
    return IdOf(index);
}

TweenId TweenManager::CreateValue(std::function<float()> getter, std::function<void(float)> setter, float end,
                                  float duration)
{
    return MakeValue<float>(Kind::Float, std::move(getter), std::move(setter), Scalar(end), duration);
}

TweenId TweenManager::CreateValue(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                                  glm::vec2 end, float duration)
{
    return MakeValue<glm::vec2>(Kind::Vec2, std::move(getter), std::move(setter), glm::vec4(end, 0.0f, 0.0f),
                                duration);
}

TweenId TweenManager::CreateValue(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                                  glm::vec3 end, float duration)
{
    return MakeValue<glm::vec3>(Kind::Vec3, std::move(getter), std::move(setter), glm::vec4(end, 0.0f),
                                duration);
}

TweenId TweenManager::CreateValue(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                                  glm::vec4 end, float duration)
{
    return MakeValue<glm::vec4>(Kind::Vec4, std::move(getter), std::move(setter), end, duration);
}

TweenId TweenManager::CreateValue(std::function<int()> getter, std::function<void(int)> setter, int end,
                                  float duration)
{
    return MakeValue<int>(Kind::Int, std::move(getter), std::move(setter), Scalar(static_cast<float>(end)),
                          duration);
}

// Shared first half of every transform tween. It returns the slot index rather than an id so that
// callers can fill in what their kind needs before handing out the id.
std::uint32_t TweenManager::MakeTransform(Kind kind, Transform& target, glm::vec4 end, int axis,
                                          float duration)
{
    CheckDuration(duration);
    if (axis < 0 || axis > AllAxes)
    {
        throw ArgumentOutOfRangeException("A transform tween's axis is 0, 1, 2 or all of them, not " +
                                          std::to_string(axis) + ".");
    }
    const std::uint32_t index = Allocate(kind, duration);
    Slot& slot = SlotAt(index);
    // A single-axis end value is read from end.x whichever axis is meant: moving Y to 2 arrives as
    // end.x = 2 with axis 1, and is stored as To = (2, 0, 0, 0).
    slot.To = axis == AllAxes ? end : Scalar(end.x);
    slot.Axis = static_cast<std::uint8_t>(axis);
    slot.Target = &target;
    // The raw Target pointer may be used only while the object lives, and this link supplies the
    // life token that is checked before each write.
    Link(index, target.GetObject());
    return index;
}

TweenId TweenManager::CreatePosition(Transform& target, const glm::vec3& end, int axis, bool local,
                                     float duration)
{
    return IdOf(MakeTransform(local ? Kind::LocalPosition : Kind::Position, target, glm::vec4(end, 0.0f),
                              axis, duration));
}

TweenId TweenManager::CreateScale(Transform& target, const glm::vec3& end, int axis, float duration)
{
    return IdOf(MakeTransform(Kind::LocalScale, target, glm::vec4(end, 0.0f), axis, duration));
}

TweenId TweenManager::CreateRotation(Transform& target, const glm::vec3& endEulerDegrees, RotateMode mode,
                                     bool local, float duration)
{
    const std::uint32_t index = MakeTransform(local ? Kind::LocalRotation : Kind::Rotation, target,
                                              glm::vec4(endEulerDegrees, 0.0f), AllAxes, duration);
    SlotAt(index).Mode = mode;
    return IdOf(index);
}

TweenId TweenManager::CreateJump(Transform& target, const glm::vec3& end, float power, int count,
                                 float duration)
{
    const std::uint32_t index = MakeTransform(Kind::Jump, target, glm::vec4(end, 0.0f), AllAxes, duration);
    Cold& cold = ColdAt(index);
    cold.JumpPower = power;
    // A negative count is treated as no hops.
    cold.JumpCount = std::max(count, 0);
    return IdOf(index);
}

TweenId TweenManager::CreateShakeRotation(Transform& target, float duration, const glm::vec3& strength,
                                          int vibrato, float randomness, bool fadeOut)
{
    const std::uint32_t index =
        MakeTransform(Kind::ShakeRotation, target, glm::vec4(0.0f), AllAxes, duration);
    // A vibrato of 10 over 0.55 seconds gives 5 offsets. At least two are needed: one shake and
    // the final zero, which also keeps the fade's divisor, count - 1, above zero.
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<glm::vec3>& offsets = ColdAt(index).ShakeOffsets;
    TakeSpare(_spareShakes, offsets);
    // Every offset starts at zero and the loop below stops one short, so the last remains zero and
    // the shake ends at the rotation it began from. Assigning reuses the capacity of a spare
    // buffer.
    offsets.assign(static_cast<std::size_t>(count), glm::vec3(0.0f));
    glm::vec3 direction = RandomUnitVector();
    for (int i = 0; i + 1 < count; ++i)
    {
        if (i > 0)
        {
            direction = NextShakeDirection(direction, randomness);
        }
        // With 5 offsets the fade runs 1, 0.75, 0.5, 0.25, and the untouched last offset completes
        // it at 0.
        const float fade = fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
        offsets[static_cast<std::size_t>(i)] = direction * strength * fade;
    }
    return IdOf(index);
}

TweenId TweenManager::CreateLookAt(Transform& target, const glm::vec3& worldPoint, float duration,
                                   AxisConstraint constraint, const glm::vec3& up)
{
    // The end is left at zero here because the final rotation depends on where the object is when
    // the tween starts; only the inputs for working it out are stored.
    const std::uint32_t index = MakeTransform(Kind::LookAt, target, glm::vec4(0.0f), AllAxes, duration);
    Cold& cold = ColdAt(index);
    cold.LookAtPoint = worldPoint;
    cold.LookAtUp = up;
    cold.Constraint = constraint;
    return IdOf(index);
}

TweenId TweenManager::CreateSequence()
{
    // The length is unknown until steps are added, so it begins at 0; Duration reads the cursor
    // instead until the sequence starts.
    const std::uint32_t index = Allocate(Kind::Sequence, 0.0f);
    TakeSpare(_spareTimelines, ColdAt(index).Items);
    return IdOf(index);
}

// ---------------------------------------------------------------------------------------------
// Options, control and queries

void TweenManager::SetEase(TweenId id, Ease ease)
{
    const std::uint32_t index = Find(id);
    if (index != NoSlot)
    {
        SlotAt(index).Curve = ease;
    }
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType type)
{
    const std::uint32_t index = Find(id);
    // A sequence has already placed its tweens by their length.
    if (index == NoSlot || (SlotAt(index).Flags & FlagNested) != 0)
    {
        return;
    }
    Slot& slot = SlotAt(index);
    // Any negative count becomes -1, the endless marker, and 0 becomes 1, so the stored value is
    // either -1 or at least 1.
    slot.Loops = loops < 0 ? -1 : std::max(loops, 1);
    slot.Loop = type;
}

void TweenManager::SetDelay(TweenId id, float seconds)
{
    const std::uint32_t index = Find(id);
    // Once started, the wait is over, and a nested tween's start time belongs to its sequence, so
    // both cases are ignored.
    if (index == NoSlot || (SlotAt(index).Flags & (FlagStarted | FlagNested)) != 0)
    {
        return;
    }
    SlotAt(index).Delay = std::max(seconds, 0.0f);
}

void TweenManager::SetRelative(TweenId id, bool relative)
{
    const std::uint32_t index = Find(id);
    // Unlike SetDelay, this is still accepted for a tween inside a sequence, up to its start.
    // After that the start value has been captured with the old meaning of the end value.
    if (index == NoSlot || (SlotAt(index).Flags & FlagStarted) != 0)
    {
        return;
    }
    SetFlag(index, FlagRelative, relative);
}

void TweenManager::SetUpdate(TweenId id, bool unscaled)
{
    const std::uint32_t index = Find(id);
    if (index != NoSlot)
    {
        SetFlag(index, FlagUnscaled, unscaled);
    }
}

void TweenManager::SetSnapping(TweenId id, bool snapping)
{
    const std::uint32_t index = Find(id);
    if (index != NoSlot)
    {
        SetFlag(index, FlagSnapping, snapping);
    }
}

void TweenManager::SetLink(TweenId id, const Trackable& target)
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot)
    {
        return;
    }
    if (IsTransformKind(SlotAt(index).Type))
    {
        throw InvalidOperationException("A transform tween is linked to its transform's object.");
    }
    Link(index, target);
}

void TweenManager::OnStart(TweenId id, std::function<void()> callback)
{
    // The flag travels with the callback so that the slot itself records whether one is set,
    // without a look into the cold data.
    SetCallback(id, &Cold::OnStart, FlagOnStart, std::move(callback));
}

void TweenManager::OnUpdate(TweenId id, std::function<void()> callback)
{
    SetCallback(id, &Cold::OnUpdate, FlagOnUpdate, std::move(callback));
}

void TweenManager::OnComplete(TweenId id, std::function<void()> callback)
{
    SetCallback(id, &Cold::OnComplete, FlagOnComplete, std::move(callback));
}

void TweenManager::Kill(TweenId id, bool complete)
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot)
    {
        return;
    }
    if ((SlotAt(index).Flags & FlagNested) != 0)
    {
        // Inside a sequence only killing is allowed: the sequence plays on without it.
        if (!complete)
        {
            KillSlot(index);
        }
        return;
    }
    if (complete)
    {
        // Completing runs user callbacks and may itself end the tween, so the KillSlot that
        // follows can be given a slot that is no longer alive.
        CompleteSlot(index);
    }
    KillSlot(index);
}

void TweenManager::Complete(TweenId id)
{
    const std::uint32_t index = Find(id);
    if (index != NoSlot)
    {
        CompleteSlot(index);
    }
}

bool TweenManager::IsAlive(TweenId id) const
{
    return Find(id) != NoSlot;
}

bool TweenManager::IsPlaying(TweenId id) const
{
    const std::uint32_t index = Find(id);
    return index != NoSlot && (SlotAt(index).Flags & FlagStarted) != 0;
}

float TweenManager::Duration(TweenId id, bool includeLoops) const
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot)
    {
        return 0.0f;
    }
    const Slot& slot = SlotAt(index);
    // A sequence learns its length as it is built and fixes it when it starts.
    const float loop =
        slot.Type == Kind::Sequence && (slot.Flags & FlagStarted) == 0 ? ColdAt(index).Cursor : slot.Duration;
    if (!includeLoops)
    {
        return loop;
    }
    // Four loops of 0.5 seconds give 2 seconds; the start delay is not included.
    return slot.Loops < 0 ? std::numeric_limits<float>::infinity() : loop * static_cast<float>(slot.Loops);
}

int TweenManager::CompletedLoops(TweenId id) const
{
    const std::uint32_t index = Find(id);
    return index != NoSlot ? SlotAt(index).CompletedLoops : 0;
}

int TweenManager::ActiveCount() const
{
    int count = 0;
    // Tweens made during Update wait in the incoming list, so both lists are walked. Entries can
    // still name dead slots until the next Update, or tweens since taken into a sequence, hence
    // the test on each one.
    for (const auto* list : {&_active, &_incoming})
    {
        for (const std::uint32_t index : *list)
        {
            const Slot& slot = SlotAt(index);
            count += slot.Status == State::Alive && (slot.Flags & FlagNested) == 0 ? 1 : 0;
        }
    }
    return count;
}

} // namespace Engine::Tween
