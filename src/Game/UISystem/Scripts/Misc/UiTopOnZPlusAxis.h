// Keeps a UI object's up axis on world +Z, whatever its parents do, so a flat UI element under
// a tilted world-space canvas lies in the table plane. Overwrites the rotation every frame.
#pragma once

#include "Engine/Core/Component.h"

namespace Game::UISystem::Scripts::Misc
{

class UiTopOnZPlusAxis : public Engine::Component
{
public:
    // Every frame: the world rotation becomes the shortest turn from +Y to +Z (90 degrees about X).
    void Update() override;
};

} // namespace Game::UISystem::Scripts::Misc
