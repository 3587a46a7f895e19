// The touch-input system: runs the studio's gesture controller every frame with the main
// camera of the camera system. The studio library cannot see the game's system base, so
// this system owns the controller and forwards the hooks; listeners subscribe to the
// controller's static events (Orvik::OrvikInput::Runtime::Scripts::OrvikInputController).
#pragma once

#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"
#include "Orvik/OrvikInput/Runtime/Scripts/OrvikInputController.h"

#include <optional>

namespace Game::InputSystem
{

class OrvikInputController : public GameSystem::Scripts::GameSystemBase<OrvikInputController>
{
public:
    using Gestures = Orvik::OrvikInput::Runtime::Scripts::OrvikInputController;

    void OnUpdate() override;
    void Reflect(Engine::FieldReader& reader) override;

protected:
    void OnInitialize() override;
    void OnShutdown() override;

private:
    bool _isMultiTouchEnabled = false;
    std::optional<Gestures> _gestures;
};

} // namespace Game::InputSystem
