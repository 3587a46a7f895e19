/*
 * Eases a weight between 0 and 1 as a bool parameter changes and poses up to three child objects
 * from it. Reflect has to run before Start for authored child names to count, because Start looks
 * the children up once. Update then advances weight and phase, and Pose computes each pose from
 * the stored rest pose, not from the last frame, so errors do not add up.
 */
#include "Engine/Animation/Animator.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine
{

bool Animator::GetBool(int id) const
{
    auto it = _bools.find(id);
    return it != _bools.end() && it->second;
}

void Animator::Reflect(FieldReader& reader)
{
    reader.Field("_walkParameter", _walkParameter)
        .Field("_bodyChild", _bodyChild)
        .Field("_leftLegChild", _leftLegChild)
        .Field("_rightLegChild", _rightLegChild)
        .Field("_stepsPerSecond", _stepsPerSecond)
        .Field("_legSwingDegrees", _legSwingDegrees)
        .Field("_bodyBobHeight", _bodyBobHeight)
        .Field("_blendSeconds", _blendSeconds);
}

// Looks at direct children only and takes the first match. Without one the part stays empty and
// Pose skips it.
Animator::Part Animator::FindPart(const std::string& childName) const
{
    for (const auto& child : GetObject().Children())
    {
        if (child->Name() == childName)
        {
            const Transform& transform = child->GetTransform();
            return {Ref<Object>(*child), transform.LocalPosition(), transform.LocalRotation()};
        }
    }
    return {};
}

// The rest pose is the authored one, taken before the first frame of animation.
void Animator::Start()
{
    _body = FindPart(_bodyChild);
    _leftLeg = FindPart(_leftLegChild);
    _rightLeg = FindPart(_rightLegChild);
}

void Animator::Update()
{
    const float target = GetBool(_walkParameter) ? 1.0f : 0.0f;
    // The frame that brought the weight to 0 has already posed the parts at rest. A full walk must
    // not stop here, since its phase still moves.
    if (_weight == target && target == 0.0f)
    {
        return;
    }
    // A 0.05 s frame with a 0.2 s blend moves the weight by 0.25; a blend time of 0 jumps at once.
    // The clamp below lands exactly on the target, which the equality test above relies on.
    const float step = _blendSeconds > 0.0f ? Time::DeltaTime() / _blendSeconds : 1.0f;
    _weight = target > _weight ? std::min(target, _weight + step) : std::max(target, _weight - step);
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    // Wrapping keeps the angle small over long walks, and the reset makes the next walk start from
    // sine 0.
    _phase = _weight > 0.0f ? std::fmod(_phase + twoPi * _stepsPerSecond * Time::DeltaTime(), twoPi) : 0.0f;
    Pose();
}

void Animator::Pose()
{
    // Smoothstep on the weight, so the walk neither starts nor stops with a jolt.
    const float blend = _weight * _weight * (3.0f - 2.0f * _weight);
    // A weight of 0.25 gives a blend of 0.0625 * 2.5, about 0.156, so a 25 degree swing peaks near
    // 3.9 degrees.
    const float swing = _legSwingDegrees * std::sin(_phase) * blend;
    if (Object* body = _body.Target.Get())
    {
        const float bob = _bodyBobHeight * std::abs(std::sin(_phase)) * blend;
        body->GetTransform().SetLocalPosition(_body.RestPosition + glm::vec3(0.0f, bob, 0.0f));
    }
    if (Object* leg = _leftLeg.Target.Get())
    {
        leg->GetTransform().SetLocalRotation(_leftLeg.RestRotation * Math::Euler({swing, 0.0f, 0.0f}));
    }
    if (Object* leg = _rightLeg.Target.Get())
    {
        leg->GetTransform().SetLocalRotation(_rightLeg.RestRotation * Math::Euler({-swing, 0.0f, 0.0f}));
    }
}

} // namespace Engine

LATTE_REGISTER_COMPONENT(Engine::Animator)
