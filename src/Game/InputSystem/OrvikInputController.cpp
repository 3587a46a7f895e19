/*
 * Forwards the system's initialise, update and shutdown hooks to a gesture controller it creates
 * on initialisation. Content supplies the multi-touch flag, and a teardown hook clears the gesture
 * class's static state.
 */
#include "Game/InputSystem/OrvikInputController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Application.h"
#include "Game/CameraSystem/CameraManager.h"

namespace Game::InputSystem
{

namespace
{
// Passed on as a function rather than a camera pointer, so the camera is looked up when it is
// called.
Engine::Camera* MainCamera()
{
    return CameraSystem::CameraManager::MainCamera().Get();
}
} // namespace

void OrvikInputController::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_isMultiTouchEnabled", _isMultiTouchEnabled);
}

void OrvikInputController::OnInitialize()
{
    // Built here, not in the constructor, so that the flag read by Reflect can take effect.
    _gestures.emplace(_isMultiTouchEnabled, &MainCamera);
    _gestures->OnInitialize();
}

void OrvikInputController::OnUpdate()
{
    // Updates before initialisation do nothing.
    if (_gestures)
    {
        _gestures->OnUpdate();
    }
}

void OrvikInputController::OnShutdown()
{
    if (_gestures)
    {
        _gestures->OnShutdown();
    }
}

} // namespace Game::InputSystem

LATTE_REGISTER_COMPONENT(Game::InputSystem::OrvikInputController)

namespace
{
// Listeners and the active flag are per run; a new application starts without them.
[[maybe_unused]] const bool resetGesturesAtTeardown = []
{
    Engine::Application::RegisterTeardownHook(
        "OrvikInputController",
        [] { Orvik::OrvikInput::Runtime::Scripts::OrvikInputController::ResetStatics(); });
    return true;
}();
} // namespace
