// The trigger at the counter end of the line: every cup that rolls into it is handed to the
// customer being served, whatever path brought it. Holds nothing; the cup does the jump.
#pragma once

#include "Engine/Core/Component.h"

namespace Game::CoffeeSystem::Scripts
{

class ExitPosition : public Engine::Component
{
public:
    // In the physics step in which a collider enters the trigger.
    void OnTriggerEnter(Engine::Physics::Collider& other) override;
};

} // namespace Game::CoffeeSystem::Scripts
