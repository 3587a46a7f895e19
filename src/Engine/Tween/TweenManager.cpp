#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Log/Log.h"

#include <glm/ext/quaternion_exponential.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace Engine::Tween
{

namespace
{

std::uint32_t NextSerial()
{
    static std::uint32_t serial = 0;
    return ++serial;
}

std::uint32_t NextGeneration(std::uint32_t generation)
{
    return generation == std::numeric_limits<std::uint32_t>::max() ? 1 : generation + 1;
}

glm::quat ToQuat(const glm::vec4& value)
{
    return glm::quat(value.w, value.x, value.y, value.z);
}

glm::vec4 FromQuat(const glm::quat& rotation)
{
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

// Exact at both ends, so a finished tween writes its end value bit for bit.
template <class T> T Mix(const T& from, const T& to, float eased)
{
    return from * (1.0f - eased) + to * eased;
}

// The slot's kind says which setter it holds, so the variant's own check is left out.
template <class T, class Slot> void Write(Slot& slot, const T& value)
{
    (*std::get_if<std::function<void(T)>>(&slot.Set))(value);
}

template <class T> T Snap(const T& value)
{
    return glm::round(value);
}

template <> float Snap(const float& value)
{
    return std::round(value);
}

// The turn by `change` Euler angles after `increments` whole loops plus `eased` of the next.
// Whole loops are folded modulo 360 degrees per axis, which leaves each axis rotation (and
// so their product) unchanged but keeps an endless spin precise.
glm::vec3 TurnAngles(const glm::vec3& change, float eased, std::int32_t increments)
{
    glm::vec3 angles = change * eased;
    if (increments > 0)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            angles[axis] +=
                static_cast<float>(std::fmod(static_cast<double>(change[axis]) * increments, 360.0));
        }
    }
    return angles;
}
void CheckDuration(float duration)
{
    if (!(duration >= 0.0f))
    {
        throw ArgumentOutOfRangeException("A tween's duration must be 0 or more seconds, not " +
                                          std::to_string(duration) + ".");
    }
}

// A freed slot's buffer goes to the spares with its capacity; a new tween takes one back.
template <class T> void GiveBack(std::vector<std::vector<T>>& spares, std::vector<T>& buffer)
{
    buffer.clear();
    if (buffer.capacity() > 0)
    {
        spares.push_back(std::move(buffer));
        buffer = std::vector<T>();
    }
}

template <class T> void TakeSpare(std::vector<std::vector<T>>& spares, std::vector<T>& buffer)
{
    if (buffer.capacity() == 0 && !spares.empty())
    {
        buffer = std::move(spares.back());
        spares.pop_back();
    }
}

// A position or scale at `eased` through loop `increments`. A tween of one axis leaves the
// other two as they are in `current`, where others may be moving them.
template <class Slot>
[[gnu::always_inline]] inline glm::vec3 VectorAt(const Slot& slot, glm::vec3 current, float eased,
                                                 std::int32_t increments, bool snapping)
{
    if (slot.Axis == TweenManager::AllAxes)
    {
        glm::vec3 result = Mix(glm::vec3(slot.From), glm::vec3(slot.To), eased);
        if (increments != 0)
        {
            result += (glm::vec3(slot.To) - glm::vec3(slot.From)) * static_cast<float>(increments);
        }
        return snapping ? Snap(result) : result;
    }
    float result = Mix(slot.From.x, slot.To.x, eased);
    if (increments != 0)
    {
        result += (slot.To.x - slot.From.x) * static_cast<float>(increments);
    }
    current[slot.Axis] = snapping ? Snap(result) : result;
    return current;
}

glm::vec4 Scalar(float value)
{
    return {value, 0.0f, 0.0f, 0.0f};
}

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
    glm::vec3 axis = glm::cross(direction, RandomUnitVector());
    if (glm::length(axis) < 1e-4f)
    {
        axis = glm::cross(direction, std::abs(direction.x) < 0.9f ? Math::Right : Math::Up);
    }
    const float angle = Random::Range(-randomness, randomness);
    return glm::angleAxis(glm::radians(angle), glm::normalize(axis)) * -direction;
}
} // namespace

TweenManager::TweenManager() : _serial(NextSerial())
{
    _blocks.push_back(std::make_unique<Block>());
    _free.reserve(BlockSize);
    for (std::size_t i = BlockSize; i-- > 0;)
    {
        _free.push_back(static_cast<std::uint32_t>(i));
    }
    _active.reserve(BlockSize);
    _incoming.reserve(BlockSize);
}

TweenManager::~TweenManager() = default;

// ---------------------------------------------------------------------------------------------
// Making tweens

