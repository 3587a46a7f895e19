// Ready-made motion effects for any object: a jelly hop in place, two jumps to a
// target and a bouncing scatter. Each starts its tweens at once, holds no state, and
// runs `doOnComplete` (may be empty) once when its sequence ends. The tweens are linked
// to the object: if it is destroyed they stop and the callback never runs.
#pragma once

#include "Engine/Core/Math.h"

#include <functional>

namespace Engine
{
class Transform;
}

namespace Orvik::OrvikUtils::Runtime::TransformAnimations
{

class TransformAnimations
{
public:
    TransformAnimations() = delete;

    // A hop of one unit up and back with squash and stretch, then a bouncing settle:
    // 1.25 s; ends at the starting height with a scale of exactly 1 on every axis.
    static void ScaleWithJellyJumpBounce(Engine::Transform& transform, std::function<void()> doOnComplete);

    // Faces the target's forward axis at once, then jumps onto the target's position (read
    // now) in `jumpTime` seconds, peaking at 1.4 times the higher of the two heights. The
    // local scale is restored at the end.
    static void JumpToTargetWithFaceFront(Engine::Transform& transform,
                                          const Engine::Transform& targetTransform, float jumpTime,
                                          std::function<void()> doOnComplete);

    // Jumps to `targetPosition` (world) in 0.5 s, doubling its scale on the way up; the
    // scale is set back when it lands.
    static void JumpToTargetWithScale(Engine::Transform& transform, const glm::vec3& targetPosition,
                                      std::function<void()> doOnComplete);

    // Lands on `moveDirection` (a world position, despite the name) with two bounces: the
    // callback comes after 0.7 s, while the sideways motion goes on to 1 s. Destroys nothing;
    // a caller that wants the object gone does so in the callback.
    static void ScatterAroundAndDestroy(Engine::Transform& transform, const glm::vec3& moveDirection,
                                        std::function<void()> doOnComplete);
};

} // namespace Orvik::OrvikUtils::Runtime::TransformAnimations
