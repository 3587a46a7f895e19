#include "Engine/Tween/Tween.h"

#include "Engine/Core/Application.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Tween
{

// The handles' and factories' way into the manager's slots.
class TweenAccess
{
public:
    using Kind = TweenManager::Kind;
    using Slot = TweenManager::Slot;
    using SequenceItem = TweenManager::SequenceItem;
    using Cold = TweenManager::Cold;
    static constexpr std::uint16_t FlagStarted = TweenManager::FlagStarted;
    static constexpr std::uint16_t FlagNested = TweenManager::FlagNested;
    static constexpr std::uint16_t FlagRelative = TweenManager::FlagRelative;
    static constexpr std::uint16_t FlagUnscaled = TweenManager::FlagUnscaled;
    static constexpr std::uint16_t FlagSnapping = TweenManager::FlagSnapping;
    static constexpr std::uint16_t FlagOnStart = TweenManager::FlagOnStart;
    static constexpr std::uint16_t FlagOnUpdate = TweenManager::FlagOnUpdate;
    static constexpr std::uint16_t FlagOnComplete = TweenManager::FlagOnComplete;

    // The manager that made `id`, while it still runs; handles outlive applications in tests.
    static TweenManager* ManagerOf(TweenId id)
    {
        if (id.IsNull() || !Application::HasCurrent())
        {
            return nullptr;
        }
        TweenManager& manager = Application::Current().Tweens();
        return manager.Serial() == id.Manager ? &manager : nullptr;
    }

    static Slot* Find(TweenId id)
    {
        TweenManager* manager = ManagerOf(id);
        return manager != nullptr ? manager->Find(id) : nullptr;
    }

    static TweenManager::Cold& ColdOf(TweenId id) { return ManagerOf(id)->ColdAt(id.Index); }
    static void KillSlot(TweenId id) { ManagerOf(id)->KillSlot(id.Index); }
    static void CompleteSlot(TweenId id) { ManagerOf(id)->Complete(id.Index); }
    static void Link(TweenId id, const Trackable& target) { ManagerOf(id)->Link(id.Index, target); }

    template <class T>
    static Tween MakeValue(Kind kind, std::function<T()> getter, std::function<void(T)> setter, glm::vec4 end,
                           float duration)
    {
        if (!getter || !setter)
        {
            throw ArgumentException("A value tween needs both a getter and a setter.");
        }
        TweenManager& manager = Begin(duration);
        const TweenId id = manager.Allocate(kind);
        Slot& slot = manager.SlotAt(id.Index);
        TweenManager::SetDuration(slot, duration);
        slot.To = end;
        slot.Set.template emplace<std::function<void(T)>>(std::move(setter));
        manager.ColdAt(id.Index).Get.template emplace<std::function<T()>>(std::move(getter));
        return Tween(id);
    }

    static Tween MakeTransform(Kind kind, Transform& target, glm::vec4 end, std::uint8_t axis, float duration)
    {
        TweenManager& manager = Begin(duration);
        const TweenId id = manager.Allocate(kind);
        Slot& slot = manager.SlotAt(id.Index);
        TweenManager::SetDuration(slot, duration);
        slot.To = end;
        slot.Axis = axis;
        slot.Target = &target;
        manager.Link(id.Index, target.GetObject());
        return Tween(id);
    }

    static Sequence MakeSequence()
    {
        TweenManager& manager = Application::Current().Tweens();
        return Sequence(manager.Allocate(Kind::Sequence));
    }

    static bool IsTransformKind(Kind kind) { return kind >= Kind::Position && kind <= Kind::LookAt; }

    enum class Placement
    {
        Append,
        Join,
        Insert,
    };

    static void Add(TweenId sequence, TweenId tween, Placement placement, float at)
    {
        Slot* slot = EditableSequence(sequence);
        if (slot == nullptr)
        {
            return;
        }
        Slot* child = Find(tween);
        if (child == nullptr)
        {
            return;
        }
        if (child->Type == Kind::Sequence)
        {
            throw InvalidOperationException("A sequence cannot hold another sequence.");
        }
        if ((child->Flags & TweenManager::FlagNested) != 0)
        {
            throw InvalidOperationException("The tween is already part of a sequence.");
        }
        if ((child->Flags & TweenManager::FlagStarted) != 0)
        {
            throw InvalidOperationException("A tween that has started cannot be added to a sequence.");
        }
        const TweenManager::Cold& cold = ColdOf(sequence);
        const float start = placement == Placement::Append ? cold.Cursor
                            : placement == Placement::Join ? cold.LastStart
                                                           : std::max(at, 0.0f);
        ManagerOf(sequence)->AddToSequence(sequence.Index, tween.Index, start);
    }

    static void AddInterval(TweenId sequence, float seconds)
    {
        if (EditableSequence(sequence) == nullptr)
        {
            return;
        }
        TweenManager::Cold& cold = ColdOf(sequence);
        cold.LastStart = cold.Cursor;
        cold.Cursor += std::max(seconds, 0.0f);
    }

    static void AddCallback(TweenId sequence, Placement placement, float at, std::function<void()> callback)
    {
        if (EditableSequence(sequence) == nullptr)
        {
            return;
        }
        TweenManager::Cold& cold = ColdOf(sequence);
        SequenceItem item;
        item.Start = placement == Placement::Append ? cold.Cursor
                     : placement == Placement::Join ? cold.LastStart
                                                    : std::max(at, 0.0f);
        item.End = item.Start;
        item.Callback = std::move(callback);
        cold.LastStart = item.Start;
        cold.Cursor = std::max(cold.Cursor, item.Start);
        cold.Items.push_back(std::move(item));
    }

    static void SetCallback(TweenId id, std::function<void()> TweenManager::Cold::*member, std::uint16_t flag,
                            std::function<void()> callback)
    {
        Slot* slot = Find(id);
        if (slot == nullptr)
        {
            return;
        }
        if (callback)
        {
            slot->Flags |= flag;
        }
        else
        {
            slot->Flags &= static_cast<std::uint16_t>(~flag);
        }
        ColdOf(id).*member = std::move(callback);
    }

    static void SetFlag(TweenId id, std::uint16_t flag, bool on)
    {
        if (Slot* slot = Find(id))
        {
            slot->Flags = on ? slot->Flags | flag : slot->Flags & static_cast<std::uint16_t>(~flag);
        }
    }

    static TweenManager& Begin(float duration)
    {
        if (!(duration >= 0.0f))
        {
            throw ArgumentOutOfRangeException("A tween's duration must be 0 or more seconds, not " +
                                              std::to_string(duration) + ".");
        }
        return Application::Current().Tweens();
    }

private:
    static Slot* EditableSequence(TweenId sequence)
    {
        Slot* slot = Find(sequence);
        if (slot == nullptr || slot->Type != Kind::Sequence)
        {
            return nullptr;
        }
        if ((slot->Flags & TweenManager::FlagStarted) != 0)
        {
            throw InvalidOperationException("A sequence cannot change once it has started.");
        }
        return slot;
    }
};

// ---------------------------------------------------------------------------------------------
// Handle operations

namespace Detail
{

void SetEase(TweenId id, Ease ease)
{
    if (auto* slot = TweenAccess::Find(id))
    {
        slot->Curve = ease;
    }
}

void SetLoops(TweenId id, int loops, LoopType type)
{
    auto* slot = TweenAccess::Find(id);
    // A sequence has already placed its tweens by their length.
    if (slot == nullptr || (slot->Flags & TweenAccess::FlagNested) != 0)
    {
        return;
    }
    slot->Loops = loops < 0 ? -1 : std::max(loops, 1);
    slot->Loop = type;
}

void SetDelay(TweenId id, float seconds)
{
    auto* slot = TweenAccess::Find(id);
    if (slot == nullptr || (slot->Flags & (TweenAccess::FlagStarted | TweenAccess::FlagNested)) != 0)
    {
        return;
    }
    slot->Delay = std::max(seconds, 0.0f);
}

void SetRelative(TweenId id, bool relative)
{
    auto* slot = TweenAccess::Find(id);
    if (slot == nullptr || (slot->Flags & TweenAccess::FlagStarted) != 0)
    {
        return;
    }
    TweenAccess::SetFlag(id, TweenAccess::FlagRelative, relative);
}

void SetUpdate(TweenId id, bool unscaled)
{
    TweenAccess::SetFlag(id, TweenAccess::FlagUnscaled, unscaled);
}

void SetSnapping(TweenId id, bool snapping)
{
    TweenAccess::SetFlag(id, TweenAccess::FlagSnapping, snapping);
}

void SetLink(TweenId id, const Trackable& target)
{
    auto* slot = TweenAccess::Find(id);
    if (slot == nullptr)
    {
        return;
    }
    if (TweenAccess::IsTransformKind(slot->Type))
    {
        throw InvalidOperationException("A transform tween is linked to its transform's object.");
    }
    TweenAccess::Link(id, target);
}

void OnStart(TweenId id, std::function<void()> callback)
{
    TweenAccess::SetCallback(id, &TweenAccess::Cold::OnStart, TweenAccess::FlagOnStart, std::move(callback));
}

void OnUpdate(TweenId id, std::function<void()> callback)
{
    TweenAccess::SetCallback(id, &TweenAccess::Cold::OnUpdate, TweenAccess::FlagOnUpdate,
                             std::move(callback));
}

void OnComplete(TweenId id, std::function<void()> callback)
{
    TweenAccess::SetCallback(id, &TweenAccess::Cold::OnComplete, TweenAccess::FlagOnComplete,
                             std::move(callback));
}

void Kill(TweenId id, bool complete)
{
    auto* slot = TweenAccess::Find(id);
    if (slot == nullptr)
    {
        return;
    }
    if ((slot->Flags & TweenAccess::FlagNested) != 0)
    {
        // Inside a sequence only killing is allowed: the sequence plays on without it.
        if (!complete)
        {
            TweenAccess::KillSlot(id);
        }
        return;
    }
    if (complete)
    {
        TweenAccess::CompleteSlot(id);
    }
    TweenAccess::KillSlot(id);
}

void Complete(TweenId id)
{
    if (TweenAccess::Find(id) != nullptr)
    {
        TweenAccess::CompleteSlot(id);
    }
}

bool IsActive(TweenId id)
{
    return TweenAccess::Find(id) != nullptr;
}

bool IsPlaying(TweenId id)
{
    const auto* slot = TweenAccess::Find(id);
    return slot != nullptr && (slot->Flags & TweenAccess::FlagStarted) != 0;
}

float Duration(TweenId id, bool includeLoops)
{
    const auto* slot = TweenAccess::Find(id);
    if (slot == nullptr)
    {
        return 0.0f;
    }
    // A sequence learns its length as it is built and fixes it when it starts.
    const float loop =
        slot->Type == TweenAccess::Kind::Sequence && (slot->Flags & TweenAccess::FlagStarted) == 0
            ? TweenAccess::ColdOf(id).Cursor
            : slot->Duration;
    if (!includeLoops)
    {
        return loop;
    }
    return slot->Loops < 0 ? std::numeric_limits<float>::infinity() : loop * static_cast<float>(slot->Loops);
}

int CompletedLoops(TweenId id)
{
    const auto* slot = TweenAccess::Find(id);
    return slot != nullptr ? slot->CompletedLoops : 0;
}

} // namespace Detail

// ---------------------------------------------------------------------------------------------
// Sequences

Sequence& Sequence::Append(const Tween& tween)
{
    TweenAccess::Add(_id, tween.Id(), TweenAccess::Placement::Append, 0.0f);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween)
{
    TweenAccess::Add(_id, tween.Id(), TweenAccess::Placement::Join, 0.0f);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween)
{
    TweenAccess::Add(_id, tween.Id(), TweenAccess::Placement::Insert, atSeconds);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    TweenAccess::AddInterval(_id, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    TweenAccess::AddCallback(_id, TweenAccess::Placement::Append, 0.0f, std::move(callback));
    return *this;
}

Sequence& Sequence::JoinCallback(std::function<void()> callback)
{
    TweenAccess::AddCallback(_id, TweenAccess::Placement::Join, 0.0f, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback)
{
    TweenAccess::AddCallback(_id, TweenAccess::Placement::Insert, atSeconds, std::move(callback));
    return *this;
}

Sequence NewSequence()
{
    return TweenAccess::MakeSequence();
}

// ---------------------------------------------------------------------------------------------
// Factories

using Kind = TweenAccess::Kind;

namespace
{
constexpr std::uint8_t AllAxes = 3;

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

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration)
{
    return TweenAccess::MakeValue<float>(Kind::Float, std::move(getter), std::move(setter), Scalar(endValue),
                                         duration);
}

Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
         float duration)
{
    return TweenAccess::MakeValue<glm::vec2>(Kind::Vec2, std::move(getter), std::move(setter),
                                             glm::vec4(endValue, 0.0f, 0.0f), duration);
}

Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
         float duration)
{
    return TweenAccess::MakeValue<glm::vec3>(Kind::Vec3, std::move(getter), std::move(setter),
                                             glm::vec4(endValue, 0.0f), duration);
}

Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
         float duration)
{
    return TweenAccess::MakeValue<glm::vec4>(Kind::Vec4, std::move(getter), std::move(setter), endValue,
                                             duration);
}

Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration)
{
    return TweenAccess::MakeValue<int>(Kind::Int, std::move(getter), std::move(setter),
                                       Scalar(static_cast<float>(endValue)), duration);
}

