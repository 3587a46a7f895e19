// Plane and rotation arithmetic on 2- and 3-vectors. Pure functions; angles in degrees.
#pragma once

#include "Engine/Core/Math.h"

namespace Game::Scripts::Utils
{

class VeryAdvancedMath
{
public:
    VeryAdvancedMath() = delete;

    // `vectorToRotate` turned counter-clockwise by `degreeToRotateFor` degrees.
    static glm::vec2 RotateVector2ForDegrees(const glm::vec2& vectorToRotate, float degreeToRotateFor);
    // The square root of a² + b².
    static float GetHypotenuse(float firstNum, float secondNum);
    // A two-axis input laid onto the ground plane: (horizontal, 0, vertical); not normalised.
    static glm::vec3 GetXZPlaneDirectionVector(float verticalValue, float horizontalValue);
    // target − source with its Z dropped: the offset seen in the XY plane; not normalised.
    static glm::vec3 GetXYPlaneProjectedDirectionTo(const glm::vec3& sourcePosition,
                                                    const glm::vec3& targetPosition);
};

} // namespace Game::Scripts::Utils
