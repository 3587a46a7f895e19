// The wait zone where a cup holds until the player lets it go: once the cup has waited, a
// continue button pops up, and a tap releases the cup from its waiting point to roll on along
// its path. The button belongs to the level; its show/hide tween is linked to it.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Button.h"
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"

namespace Game::CoffeeSystem::Scripts
{

class CoffeePathConnectionZone : public CoffeeWaitZone
{
public:
    // The button's scale when shown, and how long it takes to grow or shrink.
    static constexpr float ShownScale = 1.25f;
    static constexpr float ToggleSeconds = 0.25f;

    Engine::UI::Button* ContinueButton() const { return _continueButton.Get(); }

    // Authored: the wait zone's fields and _continueButton.
    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    // Hides the button (scale 0) until a cup has waited.
    void Awake() override;

protected:
    void OnCoffeeWaitedEnough(Coffee& coffee) override;
    void OnWaitingCoffeeLeft() override;
    bool IsOffering() const override { return _offered; }

private:
    void ToggleButton(bool isEnabled);

    Engine::Ref<Engine::UI::Button> _continueButton;
    Engine::Tween::Tween _toggleAnimation;
    bool _offered = false;
};

} // namespace Game::CoffeeSystem::Scripts