Tween Move(Transform& target, const glm::vec3& endPosition, float duration)
{
    return TweenAccess::MakeTransform(Kind::Position, target, glm::vec4(endPosition, 0.0f), AllAxes,
                                      duration);
}

Tween MoveX(Transform& target, float endX, float duration)
{
    return TweenAccess::MakeTransform(Kind::Position, target, Scalar(endX), 0, duration);
}

Tween MoveY(Transform& target, float endY, float duration)
{
    return TweenAccess::MakeTransform(Kind::Position, target, Scalar(endY), 1, duration);
}

Tween MoveZ(Transform& target, float endZ, float duration)
{
    return TweenAccess::MakeTransform(Kind::Position, target, Scalar(endZ), 2, duration);
}

Tween LocalMove(Transform& target, const glm::vec3& endPosition, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalPosition, target, glm::vec4(endPosition, 0.0f), AllAxes,
                                      duration);
}

Tween LocalMoveX(Transform& target, float endX, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalPosition, target, Scalar(endX), 0, duration);
}

Tween LocalMoveY(Transform& target, float endY, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalPosition, target, Scalar(endY), 1, duration);
}

Tween LocalMoveZ(Transform& target, float endZ, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalPosition, target, Scalar(endZ), 2, duration);
}

Tween Rotate(Transform& target, const glm::vec3& endEulerDegrees, float duration, RotateMode mode)
{
    Tween tween = TweenAccess::MakeTransform(Kind::Rotation, target, glm::vec4(endEulerDegrees, 0.0f),
                                             AllAxes, duration);
    TweenAccess::Find(tween.Id())->Mode = mode;
    return tween;
}