std::uint32_t TweenManager::Allocate(Kind kind, float duration)
{
    if (_free.empty())
    {
        const auto first = static_cast<std::uint32_t>(Capacity());
        _blocks.push_back(std::make_unique<Block>());
        _free.reserve(Capacity());
        for (std::uint32_t i = static_cast<std::uint32_t>(BlockSize); i-- > 0;)
        {
            _free.push_back(first + i);
        }
        _active.reserve(Capacity());
        _incoming.reserve(Capacity());
    }
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    slot = Slot{};
    slot.Generation = generation;
    slot.Type = kind;
    slot.Status = State::Alive;
    slot.Curve = kind == Kind::Sequence ? Ease::Linear : _defaultEase;
    slot.Flags = FlagListed | (kind == Kind::Sequence ? FlagSequence : 0);
    SetDuration(slot, duration);
    (_updating ? _incoming : _active).push_back(index);
    return index;
}

template <class T>
TweenId TweenManager::MakeValue(Kind kind, std::function<T()> getter, std::function<void(T)> setter,
                                glm::vec4 end, float duration)
{
    if (!getter || !setter)
    {
        throw ArgumentException("A value tween needs both a getter and a setter.");
    }
    CheckDuration(duration);
    const std::uint32_t index = Allocate(kind, duration);
    Slot& slot = SlotAt(index);
    slot.To = end;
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
    slot.To = axis == AllAxes ? end : Scalar(end.x);
    slot.Axis = static_cast<std::uint8_t>(axis);
    slot.Target = &target;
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
    cold.JumpCount = std::max(count, 0);
    return IdOf(index);
}

TweenId TweenManager::CreateShakeRotation(Transform& target, float duration, const glm::vec3& strength,
                                          int vibrato, float randomness, bool fadeOut)
{
    const std::uint32_t index =
        MakeTransform(Kind::ShakeRotation, target, glm::vec4(0.0f), AllAxes, duration);
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<glm::vec3>& offsets = ColdAt(index).ShakeOffsets;
    TakeSpare(_spareShakes, offsets);
    offsets.assign(static_cast<std::size_t>(count), glm::vec3(0.0f));
    glm::vec3 direction = RandomUnitVector();
    for (int i = 0; i + 1 < count; ++i)
    {
        if (i > 0)
        {
            direction = NextShakeDirection(direction, randomness);
        }
        const float fade = fadeOut ? static_cast<float>(count - 1 - i) / static_cast<float>(count - 1) : 1.0f;
        offsets[static_cast<std::size_t>(i)] = direction * strength * fade;
    }
    return IdOf(index);
}

TweenId TweenManager::CreateLookAt(Transform& target, const glm::vec3& worldPoint, float duration,
                                   AxisConstraint constraint, const glm::vec3& up)
{
    const std::uint32_t index = MakeTransform(Kind::LookAt, target, glm::vec4(0.0f), AllAxes, duration);
    Cold& cold = ColdAt(index);
    cold.LookAtPoint = worldPoint;
    cold.LookAtUp = up;
    cold.Constraint = constraint;
    return IdOf(index);
}

TweenId TweenManager::CreateSequence()
{
    const std::uint32_t index = Allocate(Kind::Sequence, 0.0f);
    TakeSpare(_spareTimelines, ColdAt(index).Items);
    return IdOf(index);
}

// ---------------------------------------------------------------------------------------------
// Handles

std::uint32_t TweenManager::Find(TweenId id) const
{
    if (id.Manager != _serial || id.Generation == 0 || id.Index >= Capacity())
    {
        return NoSlot;
    }
    return IsLive(id.Index, id.Generation) ? id.Index : NoSlot;
}

bool TweenManager::IsLive(std::uint32_t index, std::uint32_t generation) const
{
    const Slot& slot = SlotAt(index);
    return slot.Status == State::Alive && slot.Generation == generation;
}

bool TweenManager::IsLinkedTo(std::uint32_t index, const Trackable& target) const
{
    const Cold& cold = ColdAt(index);
    if (cold.LinkTarget == &target)
    {
        return true;
    }
    if (SlotAt(index).Type != Kind::Sequence)
    {
        return false;
    }
    return std::any_of(cold.Items.begin(), cold.Items.end(),
                       [&](const SequenceItem& item)
                       { return item.Child != NoSlot && ColdAt(item.Child).LinkTarget == &target; });
}

void TweenManager::Link(std::uint32_t index, const Trackable& target)
{
    Cold& cold = ColdAt(index);
    cold.LifeToken = target.LifeToken();
    cold.LinkTarget = &target;
    SlotAt(index).Life = cold.LifeToken.get();
}

