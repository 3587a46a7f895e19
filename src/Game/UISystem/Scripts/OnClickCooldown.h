// Makes the button on its object unpressable for a while after each click, counted in
// scaled game time (a paused game does not count down). Idle between clicks.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"

#include <limits>

namespace Engine::UI
{
class Button;
}

namespace Game::UISystem::Scripts
{

class OnClickCooldown : public Engine::Component
{
public:
    void Reflect(Engine::FieldReader& reader) override;
    void Awake() override;
    void Update() override;

private:
    static constexpr float Idle = std::numeric_limits<float>::max();

    void OnClicked();

    float _cooldownInSeconds = 1.0f;
    Engine::Ref<Engine::UI::Button> _button;
    // Starts at 0, so the first frame makes the button pressable whatever it was authored as.
    float _enableTimestamp = 0.0f;
};

} // namespace Game::UISystem::Scripts
