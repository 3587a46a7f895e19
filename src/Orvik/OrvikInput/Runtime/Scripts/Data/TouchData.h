// One tracked touch, in viewport coordinates of the main camera ((0, 0) bottom-left,
// (1, 1) top-right; z stays 0). Owned by the input controller, one per allowed touch.
#pragma once

#include "Engine/Core/Math.h"

namespace Orvik::OrvikInput::Runtime::Scripts::Data
{

struct TouchData
{
    bool IsValid = false;
    glm::vec3 StartViewportPosition{0.0f};
    glm::vec3 PreviousFrameViewportPosition{0.0f};
    glm::vec3 CurrentViewportPosition{0.0f};
};

} // namespace Orvik::OrvikInput::Runtime::Scripts::Data
