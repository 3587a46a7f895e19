// A hand picture for recording play-throughs: key A shows it, key S hides it, and while
// shown it follows the pointer in screen pixels, so its object belongs on a screen-space
// canvas. The hand object is borrowed from the same template.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

namespace Engine
{
class Object;
}

namespace Game::Tutorial::Runtime::Scripts
{

class CpiHandBehaviour : public Engine::Component
{
public:
    bool IsOn() const { return _isOn; }

    void Reflect(Engine::FieldReader& reader) override;
    void Awake() override;
    void Update() override;

private:
    void ToggleHand(bool isEnabled);

    Engine::Ref<Engine::Object> _hand;
    bool _isOn = false;
};

} // namespace Game::Tutorial::Runtime::Scripts
