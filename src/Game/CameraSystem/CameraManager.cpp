#include "Game/CameraSystem/CameraManager.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Orvik/OrvikInput/Runtime/Scripts/OrvikInputController.h"

namespace Game::CameraSystem
{

void CameraManager::OnInitialize()
{
    _mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::Main());
    // The studio's touch input cannot see this system; it asks through this source.
    Orvik::OrvikInput::Runtime::Scripts::OrvikInputController::SetMainCameraSource(
        [] { return MainCamera().Get(); });
}

} // namespace Game::CameraSystem

LATTE_REGISTER_COMPONENT(Game::CameraSystem::CameraManager)