void TweenManager::SetFlag(std::uint32_t index, std::uint16_t flag, bool on)
{
    Slot& slot = SlotAt(index);
    slot.Flags = on ? slot.Flags | flag : slot.Flags & static_cast<std::uint16_t>(~flag);
}

void TweenManager::SetCallback(TweenId id, std::function<void()> Cold::*member, std::uint16_t flag,
                               std::function<void()> callback)
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot)
    {
        return;
    }
    SetFlag(index, flag, static_cast<bool>(callback));
    ColdAt(index).*member = std::move(callback);
}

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
    slot.Loops = loops < 0 ? -1 : std::max(loops, 1);
    slot.Loop = type;
}

void TweenManager::SetDelay(TweenId id, float seconds)
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot || (SlotAt(index).Flags & (FlagStarted | FlagNested)) != 0)
    {
        return;
    }
    SlotAt(index).Delay = std::max(seconds, 0.0f);
}

void TweenManager::SetRelative(TweenId id, bool relative)
{
    const std::uint32_t index = Find(id);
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

// ---------------------------------------------------------------------------------------------
// Killing

int TweenManager::KillAll(bool complete)
{
    return KillWhere(nullptr, complete);
}

int TweenManager::KillTweensOf(const Trackable& target, bool complete)
{
    return KillWhere(&target, complete);
}

int TweenManager::KillWhere(const Trackable* target, bool complete)
{
    int ended = 0;
    for (auto* list : {&_active, &_incoming})
    {
        // Completions may make new tweens (and grow the list); those are not part of this call.
        const std::size_t count = list->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t index = (*list)[i];
            const Slot& slot = SlotAt(index);
            if (slot.Status != State::Alive || (slot.Flags & FlagNested) != 0 ||
                (target != nullptr && !IsLinkedTo(index, *target)))
            {
                continue;
            }
            ++ended;
            if (complete)
            {
                CompleteSlot(index);
            }
            KillSlot(index);
        }
    }
    return ended;
}

void TweenManager::KillSlot(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if (slot.Status != State::Alive)
    {
        return;
    }
    slot.Status = State::Dead;
    slot.Generation = NextGeneration(slot.Generation);
    if (slot.Type == Kind::Sequence)
    {
        for (const SequenceItem& item : ColdAt(index).Items)
        {
            if (item.Child != NoSlot)
            {
                KillSlot(item.Child);
            }
        }
    }
}

void TweenManager::FreeSlot(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    if (slot.Type == Kind::Sequence)
    {
        for (const SequenceItem& item : cold.Items)
        {
            if (item.Child != NoSlot)
            {
                FreeChild(item.Child);
            }
        }
    }
    if (slot.Status == State::Alive)
    {
        slot.Generation = NextGeneration(slot.Generation);
    }
    slot.Status = State::Free;
    slot.Flags = 0;
    slot.Target = nullptr;
    slot.Life = nullptr;
    slot.Set = std::monostate{};
    cold.LifeToken.reset();
    cold.LinkTarget = nullptr;
    cold.OnStart = nullptr;
    cold.OnUpdate = nullptr;
    cold.OnComplete = nullptr;
    cold.Get = std::monostate{};
    GiveBack(_spareShakes, cold.ShakeOffsets);
    GiveBack(_spareTimelines, cold.Items);
    cold.Playhead = -1.0f;
    cold.Cursor = 0.0f;
    cold.LastStart = 0.0f;
    _free.push_back(index);
}

void TweenManager::FreeChild(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if ((slot.Flags & FlagListed) == 0)
    {
        FreeSlot(index);
        return;
    }
    // Its entry from before it joined the sequence is still in a list: that entry frees it.
    if (slot.Status == State::Alive)
    {
        slot.Generation = NextGeneration(slot.Generation);
    }
    slot.Status = State::Dead;
    slot.Flags = FlagListed;
}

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

// ---------------------------------------------------------------------------------------------
// Values

