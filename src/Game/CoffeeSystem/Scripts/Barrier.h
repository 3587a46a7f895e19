// Line scenery: an arm that swings a quarter turn up about the world Z axis and back down.
// Owned by its object; the arm is an object of the same template.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"

namespace Game::CoffeeSystem::Scripts
{

class Barrier : public Engine::Component
{
public:
    static constexpr float SwingDegrees = 90.0f;
    static constexpr float SwingDuration = 0.5f;

    // true: swings the arm up and straight back down (1 s in all); false: only down. A new call
    // cuts off a running swing where it stands and turns from there.
    void ToggleBarrier(bool isEnabled);

    void Reflect(Engine::FieldReader& reader) override;

private:
    Engine::Ref<Engine::Object> _barrierArm;
    Engine::Tween::Tween _toggleTween;
};

} // namespace Game::CoffeeSystem::Scripts
