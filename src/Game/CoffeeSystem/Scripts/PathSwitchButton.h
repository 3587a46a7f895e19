// Binds one on-screen button of a switch zone to the world direction it stands for. The zone
// shows and hides this component's object and listens to its Button; both belong to the level.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/Button.h"

namespace Game::CoffeeSystem::Scripts
{

class PathSwitchButton : public Engine::Component
{
public:
    // Compared with the first segment of each path connected to the cup's path.
    const glm::vec3& WorldDirection() const { return _worldDirection; }
    // The clickable control; nullptr only when the template names none (which it must not).
    Engine::UI::Button* Button() const { return _button.Get(); }

    // Authored: WorldDirection, Button.
    void Reflect(Engine::FieldReader& reader) override;
    // Refuses a button without a control or without a direction.
    void Validate() const override;

private:
    glm::vec3 _worldDirection{0.0f};
    Engine::Ref<Engine::UI::Button> _button;
};

} // namespace Game::CoffeeSystem::Scripts
