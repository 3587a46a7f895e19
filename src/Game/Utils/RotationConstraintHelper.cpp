#include "Game/Utils/RotationConstraintHelper.h"

#include <algorithm>

namespace Game::Scripts::Utils
{

glm::quat RotationConstraintHelper::Rotate(const glm::vec3& rotationVector)
{
    glm::vec3 rotation = _currentRotation + rotationVector;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float upper = _initialEulerAngles[axis] + _rotationLimit[axis];
        const float lower = _initialEulerAngles[axis] - _rotationLimit[axis];
        // Upper bound first, then the lower one: not std::clamp, which needs lower <= upper.
        rotation[axis] = std::max(std::min(rotation[axis], upper), lower);
    }
    _currentRotation = rotation;
    return Engine::Math::Euler(_currentRotation);
}

} // namespace Game::Scripts::Utils
