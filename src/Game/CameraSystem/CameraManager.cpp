#include "Game/CameraSystem/CameraManager.h"

#include "Engine/Assets/ComponentRegistry.h"

namespace Game::CameraSystem
{

void CameraManager::OnInitialize()
{
    _mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::Main());
}

} // namespace Game::CameraSystem

LATTE_REGISTER_COMPONENT(Game::CameraSystem::CameraManager)