void TweenManager::CaptureStart(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    const bool relative = (slot.Flags & FlagRelative) != 0;
    auto startVector = [&](const glm::vec3& current)
    {
        if (slot.Axis == AllAxes)
        {
            slot.From = glm::vec4(current, 0.0f);
            if (relative)
            {
                slot.To += slot.From;
            }
        }
        else
        {
            slot.From.x = current[slot.Axis];
            if (relative)
            {
                slot.To.x += slot.From.x;
            }
        }
    };
    auto startScalar = [&](float current)
    {
        slot.From.x = current;
        if (relative)
        {
            slot.To.x += current;
        }
    };
    switch (slot.Type)
    {
    case Kind::Float:
        startScalar(std::get<std::function<float()>>(cold.Get)());
        break;
    case Kind::Int:
        startScalar(static_cast<float>(std::get<std::function<int()>>(cold.Get)()));
        break;
    case Kind::Vec2:
        slot.From = glm::vec4(std::get<std::function<glm::vec2()>>(cold.Get)(), 0.0f, 0.0f);
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Vec3:
        slot.From = glm::vec4(std::get<std::function<glm::vec3()>>(cold.Get)(), 0.0f);
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Vec4:
        slot.From = std::get<std::function<glm::vec4()>>(cold.Get)();
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Position:
        startVector(slot.Target->Position());
        break;
    case Kind::LocalPosition:
        startVector(slot.Target->LocalPosition());
        break;
    case Kind::LocalScale:
        startVector(slot.Target->LocalScale());
        break;
    case Kind::Jump:
        slot.Axis = AllAxes;
        startVector(slot.Target->Position());
        break;
    case Kind::Rotation:
    case Kind::LocalRotation:
    {
        const glm::quat current =
            slot.Type == Kind::Rotation ? slot.Target->Rotation() : slot.Target->LocalRotation();
        if (relative && (slot.Mode == RotateMode::Fast || slot.Mode == RotateMode::FastBeyond360))
        {
            // A relative rotation is a turn: about the world axes for a world rotation,
            // about the object's own axes for a local one.
            slot.Mode = slot.Type == Kind::Rotation ? RotateMode::WorldAxisAdd : RotateMode::LocalAxisAdd;
        }
        switch (slot.Mode)
        {
        case RotateMode::Fast:
            slot.From = FromQuat(current);
            slot.To = FromQuat(Math::Euler(glm::vec3(slot.To)));
            break;
        case RotateMode::FastBeyond360:
            slot.From = glm::vec4(Math::EulerAngles(current), 0.0f);
            break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            slot.From = FromQuat(current);
            break;
        }
        break;
    }
    case Kind::ShakeRotation:
        slot.From = FromQuat(slot.Target->LocalRotation());
        break;
    case Kind::LookAt:
    {
        const glm::quat current = slot.Target->Rotation();
        slot.From = FromQuat(current);
        glm::vec3 direction = cold.LookAtPoint - slot.Target->Position();
        if (cold.Constraint != AxisConstraint::None)
        {
            direction[static_cast<int>(cold.Constraint) - 1] = 0.0f;
        }
        slot.To = glm::length(direction) > 1e-6f ? FromQuat(Math::LookRotation(direction, cold.LookAtUp))
                                                 : slot.From;
        break;
    }
    case Kind::Sequence:
        break;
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

// Jump, shake and look-at: out of line, they read the cold data and are rare.
[[gnu::noinline]] void TweenManager::ApplyShapedMotion(Slot& slot, std::uint32_t index, float eased,
                                                       std::int32_t increments)
{
    switch (slot.Type)
    {
    case Kind::Jump:
    {
        const Cold& cold = ColdAt(index);
        glm::vec3 position = Mix(glm::vec3(slot.From), glm::vec3(slot.To), eased);
        if (increments != 0)
        {
            position += (glm::vec3(slot.To) - glm::vec3(slot.From)) * static_cast<float>(increments);
        }
        if ((slot.Flags & FlagSnapping) != 0)
        {
            position = Snap(position);
        }
        const float hops = eased * static_cast<float>(cold.JumpCount);
        const float hop = hops - std::floor(hops);
        position.y += cold.JumpPower * 4.0f * hop * (1.0f - hop);
        slot.Target->SetPosition(position);
        break;
    }
    case Kind::ShakeRotation:
    {
        const auto& offsets = ColdAt(index).ShakeOffsets;
        const float along = eased * static_cast<float>(offsets.size());
        const auto segment = static_cast<std::size_t>(along);
        glm::vec3 offset(0.0f);
        if (segment < offsets.size())
        {
            const glm::vec3 previous = segment == 0 ? glm::vec3(0.0f) : offsets[segment - 1];
            offset = Mix(previous, offsets[segment], along - static_cast<float>(segment));
        }
        slot.Target->SetLocalRotation(ToQuat(slot.From) * Math::Euler(offset));
        break;
    }
    case Kind::LookAt:
    {
        const glm::quat from = ToQuat(slot.From);
        const glm::quat to = ToQuat(slot.To);
        slot.Target->SetRotation(eased <= 0.0f ? from : eased >= 1.0f ? to : glm::slerp(from, to, eased));
        break;
    }
    default:
        break;
    }
}

} // namespace Engine::Tween
