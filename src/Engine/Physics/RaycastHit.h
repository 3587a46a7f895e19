// One result of a physics ray query, written into a buffer the caller owns.
// The pointers stay valid until the hit objects are destroyed (the end of the frame at the earliest);
// a hit does not keep anything alive, so read it in the step that made it.
#pragma once

#include "Engine/Core/Math.h"

#include <cstdint>

namespace Engine
{
class Object;
}

namespace Engine::Physics
{

class Collider;
class Rigidbody;

// Every layer: the mask queries use when the caller names none.
inline constexpr std::int32_t AllLayers = -1;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction
{
    UseGlobal, // as PhysicsWorld::QueriesHitTriggers() says (true unless changed)
    Ignore,
    Collide,
};

struct RaycastHit
{
    glm::vec3 Point{0.0f};  // world position of the hit
    glm::vec3 Normal{0.0f}; // unit surface normal at the hit, in world space
    float Distance = 0.0f;  // from the ray's origin, world units
    Physics::Collider* Collider = nullptr;
    // The rigidbody the collider belongs to (on its object or a parent), or nullptr for a static collider.
    Physics::Rigidbody* Rigidbody = nullptr;
    // The collider's own object.
    Engine::Object* ColliderObject = nullptr;
    // The rigidbody's object when the collider belongs to one, else the collider's object.
    Engine::Object* BodyObject = nullptr;
};

} // namespace Engine::Physics
