// An accumulated rotation held inside per-axis limits around a centre, in Euler angles
// (degrees, the engine's convention). A value type: each copy accumulates on its own.
#pragma once

#include "Engine/Core/Math.h"

namespace Game::Scripts::Utils
{

class RotationConstraintHelper
{
public:
    RotationConstraintHelper(const glm::vec3& initialEulerAngles, const glm::vec3& rotationLimit)
        : _initialEulerAngles(initialEulerAngles), _rotationLimit(rotationLimit),
          _currentRotation(initialEulerAngles)
    {
    }

    // Adds `rotationVector` to the held rotation, clamps each axis into
    // [initial − limit, initial + limit] and returns the rotation for the result. With a
    // negative limit the lower bound wins: the axis is held at initial − limit.
    glm::quat Rotate(const glm::vec3& rotationVector);

    const glm::vec3& CurrentRotation() const { return _currentRotation; }

private:
    glm::vec3 _initialEulerAngles;
    glm::vec3 _rotationLimit;
    glm::vec3 _currentRotation;
};

} // namespace Game::Scripts::Utils
