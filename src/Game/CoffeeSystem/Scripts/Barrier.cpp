/*
 * Turns the arm with a tween that is relative to the arm's current rotation. An upward swing
 * queues its own return, because its completion callback calls ToggleBarrier again with false.
 */
#include "Game/CoffeeSystem/Scripts/Barrier.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

namespace Game::CoffeeSystem::Scripts
{

void Barrier::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_barrierArm", _barrierArm);
}

void Barrier::ToggleBarrier(bool isEnabled)
{
    _toggleTween.Kill();
    Engine::Object* arm = _barrierArm.Get();
    // With no arm set the call does nothing, though any earlier swing has already been killed.
    if (arm == nullptr)
    {
        return;
    }
    const float angle = isEnabled ? SwingDegrees : -SwingDegrees;
    _toggleTween = Engine::Tween::Rotate(arm->GetTransform(), {0.0f, 0.0f, angle}, SwingDuration,
                                         Engine::Tween::RotateMode::Fast)
                       .SetRelative()
                       .SetEase(Engine::Tween::Ease::OutBack)
                       .OnComplete(
                           [self = Engine::Ref<Barrier>(this), isEnabled]
                           {
                               // Testing isEnabled ends the chain: the downward swing completes
                               // without starting another. The Ref is checked because the barrier
                               // may be gone by then.
                               if (Barrier* barrier = self.Get(); barrier != nullptr && isEnabled)
                               {
                                   barrier->ToggleBarrier(false);
                               }
                           });
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::Barrier)
