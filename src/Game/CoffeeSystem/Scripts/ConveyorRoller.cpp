#include "Game/CoffeeSystem/Scripts/ConveyorRoller.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Tween/Tween.h"

namespace Game::CoffeeSystem::Scripts
{

void ConveyorRoller::Awake()
{
    // Relative, the full turn is a turn about the roller's own axis, not a rotation to where it
    // already is; each loop carries on from where the last one ended.
    Engine::Tween::LocalRotate(GetTransform(), {360.0f, 0.0f, 0.0f}, SecondsPerTurn,
                               Engine::Tween::RotateMode::Fast)
        .SetRelative()
        .SetEase(Engine::Tween::Ease::Linear)
        .SetLoops(-1, Engine::Tween::LoopType::Incremental);
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::ConveyorRoller)
