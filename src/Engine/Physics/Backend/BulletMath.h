// Conversions between GLM and Bullet vectors and quaternions, for the Backend sources.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Physics/Backend/BulletIncludes.h"

namespace Engine::Physics::Detail
{

inline btVector3 ToBullet(const glm::vec3& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}

} // namespace Engine::Physics::Detail
