#include "Game/Utils/VeryAdvancedMath.h"

#include <cmath>
#include <numbers>

namespace Game::Scripts::Utils
{

glm::vec2 VeryAdvancedMath::RotateVector2ForDegrees(const glm::vec2& vectorToRotate, float degreeToRotateFor)
{
    const float radians = degreeToRotateFor * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Both components come from the input vector, not from a half-updated one.
    return {vectorToRotate.x * c - vectorToRotate.y * s, vectorToRotate.x * s + vectorToRotate.y * c};
}

float VeryAdvancedMath::GetHypotenuse(float firstNum, float secondNum)
{
    return std::sqrt(firstNum * firstNum + secondNum * secondNum);
}

glm::vec3 VeryAdvancedMath::GetXZPlaneDirectionVector(float verticalValue, float horizontalValue)
{
    return {horizontalValue, 0.0f, verticalValue};
}

glm::vec3 VeryAdvancedMath::GetXYPlaneProjectedDirectionTo(const glm::vec3& sourcePosition,
                                                           const glm::vec3& targetPosition)
{
    const glm::vec3 offset = targetPosition - sourcePosition;
    // Projected onto the plane whose normal is the world forward axis (0, 0, 1).
    return offset - glm::dot(offset, Engine::Math::Forward) * Engine::Math::Forward;
}

} // namespace Game::Scripts::Utils