Tween LocalRotate(Transform& target, const glm::vec3& endEulerDegrees, float duration, RotateMode mode)
{
    Tween tween = TweenAccess::MakeTransform(Kind::LocalRotation, target, glm::vec4(endEulerDegrees, 0.0f),
                                             AllAxes, duration);
    TweenAccess::Find(tween.Id())->Mode = mode;
    return tween;
}

Tween Scale(Transform& target, float endScale, float duration)
{
    return Scale(target, glm::vec3(endScale), duration);
}

Tween Scale(Transform& target, const glm::vec3& endScale, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalScale, target, glm::vec4(endScale, 0.0f), AllAxes, duration);
}

Tween ScaleX(Transform& target, float endX, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalScale, target, Scalar(endX), 0, duration);
}

Tween ScaleY(Transform& target, float endY, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalScale, target, Scalar(endY), 1, duration);
}

Tween ScaleZ(Transform& target, float endZ, float duration)
{
    return TweenAccess::MakeTransform(Kind::LocalScale, target, Scalar(endZ), 2, duration);
}

Tween Jump(Transform& target, const glm::vec3& endPosition, float jumpPower, int numJumps, float duration)
{
    Tween tween =
        TweenAccess::MakeTransform(Kind::Jump, target, glm::vec4(endPosition, 0.0f), AllAxes, duration);
    auto& cold = TweenAccess::ColdOf(tween.Id());
    cold.JumpPower = jumpPower;
    cold.JumpCount = std::max(numJumps, 0);
    return tween;
}

Tween ShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool fadeOut)
{
    Tween tween = TweenAccess::MakeTransform(Kind::ShakeRotation, target, glm::vec4(0.0f), AllAxes, duration);
    const int count = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<glm::vec3>& offsets = TweenAccess::ColdOf(tween.Id()).ShakeOffsets;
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
    return tween;
}

Tween LookAt(Transform& target, const glm::vec3& worldPoint, float duration, AxisConstraint constraint,
             const glm::vec3& up)
{
    Tween tween = TweenAccess::MakeTransform(Kind::LookAt, target, glm::vec4(0.0f), AllAxes, duration);
    auto& cold = TweenAccess::ColdOf(tween.Id());
    cold.LookAtPoint = worldPoint;
    cold.LookAtUp = up;
    cold.Constraint = constraint;
    return tween;
}

int KillTweensOf(const Trackable& target, bool complete)
{
    return Application::HasCurrent() ? Application::Current().Tweens().KillTweensOf(target, complete) : 0;
}

int KillTweensOf(const Transform& target, bool complete)
{
    return KillTweensOf(target.GetObject(), complete);
}

} // namespace Engine::Tween
