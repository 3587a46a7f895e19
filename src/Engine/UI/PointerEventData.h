// What the EventSystem tells a pointer handler about one pointer (the mouse or a finger).
// Handed by reference for the length of the call; copy what must outlive it.
#pragma once

#include "Engine/Core/Math.h"

namespace Engine
{
class Object;
}

namespace Engine::UI
{

struct PointerEventData
{
    static constexpr int MousePointerId = -1;

    int PointerId = MousePointerId; // -1 for the mouse, else the finger id
    glm::vec2 Position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 PressPosition{0.0f};  // where the press began
    Object* PointerPress = nullptr; // the object that took the press, while held
    Object* PointerEnter = nullptr; // the object the pointer is over
    bool EligibleForClick = false;
};

} // namespace Engine::UI
