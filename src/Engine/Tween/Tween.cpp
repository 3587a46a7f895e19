/*
 * Creates tweens and hands them out as light handles. Each factory function passes its arguments
 * to a Create method of the TweenManager and wraps the returned id in a Tween; the move and scale
 * families first meet in two local helpers that add the axis. The manager is looked up as a
 * service of the current Context on every call, so nothing is stored here. Creating needs that
 * manager to be there, while KillTweensOf and the Sequence handle's editing calls accept its
 * absence and do nothing.
 */
#include "Engine/Tween/Tween.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

namespace Engine::Tween
{

namespace Detail
{

// HasCurrent is asked first, so Current is never called without a context. The result can be null
// and callers must check it.
TweenManager* CurrentManager()
{
    return Context::HasCurrent() ? Context::Current().FindService<TweenManager>() : nullptr;
}

// Returns a reference, so callers have no null case to handle: a current Context with a
// TweenManager service is a precondition of creating a tween.
TweenManager& RequireManager()
{
    return Context::Current().Service<TweenManager>();
}

} // namespace Detail

namespace
{
constexpr int AllAxes = TweenManager::AllAxes;

// Carries a single-axis end value. It sits in x whatever the axis is: MoveZ to 5 sends (5, 0, 0)
// with axis 2, not (0, 0, 5).
glm::vec3 Scalar(float value)
{
    return {value, 0.0f, 0.0f};
}

// The axis is 0, 1 or 2 with the end value from Scalar, or AllAxes with a full vector. The two
// must match, or y and z of the end would be taken as zero.
Tween Position(Transform& target, const glm::vec3& end, int axis, bool local, float duration)
{
    return Tween(Detail::RequireManager().CreatePosition(target, end, axis, local, duration));
}

// There is no world or local choice as in Position: a scale tween works on the local scale only.
Tween LocalScale(Transform& target, const glm::vec3& end, int axis, float duration)
{
    return Tween(Detail::RequireManager().CreateScale(target, end, axis, duration));
}
} // namespace

// No target object is passed along, so whatever the getter and setter capture must stay valid for
// as long as the tween may call them. This holds for every To overload.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration)
{
    return Tween(
        Detail::RequireManager().CreateValue(std::move(getter), std::move(setter), endValue, duration));
}

Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
         float duration)
{
    return Tween(
        Detail::RequireManager().CreateValue(std::move(getter), std::move(setter), endValue, duration));
}

Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
         float duration)
{
    return Tween(
        Detail::RequireManager().CreateValue(std::move(getter), std::move(setter), endValue, duration));
}

Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
         float duration)
{
    return Tween(
        Detail::RequireManager().CreateValue(std::move(getter), std::move(setter), endValue, duration));
}

// When the callbacks are lambdas that fit both int and float, the type of endValue picks the
// overload: 10 selects this one and 10.0f the float one, while a plain 10.0 is ambiguous and does
// not compile.
Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration)
{
    return Tween(
        Detail::RequireManager().CreateValue(std::move(getter), std::move(setter), endValue, duration));
}

Tween Move(Transform& target, const glm::vec3& endPosition, float duration)
{
    return Position(target, endPosition, AllAxes, false, duration);
}

Tween MoveX(Transform& target, float endX, float duration)
{
    return Position(target, Scalar(endX), 0, false, duration);
}

Tween MoveY(Transform& target, float endY, float duration)
{
    return Position(target, Scalar(endY), 1, false, duration);
}

Tween MoveZ(Transform& target, float endZ, float duration)
{
    return Position(target, Scalar(endZ), 2, false, duration);
}

// The Local family differs from Move only in the local flag; axes and end values are passed the
// same way.
Tween LocalMove(Transform& target, const glm::vec3& endPosition, float duration)
{
    return Position(target, endPosition, AllAxes, true, duration);
}

Tween LocalMoveX(Transform& target, float endX, float duration)
{
    return Position(target, Scalar(endX), 0, true, duration);
}

Tween LocalMoveY(Transform& target, float endY, float duration)
{
    return Position(target, Scalar(endY), 1, true, duration);
}

Tween LocalMoveZ(Transform& target, float endZ, float duration)
{
    return Position(target, Scalar(endZ), 2, true, duration);
}

// Rotate and LocalRotate share one Create method and differ only in the flag after the mode.
Tween Rotate(Transform& target, const glm::vec3& endEulerDegrees, float duration, RotateMode mode)
{
    return Tween(Detail::RequireManager().CreateRotation(target, endEulerDegrees, mode, false, duration));
}

Tween LocalRotate(Transform& target, const glm::vec3& endEulerDegrees, float duration, RotateMode mode)
{
    return Tween(Detail::RequireManager().CreateRotation(target, endEulerDegrees, mode, true, duration));
}

// The glm constructor fills all three components, so 2 becomes (2, 2, 2). Scalar would not do
// here: it leaves y and z at zero and would flatten the target.
Tween Scale(Transform& target, float endScale, float duration)
{
    return LocalScale(target, glm::vec3(endScale), AllAxes, duration);
}

Tween Scale(Transform& target, const glm::vec3& endScale, float duration)
{
    return LocalScale(target, endScale, AllAxes, duration);
}

Tween ScaleX(Transform& target, float endX, float duration)
{
    return LocalScale(target, Scalar(endX), 0, duration);
}

Tween ScaleY(Transform& target, float endY, float duration)
{
    return LocalScale(target, Scalar(endY), 1, duration);
}

Tween ScaleZ(Transform& target, float endZ, float duration)
{
    return LocalScale(target, Scalar(endZ), 2, duration);
}

Tween Jump(Transform& target, const glm::vec3& endPosition, float jumpPower, int numJumps, float duration)
{
    return Tween(Detail::RequireManager().CreateJump(target, endPosition, jumpPower, numJumps, duration));
}

Tween ShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                    float randomness, bool fadeOut)
{
    return Tween(Detail::RequireManager().CreateShakeRotation(target, duration, strength, vibrato, randomness,
                                                              fadeOut));
}

Tween LookAt(Transform& target, const glm::vec3& worldPoint, float duration, AxisConstraint constraint,
             const glm::vec3& up)
{
    return Tween(Detail::RequireManager().CreateLookAt(target, worldPoint, duration, constraint, up));
}

// Uses the manager that may be absent, so it can be called when no Context is current; it then
// reports 0 tweens killed.
int KillTweensOf(const Trackable& target, bool complete)
{
    TweenManager* manager = Detail::CurrentManager();
    return manager != nullptr ? manager->KillTweensOf(target, complete) : 0;
}

// Tweens are matched by the Transform's object, so killing by the Transform or by its object gives
// the same result.
int KillTweensOf(const Transform& target, bool complete)
{
    return KillTweensOf(target.GetObject(), complete);
}

} // namespace Engine::Tween
