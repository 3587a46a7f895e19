// One UI element under a screen point, as EventSystem::RaycastAll reports it. The pointers
// are plain: valid until the end of the frame (store a Ref to keep one longer).
#pragma once

#include "Engine/Core/Math.h"

namespace Engine
{
class Object;
}

namespace Engine::UI
{

class Canvas;
class Graphic;

struct RaycastResult
{
    Object* HitObject = nullptr;
    int Layer = 0; // the hit object's layer (UI is 5)
    Graphic* HitGraphic = nullptr;
    Canvas* HitCanvas = nullptr;
    glm::vec2 ScreenPosition{0.0f}; // pixels, origin bottom-left, as Input reports them
    int Depth = 0;                  // draw index inside its canvas; larger draws later
};

} // namespace Engine::UI
