/*
 * Builds each effect from a sequence that drives the height, with Append starting a step after the
 * previous one and Join running a tween beside it. The three travelling effects add separate
 * linear tweens for X and Z, so the object follows an arc while its ground speed stays even.
 * Completion hangs on the height sequence alone, not on the sideways tweens. No method stops
 * tweens that already run on the transform.
 */
#include "Orvik/OrvikUtils/Runtime/TransformAnimations/TransformAnimations.h"

#include "Engine/Core/Transform.h"
#include "Engine/Tween/Sequence.h"
#include "Engine/Tween/Tween.h"

#include <algorithm>
#include <utility>

namespace Orvik::OrvikUtils::Runtime::TransformAnimations
{

namespace Tween = Engine::Tween;
using Tween::Ease;

namespace
{
constexpr float PeakFactor = 1.4f;

// Runs the optional callback, if any, when the sequence completes.
void CompleteWith(Tween::Sequence& sequence, std::function<void()> doOnComplete)
{
    // An empty std::function throws when called, so it is never registered.
    if (doOnComplete)
    {
        sequence.OnComplete(std::move(doOnComplete));
    }
}

// Horizontal travel beside the vertical sequence: world X and Z, linear.
void MoveAcross(Engine::Transform& transform, const glm::vec3& target, float duration)
{
    // Y is left out because the caller's sequence drives it; a tween here would compete for the
    // same axis.
    Tween::MoveX(transform, target.x, duration).SetEase(Ease::Linear);
    Tween::MoveZ(transform, target.z, duration).SetEase(Ease::Linear);
}
} // namespace

void TransformAnimations::ScaleWithJellyJumpBounce(Engine::Transform& transform,
                                                   std::function<void()> doOnComplete)
{
    // The height steps are relative and cancel out: from 3 up to 4 and back to 3. The scale steps
    // are absolute, so an object that began at scale 2 still settles at 1.
    constexpr float hop = 0.25f;
    Tween::Sequence sequence = Tween::NewSequence();
    // Up and stretched tall ...
    sequence.Append(Tween::MoveY(transform, 1.0f, hop).SetRelative().SetEase(Ease::OutQuad))
        .Join(Tween::ScaleX(transform, 0.6f, hop).SetEase(Ease::OutQuad))
        .Join(Tween::ScaleY(transform, 1.4f, hop).SetEase(Ease::OutQuad))
        .Join(Tween::ScaleZ(transform, 0.6f, hop).SetEase(Ease::OutQuad));
    // ... down and squashed flat ...
    sequence.Append(Tween::MoveY(transform, -1.0f, hop).SetRelative().SetEase(Ease::InQuad))
        .Join(Tween::ScaleX(transform, 1.4f, hop).SetEase(Ease::InQuad))
        .Join(Tween::ScaleY(transform, 0.6f, hop).SetEase(Ease::InQuad))
        .Join(Tween::ScaleZ(transform, 1.4f, hop).SetEase(Ease::InQuad));
    // ... and a wobbling settle at exactly 1.
    sequence.Append(Tween::Scale(transform, 1.0f, 0.75f).SetEase(Ease::OutBounce));
    CompleteWith(sequence, std::move(doOnComplete));
}

void TransformAnimations::JumpToTargetWithFaceFront(Engine::Transform& transform,
                                                    const Engine::Transform& targetTransform, float jumpTime,
                                                    std::function<void()> doOnComplete)
{
    const float startHeight = transform.Position().y;
    // Copied now, since the completion lambda needs it after this method has returned.
    const glm::vec3 scale = transform.LocalScale();
    const glm::vec3 target = targetTransform.Position();
    transform.SetRotation(Engine::Math::LookRotation(targetTransform.Forward()));

    // The full jumpTime equals the two vertical halves together, so both motions arrive at the
    // same moment.
    MoveAcross(transform, target, jumpTime);
    // The peak is the higher height times 1.4, not raised by 1.4: at height 0 it slides flat.
    const float peak = std::max(startHeight, target.y) * PeakFactor;
    // From height 1 to height 2 the peak is 2.8; with a jumpTime of 1, the object rises for 0.5 s
    // and falls to 2 for another 0.5 s.
    Tween::Sequence sequence = Tween::NewSequence();
    sequence.Append(Tween::MoveY(transform, peak, jumpTime * 0.5f).SetEase(Ease::OutSine))
        .Append(Tween::MoveY(transform, target.y, jumpTime * 0.5f).SetEase(Ease::InSine));
    // The sequence dies with the object, so the transform is alive whenever this runs.
    Engine::Transform* moved = &transform;
    sequence.OnComplete(
        [moved, scale, doOnComplete = std::move(doOnComplete)]
        {
            // No tween here changes the scale, so this undoes whatever else altered it during the
            // flight. It runs before the callback, which can then set a new scale or destroy the
            // object without this line following it.
            moved->SetLocalScale(scale);
            if (doOnComplete)
            {
                doOnComplete();
            }
        });
}

void TransformAnimations::JumpToTargetWithScale(Engine::Transform& transform, const glm::vec3& targetPosition,
                                                std::function<void()> doOnComplete)
{
    constexpr float jumpTime = 0.5f;
    const float startHeight = transform.Position().y;
    // Must be the resting scale: it is both the base for the doubling and the value restored on
    // landing. A call made while an earlier jump is still enlarging the object would take the
    // enlarged scale instead.
    const glm::vec3 scale = transform.LocalScale();

    MoveAcross(transform, targetPosition, jumpTime);
    const float peak = std::max(startHeight, targetPosition.y) * PeakFactor;
    Tween::Sequence sequence = Tween::NewSequence();
    // Join ties the growth to the rise, 0.25 s each, and the fall is appended after both.
    sequence.Append(Tween::MoveY(transform, peak, jumpTime * 0.5f).SetEase(Ease::OutSine))
        .Join(Tween::Scale(transform, scale * 2.0f, jumpTime * 0.5f).SetEase(Ease::Linear))
        .Append(Tween::MoveY(transform, targetPosition.y, jumpTime * 0.5f).SetEase(Ease::InSine));
    // The doubled scale stays through the fall and snaps back on landing.
    Engine::Transform* moved = &transform;
    sequence.OnComplete(
        [moved, scale, doOnComplete = std::move(doOnComplete)]
        {
            // Restored before the callback, so the caller's code finds the object at its original
            // size.
            moved->SetLocalScale(scale);
            if (doOnComplete)
            {
                doOnComplete();
            }
        });
}

void TransformAnimations::ScatterAroundAndDestroy(Engine::Transform& transform,
                                                  const glm::vec3& moveDirection,
                                                  std::function<void()> doOnComplete)
{
    MoveAcross(transform, moveDirection, 1.0f);
    // The heights below are measured from the landing point, not from the start. With a ground of
    // 2 the object passes 3.5, 2, 3 and 2; one that starts above 3.5 moves down in the first step.
    const float ground = moveDirection.y;
    Tween::Sequence sequence = Tween::NewSequence();
    // Each leg is shorter than the one before and the second peak is lower, so the bounce seems to
    // lose energy. The legs add up to 0.25 + 0.2 + 0.15 + 0.1 = 0.7 s.
    sequence.Append(Tween::MoveY(transform, ground + 1.5f, 0.25f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveY(transform, ground, 0.2f).SetEase(Ease::InQuad))
        .Append(Tween::MoveY(transform, ground + 1.0f, 0.15f).SetEase(Ease::OutQuad))
        .Append(Tween::MoveY(transform, ground, 0.1f).SetEase(Ease::InQuad));
    // At this point the linear sideways motion has covered about 70 percent of its way, so a
    // callback that destroys the object cuts off the rest.
    CompleteWith(sequence, std::move(doOnComplete));
}

} // namespace Orvik::OrvikUtils::Runtime::TransformAnimations
