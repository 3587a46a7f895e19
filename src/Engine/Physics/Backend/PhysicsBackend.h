// The Bullet side of colliders and rigidbodies, shared by the physics source files
// only. PhysicsWorld creates and destroys these records; a collider or rigidbody
// holds its record exactly while it is registered with the world.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Physics/Backend/BulletIncludes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Engine::Physics
{

class Collider;
class Rigidbody;

namespace Detail
{

// What a Bullet collision object's user pointer points at (stored in its user index).
enum BodyTag : int
{
    ColliderBody = 1,  // a collider's own object: static, kinematic, or a trigger riding a dynamic body
    RigidbodyBody = 2, // a dynamic rigidbody: its solid colliders are the shape's children
};

// World position, rotation and scale of a transform, without shear (like Transform::LossyScale).
struct Pose
{
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};
};
Pose WorldPose(const Transform& transform);

struct ColliderBackend
{
    std::uint32_t Id = 0;  // unique per registration; orders trigger pairs
    std::size_t Index = 0; // slot in the world's collider list
    std::unique_ptr<btCollisionShape> Shape;
    glm::vec3 ShapeScale{1.0f}; // world scale the shape was built for
    // The collider's own collision object; null while it is a child of a dynamic rigidbody's shape.
    std::unique_ptr<btRigidBody> Body;
    int ChildIndex = -1; // child of the dynamic rigidbody's shape, when Body is null
};

struct RigidbodyBackend
{
    std::uint32_t Id = 0;  // also the pair-filter group of its colliders: a body never meets itself
    std::size_t Index = 0; // slot in the world's rigidbody list
    std::vector<Collider*> Colliders;           // every registered collider attached to it
    std::vector<Collider*> Children;            // its solid colliders in shape-child order (dynamic only)
    std::unique_ptr<btCompoundShape> Compound;  // when several children, or one off the body's origin
    std::unique_ptr<btSphereShape> Placeholder; // shape of a dynamic body without solid colliders
    std::unique_ptr<btRigidBody> Body;          // dynamic only
    glm::vec3 WrittenPosition{0.0f};            // pose written back after the last step, to spot teleports
    glm::quat WrittenRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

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

} // namespace Detail
} // namespace Engine::Physics
