/*
 * Converts between Euler angles, quaternions and look directions, and adds clamped interpolation
 * and a tolerant float comparison. Euler and EulerAngles rely on the same rotation order, so a
 * change to one needs the matching change in the other.
 */
#include "Engine/Core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math
{

glm::quat Euler(const glm::vec3& degrees)
{
    const glm::vec3 radians = glm::radians(degrees);
    // Quaternion products apply right to left, so roll acts first and yaw last.
    return glm::angleAxis(radians.y, Up) * glm::angleAxis(radians.x, Right) *
           glm::angleAxis(radians.z, Forward);
}

namespace
{
float Wrap360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which must become 0 to
    // stay inside the range; -90 simply gives 270.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}
} // namespace

glm::vec3 EulerAngles(const glm::quat& rotation)
{
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[column][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    const float length = glm::length(forward);
    if (length < 1e-6f)
    {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
    {
        // forward is parallel to up: pick any perpendicular right axis.
        r = glm::cross(std::abs(f.x) < 0.9f ? Right : Forward, f);
    }
    // The cross order matters: Up x Forward gives Right, and Forward x Right gives Up again.
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float Angle(const glm::quat& a, const glm::quat& b)
{
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    const float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(dot));
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float InverseLerp(float a, float b, float value)
{
    return a == b ? 0.0f : std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

bool Approximately(float a, float b)
{
    // The tolerance is 8e-6 until the larger magnitude passes 8, then grows with it: at 1000 it is
    // about 0.001.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

} // namespace Engine::Math
