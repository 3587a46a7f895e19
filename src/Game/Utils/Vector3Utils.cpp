/*
 * Computes a unit direction on the XZ plane, removing height before measuring length so that it
 * cannot shorten the result.
 */
#include "Game/Utils/Vector3Utils.h"

namespace Game::Scripts::Utils
{

glm::vec3 Vector3Utils::LookDirectionXZ(const glm::vec3& source, const glm::vec3& target)
{
    const glm::vec3 direction(target.x - source.x, 0.0f, target.z - source.z);
    const float length = glm::length(direction);
    // From (0, 5, 0) to (3, 9, 4) the length is 5, giving (0.6, 0, 0.8). The threshold avoids
    // dividing by zero.
    return length > 0.00001f ? direction / length : glm::vec3(0.0f);
}

} // namespace Game::Scripts::Utils
