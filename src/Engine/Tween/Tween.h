// Tweens: handles and the functions that make them. A tween animates one value
// from where it is when the tween starts (its first update, after any delay) to an
// end value. The TweenManager owns every tween; a Tween or Sequence handle only names
// one by its TweenId and forwards to the current application's manager, so it stays safe
// to use after the tween (or the application) has ended: it then reads inactive and every
// call does nothing. A handle never keeps anything alive.
//
//   using namespace Engine;
//   Tween::Tween hop = Tween::MoveY(transform, 2.0f, 0.5f).SetEase(Tween::Ease::OutQuad)
//                          .SetLoops(2, Tween::LoopType::Yoyo).OnComplete([] { ... });
//   hop.Kill();                      // stops it where it is; OnComplete never runs
//
// Making tweens (all need a running Application; the duration is in seconds, >= 0):
//   To(getter, setter, end, d)            float, glm::vec2, glm::vec3, glm::vec4 (colours), int
//   Move / MoveX / MoveY / MoveZ          world position (all axes or one)
//   LocalMove / LocalMoveX / Y / Z        local position
//   Rotate / LocalRotate                  world or local rotation to Euler angles (degrees), RotateMode
//   Scale (uniform or glm::vec3), ScaleX / ScaleY / ScaleZ    local scale
//   Jump(t, end, power, count, d)         world position along `count` hops of height `power`
//   ShakeRotation(t, d, strength, ...)    local rotation shaken about where it is, ending there
//   LookAt(t, point, d, constraint, up)   world rotation turned to face a world point
//   NewSequence() (Sequence.h)            a timeline of tweens, intervals and callbacks
//   KillTweensOf(target, complete)        every tween linked to an object or component
//
// Linking: a transform tween is linked to its transform's object; a free-value tween or a
// sequence can be linked with SetLink. A linked tween dies, without completing and without
// touching its target again, once the target is destroyed. A sequence dies with the target
// of any tween it holds.
//
// Defaults: ease OutQuad (sequences Linear), one loop, no delay, absolute end values,
// scaled game time. Options set after a tween has started change only what is still to come
// (ease, loops, callbacks); SetDelay and SetRelative must come before it starts.
//
// Shortcuts for other modules (a UI element's anchored position or colour) are To tweens
// over the element's getter and setter, linked to the element with SetLink.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenManager.h"
#include "Engine/Tween/TweenTypes.h"

#include <functional>
#include <utility>

namespace Engine
{
class Transform;
}

namespace Engine::Tween
{

namespace Detail
{
// The running application's tween manager, or nullptr when there is none: handles stay
// usable (and inert) after the application that made them has gone.
TweenManager* CurrentManager();
// The running application's tween manager; making a tween needs one.
TweenManager& RequireManager();
} // namespace Detail

// The operations Tween and Sequence share; each setter returns the handle for chaining.
// Every call goes to the manager, which ignores ids of ended tweens and of other managers.
template <class Self> class TweenControls
{
public:
    // Easing of each loop (of a sequence: of its whole timeline).
    Self& SetEase(Ease ease) { return Forward(&TweenManager::SetEase, ease); }
    // `loops` is the number of plays (2 with Yoyo is out and back); -1 plays for ever. 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        return Forward(&TweenManager::SetLoops, loops, type);
    }
    // Seconds to wait before starting; the start value is read when the wait ends.
    Self& SetDelay(float seconds) { return Forward(&TweenManager::SetDelay, seconds); }
    // The end value is an offset from the start value. For Rotate and LocalRotate it is a turn
    // by Euler angles: about the world axes for Rotate, about the object's own axes for LocalRotate.
    Self& SetRelative(bool relative = true) { return Forward(&TweenManager::SetRelative, relative); }
    // true: advances by unscaled time, so it runs while the game's time scale is 0.
    Self& SetUpdate(bool unscaled) { return Forward(&TweenManager::SetUpdate, unscaled); }
    // Rounds every written value to whole numbers (pixels).
    Self& SetSnapping(bool snapping = true) { return Forward(&TweenManager::SetSnapping, snapping); }
    // Free-value tweens and sequences: dies with `target`. Transform tweens are always linked
    // to their object; linking one elsewhere raises InvalidOperationException.
    Self& SetLink(const Trackable& target) { return Forward(&TweenManager::SetLink, target); }
    // Once, when the tween starts (after its delay, before its first value is written).
    Self& OnStart(std::function<void()> callback)
    {
        return Forward(&TweenManager::OnStart, std::move(callback));
    }
    // After every step that wrote a value.
    Self& OnUpdate(std::function<void()> callback)
    {
        return Forward(&TweenManager::OnUpdate, std::move(callback));
    }
    // Once, when the last loop ends or Complete is called; never after Kill without completing.
    Self& OnComplete(std::function<void()> callback)
    {
        return Forward(&TweenManager::OnComplete, std::move(callback));
    }

