// The camera system: remembers the main camera when it initialises so input
// and UI can convert screen positions without searching the scene.
#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/Render/Camera.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

namespace Game::CameraSystem
{

class CameraManager : public GameSystem::Scripts::GameSystemBase<CameraManager>
{
public:
    // The engine's main camera when the system last initialised; stays set after shutdown.
    static Engine::Ref<Engine::Camera> MainCamera() { return _mainCamera; }

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    static inline Engine::Ref<Engine::Camera> _mainCamera;
};

} // namespace Game::CameraSystem
