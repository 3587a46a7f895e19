// The wait zone at a fork of the conveyor: once the cup has waited it shows one button per
// direction, and a tap asks, through the static PathSwitchRequested, for the cup to be moved onto
// the connected path in that direction (the coffee manager does it). The buttons belong to the level.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"

#include <vector>

namespace Game::CoffeeSystem::Scripts
{

class CoffeePathSwitchZone : public CoffeeWaitZone
{
public:
    // One event for every switch zone: the cup to re-route and the world direction tapped.
    // Raised from the button's click, in the frame update.
    static inline Engine::Event<Coffee&, glm::vec3> PathSwitchRequested;

    const std::vector<Engine::Ref<PathSwitchButton>>& PathSwitchButtons() const { return _pathSwitchButtons; }

    // Authored: the wait zone's fields and _pathSwitchButtons (one per direction offered).
    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;

protected:
    void OnCoffeeWaitedEnough(Coffee& coffee) override;
    void OnWaitingCoffeeLeft() override;
    bool IsOffering() const override { return _offered; }

private:
    void ShowButtons(Coffee& coffee);
    void OnButtonClicked(const Engine::Ref<Coffee>& coffee, const PathSwitchButton& button);
    void HideButtonsAndClearListeners();

    std::vector<Engine::Ref<PathSwitchButton>> _pathSwitchButtons;
    bool _offered = false;
};

} // namespace Game::CoffeeSystem::Scripts
