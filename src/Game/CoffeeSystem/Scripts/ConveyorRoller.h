// A roller of the conveyor that spins about its own X axis for ever, one turn every two seconds.
// The spin is an endless tween linked to the roller's object, so it ends with it.
#pragma once

#include "Engine/Core/Component.h"

namespace Game::CoffeeSystem::Scripts
{

class ConveyorRoller : public Engine::Component
{
public:
    static constexpr float SecondsPerTurn = 2.0f;

    void Awake() override;
};

} // namespace Game::CoffeeSystem::Scripts
