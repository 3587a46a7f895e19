/*
 * Forwards the free physics functions to the PhysicsWorld of the current context. They hold no
 * state and check no arguments here, so limits such as the valid layer range are enforced by the
 * world itself.
 */
#include "Engine/Physics/Physics.h"

#include "Engine/Core/Context.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace Engine::Physics
{

namespace
{
// Looked up anew on every call, so no reference to a world is kept that could outlive its
// application.
PhysicsWorld& World()
{
    return Context::Current().Service<PhysicsWorld>();
}
} // namespace

int Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
            int capacity, std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return World().Raycast(origin, direction, maxDistance, hits, capacity, layerMask, triggers);
}

bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
             std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return World().Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

void SetLayerCollision(int a, int b, bool collide)
{
    World().SetLayerCollision(a, b, collide);
}

bool GetLayerCollision(int a, int b)
{
    return World().GetLayerCollision(a, b);
}

glm::vec3 Gravity()
{
    return World().Gravity();
}

void SetGravity(const glm::vec3& gravity)
{
    World().SetGravity(gravity);
}

void SyncTransforms()
{
    World().SyncTransforms();
}

} // namespace Engine::Physics