    // Ends the tween where it is; with `complete`, first as Complete() does.
    void Kill(bool complete = false) const
    {
        if (TweenManager* manager = Detail::CurrentManager())
        {
            manager->Kill(_id, complete);
        }
    }
    // Jumps to the end value (of an endless tween: to the end of the loop it is in),
    // runs OnUpdate and OnComplete, then ends the tween. Tweens inside a sequence ignore it.
    void Complete() const
    {
        if (TweenManager* manager = Detail::CurrentManager())
        {
            manager->Complete(_id);
        }
    }
    // True until the tween has completed or been killed.
    bool IsActive() const
    {
        const TweenManager* manager = Detail::CurrentManager();
        return manager != nullptr && manager->IsAlive(_id);
    }
    // Active and started (past its delay).
    bool IsPlaying() const
    {
        const TweenManager* manager = Detail::CurrentManager();
        return manager != nullptr && manager->IsPlaying(_id);
    }
    // Seconds of one loop, or of all loops (infinity for endless); 0 when inactive.
    float Duration(bool includeLoops = true) const
    {
        const TweenManager* manager = Detail::CurrentManager();
        return manager != nullptr ? manager->Duration(_id, includeLoops) : 0.0f;
    }
    int CompletedLoops() const
    {
        const TweenManager* manager = Detail::CurrentManager();
        return manager != nullptr ? manager->CompletedLoops(_id) : 0;
    }

    TweenId Id() const { return _id; }
    explicit operator bool() const { return IsActive(); }

protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : _id(id) {}
    ~TweenControls() = default;

    TweenId _id;

private:
    template <class... Parameters, class... Args>
    Self& Forward(void (TweenManager::*method)(TweenId, Parameters...), Args&&... args)
    {
        if (TweenManager* manager = Detail::CurrentManager())
        {
            (manager->*method)(_id, std::forward<Args>(args)...);
        }
        return static_cast<Self&>(*this);
    }
};

// Handle of one tween (or of a sequence, converted).
class Tween final : public TweenControls<Tween>
{
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenControls(id) {}
};

// Free values, read through `getter` when the tween starts and written through `setter`.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 endValue,
         float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 endValue,
         float duration);
// Also the colour tween: RGBA components interpolate independently.
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 endValue,
         float duration);
// Written rounded to the nearest integer.
Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration);

Tween Move(Transform& target, const glm::vec3& endPosition, float duration);
Tween MoveX(Transform& target, float endX, float duration);
Tween MoveY(Transform& target, float endY, float duration);
Tween MoveZ(Transform& target, float endZ, float duration);
Tween LocalMove(Transform& target, const glm::vec3& endPosition, float duration);
Tween LocalMoveX(Transform& target, float endX, float duration);
Tween LocalMoveY(Transform& target, float endY, float duration);
Tween LocalMoveZ(Transform& target, float endZ, float duration);

Tween Rotate(Transform& target, const glm::vec3& endEulerDegrees, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const glm::vec3& endEulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);

Tween Scale(Transform& target, float endScale, float duration);
Tween Scale(Transform& target, const glm::vec3& endScale, float duration);
Tween ScaleX(Transform& target, float endX, float duration);
Tween ScaleY(Transform& target, float endY, float duration);
Tween ScaleZ(Transform& target, float endZ, float duration);

// The ease shapes the overall progress; each hop rises and falls as a parabola.
Tween Jump(Transform& target, const glm::vec3& endPosition, float jumpPower, int numJumps, float duration);

// About `vibrato` shakes per second, each up to `strength` degrees per axis, each new direction
// turned up to `randomness` degrees from the reverse of the last; with `fadeOut` they die down.
// Ends at the rotation the tween started from.
Tween ShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

// The end rotation is worked out when the tween starts, from where the object is then.
Tween LookAt(Transform& target, const glm::vec3& worldPoint, float duration,
             AxisConstraint constraint = AxisConstraint::None, const glm::vec3& up = Math::Up);

// Kills (or completes) every tween linked to the target; returns how many ended.
int KillTweensOf(const Trackable& target, bool complete = false);
// The tweens of a transform are linked to its object.
int KillTweensOf(const Transform& target, bool complete = false);

} // namespace Engine::Tween
