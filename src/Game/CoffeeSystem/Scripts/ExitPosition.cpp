/*
 * Passes each cup that enters the trigger on to its own SendToCustomer.
 */
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/Collider.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"

namespace Game::CoffeeSystem::Scripts
{

void ExitPosition::OnTriggerEnter(Engine::Physics::Collider& other)
{
    // The lookup doubles as the filter: a collider whose object carries no Coffee gives null and
    // is ignored.
    if (Coffee* coffee = other.GetObject().GetComponent<Coffee>())
    {
        coffee->SendToCustomer();
    }
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::ExitPosition)
