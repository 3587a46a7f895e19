// The tween manager's values per kind: what a tween captures when it starts (free values,
// positions and scales, rotations by mode, look-at), and the shaped motions (jump, shake,
// look-at), written out of line because they read the cold data and are rare.
#include "Engine/Tween/TweenManager.h"

#include "Engine/Core/Transform.h"
#include "Engine/Tween/TweenMath.h"

#include <cmath>

namespace Engine::Tween
{

using namespace Detail;

// ---------------------------------------------------------------------------------------------
// Values

void TweenManager::CaptureStart(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    const bool relative = (slot.Flags & FlagRelative) != 0;
    switch (slot.Type)
    {
    case Kind::Float:
    case Kind::Vec2:
    case Kind::Vec3:
    case Kind::Vec4:
    case Kind::Int:
        // The getter is read when the tween starts, after any delay, so the motion begins from the
        // value of that moment.
        CaptureValue(slot, ColdAt(index).Get, relative);
        break;
    case Kind::Position:
        CaptureVector(slot, slot.Target->Position(), relative);
        break;
    case Kind::LocalPosition:
        CaptureVector(slot, slot.Target->LocalPosition(), relative);
        break;
    case Kind::LocalScale:
        CaptureVector(slot, slot.Target->LocalScale(), relative);
        break;
    case Kind::Jump:
        // The jump reads From and To as full vectors, while a single-axis capture would fill only
        // their x.
        slot.Axis = AllAxes;
        CaptureVector(slot, slot.Target->Position(), relative);
        break;
    case Kind::Rotation:
    case Kind::LocalRotation:
        CaptureRotation(slot, relative);
        break;
    case Kind::ShakeRotation:
        // To stays unused here, since a shake takes its motion from the offsets in the cold data.
        slot.From = FromQuat(slot.Target->LocalRotation());
        break;
    case Kind::LookAt:
        CaptureLookAt(slot, ColdAt(index));
        break;
    case Kind::Sequence:
        break;
    }
}

void TweenManager::CaptureValue(Slot& slot, const Getter& get, bool relative)
{
    // Scalars live in x. A relative end is an offset until now: with a current value of 10 and
    // To.x at 5, the tween runs from 10 to 15.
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
    // The getter must hold the function type that matches the kind; std::get throws on a mismatch.
    case Kind::Float:
        startScalar(std::get<std::function<float()>>(get)());
        return;
    case Kind::Int:
        startScalar(static_cast<float>(std::get<std::function<int()>>(get)()));
        return;
    case Kind::Vec2:
        slot.From = glm::vec4(std::get<std::function<glm::vec2()>>(get)(), 0.0f, 0.0f);
        break;
    case Kind::Vec3:
        slot.From = glm::vec4(std::get<std::function<glm::vec3()>>(get)(), 0.0f);
        break;
    case Kind::Vec4:
        slot.From = std::get<std::function<glm::vec4()>>(get)();
        break;
    default:
        return;
    }
    slot.To += relative ? slot.From : glm::vec4(0.0f);
}

void TweenManager::CaptureVector(Slot& slot, const glm::vec3& current, bool relative)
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
        // A single-axis tween keeps its numbers in x, whichever axis it moves. With Axis 1, a
        // current (3, 7, 2) and a relative 4, From.x becomes 7 and To.x 11.
        slot.From.x = current[slot.Axis];
        if (relative)
        {
            slot.To.x += slot.From.x;
        }
    }
}

void TweenManager::CaptureRotation(Slot& slot, bool relative)
{
    const glm::quat current =
        slot.Type == Kind::Rotation ? slot.Target->Rotation() : slot.Target->LocalRotation();
    // This has to precede the switch, which captures by the final mode. The two axis-add modes are
    // turns already and stay as they are.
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
        // To arrives as angles and becomes a quaternion, so whole extra turns are lost and the
        // slerp takes the short way round.
        slot.To = FromQuat(Math::Euler(glm::vec3(slot.To)));
        break;
    case RotateMode::FastBeyond360:
        // Both ends stay angles, which lets RotationAt mix them directly and keep turns beyond a
        // full circle.
        slot.From = glm::vec4(Math::EulerAngles(current), 0.0f);
        break;
    case RotateMode::LocalAxisAdd:
    case RotateMode::WorldAxisAdd:
        // To remains the angles to turn by; RotationAt applies the eased share of them to this
        // starting rotation.
        slot.From = FromQuat(current);
        break;
    }
}

// Both rotations are fixed at the start, so moving the object later does not re-aim the tween.
void TweenManager::CaptureLookAt(Slot& slot, const Cold& cold)
{
    slot.From = FromQuat(slot.Target->Rotation());
    glm::vec3 direction = cold.LookAtPoint - slot.Target->Position();
    if (cold.Constraint != AxisConstraint::None)
    {
        // Constraint values count from 1, so subtracting 1 gives the component to flatten. The
        // rest of the direction then lies in the plane across that axis.
        direction[static_cast<int>(cold.Constraint) - 1] = 0.0f;
    }
    // A point at the object's own position gives no direction to face, so the rotation is held.
    slot.To =
        glm::length(direction) > 1e-6f ? FromQuat(Math::LookRotation(direction, cold.LookAtUp)) : slot.From;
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
            // Each finished incremental loop shifts the path by its full length: from 0 to 5, loop
            // 2 runs from 10 to 15.
            position += (glm::vec3(slot.To) - glm::vec3(slot.From)) * static_cast<float>(increments);
        }
        if ((slot.Flags & FlagSnapping) != 0)
        {
            // Snapped before the hop is added, so the arc itself stays smooth.
            position = Snap(position);
        }
        const float hops = eased * static_cast<float>(cold.JumpCount);
        const float hop = hops - std::floor(hops);
        // The parabola is 0 at both ends of a hop and peaks at JumpPower. With two jumps, eased
        // 0.25 gives hop 0.5 and full height, while 0.5 and 1 give hop 0, on the ground.
        position.y += cold.JumpPower * 4.0f * hop * (1.0f - hop);
        slot.Target->SetPosition(position);
        break;
    }
    case Kind::ShakeRotation:
    {
        const auto& offsets = ColdAt(index).ShakeOffsets;
        const float along = eased * static_cast<float>(offsets.size());
        // With four offsets, eased 0.625 gives 2.5: segment 2, halfway from offsets[1] to
        // offsets[2].
        const auto segment = static_cast<std::size_t>(along);
        glm::vec3 offset(0.0f);
        // At eased 1 the segment equals the size, so the offset stays zero and the shake ends on
        // its starting rotation. An empty list does the same.
        if (segment < offsets.size())
        {
            const glm::vec3 previous = segment == 0 ? glm::vec3(0.0f) : offsets[segment - 1];
            offset = Mix(previous, offsets[segment], along - static_cast<float>(segment));
        }
        // Built from the captured rotation rather than the current one, so offsets do not pile up
        // from frame to frame.
        slot.Target->SetLocalRotation(ToQuat(slot.From) * Math::Euler(offset));
        break;
    }
    case Kind::LookAt:
    {
        const glm::quat from = ToQuat(slot.From);
        const glm::quat to = ToQuat(slot.To);
        // The ends are returned exactly, and a curve that overshoots is held at them.
        slot.Target->SetRotation(eased <= 0.0f ? from : eased >= 1.0f ? to : glm::slerp(from, to, eased));
        break;
    }
    default:
        break;
    }
}

} // namespace Engine::Tween
