// Physics queries and settings of the current application's PhysicsWorld, for game code:
// Engine::Physics::Raycast(...). Each call throws InvalidOperationException when no
// application is running. Hit pointers stay valid until the hit objects are destroyed.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"

#include <cstdint>

namespace Engine::Physics
{

// Up to `capacity` hits along the ray written into `hits`, nearest first; returns how many. Objects
// count on their layer as of the last fixed step or SyncTransforms. Allocates nothing.
int Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
            int capacity, std::int32_t layerMask = AllLayers,
            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The nearest hit along the ray, if any.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
             std::int32_t layerMask = AllLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Whether layers `a` and `b` meet; every pair does until told otherwise.
void SetLayerCollision(int a, int b, bool collide);
bool GetLayerCollision(int a, int b);

glm::vec3 Gravity();
void SetGravity(const glm::vec3& gravity);

// Moves bodies to their transforms now, for a query right after a move (each fixed step does it anyway).
void SyncTransforms();

} // namespace Engine::Physics
