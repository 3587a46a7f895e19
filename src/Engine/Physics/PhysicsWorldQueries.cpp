// PhysicsWorld's ray queries: argument rules here, the walk itself in the Bullet backend.
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine::Physics
{

int PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          RaycastHit* hits, int capacity, std::int32_t layerMask,
                          QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    // The negated comparisons also refuse NaN lengths and distances. An empty mask can match no
    // layer, so it returns 0 without a walk.
    if (hits == nullptr || capacity <= 0 || !(length > 1e-6f) || !(maxDistance > 0.0f) || layerMask == 0)
    {
        return 0;
    }
    const float distance = std::min(maxDistance, MaxRayDistance);
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
    // Normalising keeps distances in world units: direction (0, 0, 5) with maxDistance 10 becomes
    // (0, 0, 1) over 10 units, not 50.
    return _bullet->Raycast(origin, direction / length, distance, hits, capacity,
                            static_cast<std::uint32_t>(layerMask), hitTriggers);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    // The single hit is passed as a buffer of one; refused arguments give false and leave it as it
    // was.
    return Raycast(origin, direction, maxDistance, &hit, 1, layerMask, triggers) > 0;
}

} // namespace Engine::Physics
