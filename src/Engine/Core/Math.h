// Small math helpers on GLM shared by the whole engine. The world is Y-up with
// +Z forward; Euler angles are in degrees, applied Z (roll), then X (pitch), then Y (yaw).
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Engine::Math
{

inline constexpr glm::vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees.
glm::quat Euler(const glm::vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& rotation);
// Rotation whose forward axis points along `forward` with `up` as close to up as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Up);
// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
float Lerp(float a, float b, float t);
float InverseLerp(float a, float b, float value);
bool Approximately(float a, float b);

} // namespace Engine::Math
