// A flat look direction: from one point toward another on the ground plane.
#pragma once

#include "Engine/Core/Math.h"

namespace Game::Scripts::Utils
{

class Vector3Utils
{
public:
    Vector3Utils() = delete;

    // The unit direction from source to target with the height dropped; the zero vector
    // when the two lie (almost) on one vertical line.
    static glm::vec3 LookDirectionXZ(const glm::vec3& source, const glm::vec3& target);
};

} // namespace Game::Scripts::Utils
