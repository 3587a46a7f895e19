// The physics module's private seam between the engine-side bookkeeping (registration,
// trigger events, query arguments) and the Bullet adapter. Names Bullet types only as
// forward declarations; Bullet itself is included by the Backend sources alone.
// PhysicsWorld owns one BulletWorld; a collider or rigidbody holds its record exactly
// while it is registered with the world.
#pragma once

#include "Engine/Core/Layers.h"
#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btSphereShape;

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

// Bit b of entry a is set when layers a and b meet.
using LayerMatrix = std::array<std::uint32_t, LayerMask::LayerCount>;

// World position, rotation and scale of a transform, without shear (like Transform::LossyScale).
struct Pose
{
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 Scale{1.0f};

    bool operator==(const Pose&) const = default;
};
Pose WorldPose(const Transform& transform);

struct ColliderBackend
{
    ColliderBackend();
    ~ColliderBackend();

    std::uint32_t Id = 0;  // unique per registration; orders trigger pairs
    std::size_t Index = 0; // slot in the world's collider list
    std::unique_ptr<btCollisionShape> Shape;
    glm::vec3 ShapeScale{1.0f}; // world scale the shape was built for
    Pose SyncedPose;            // world pose its own collision object was last moved to
    // The collider's own collision object; null while it is a child of a dynamic rigidbody's shape.
    std::unique_ptr<btRigidBody> Body;
    int ChildIndex = -1; // child of the dynamic rigidbody's shape, when Body is null
};

struct RigidbodyBackend
{
    RigidbodyBackend();
    ~RigidbodyBackend();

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

// The simulated side of a rigidbody, for Rigidbody's own accessors. Each is a no-op (or reads
// zero) while the body is not simulated, which the caller checks with IsSimulated.
bool IsSimulated(const RigidbodyBackend* state);
glm::vec3 LinearVelocity(const RigidbodyBackend& state);
glm::vec3 AngularVelocity(const RigidbodyBackend& state);
void SetLinearVelocity(RigidbodyBackend& state, const glm::vec3& velocity);
void SetAngularVelocity(RigidbodyBackend& state, const glm::vec3& velocity);
void ApplyImpulse(RigidbodyBackend& state, const glm::vec3& impulse, const glm::vec3& worldPoint);
void ApplyCentralImpulse(RigidbodyBackend& state, const glm::vec3& impulse);

// Gives colliders and rigidbodies their records without a PhysicsWorld, so that the backend's
// own tests can drive a BulletWorld by itself. Defined by those tests alone.
struct BackendTestAccess;

// Bullet's world and everything built in it. The collider and rigidbody lists belong to
// PhysicsWorld; this only reads them.
class BulletWorld
{
public:
    BulletWorld(const LayerMatrix& layers, const std::vector<Collider*>& colliders,
                const std::vector<Rigidbody*>& rigidbodies);
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetGravity(const glm::vec3& gravity);
    void ApplyGravity(Rigidbody& body);

    // A static collider, or a kinematic one riding a rigidbody, as its own collision object.
    void BuildColliderBody(Collider& collider, bool kinematic);
    // Takes a collider's own collision object and shape out of the world.
    void DropColliderBody(Collider& collider);
    // A rigidbody's Bullet side from its attached colliders, and back.
    void BuildRigidbody(Rigidbody& body);
    void TearDownRigidbody(Rigidbody& body);
    // Adds every body anew, so the broadphase sorts out pairs after the layer matrix changed.
    void ReaddAll();

    // Moves static and kinematic bodies to their transforms and dynamic bodies that were
    // teleported; refreshes the bounds of what moved only.
    void SyncTransforms();
    // One step of `dt` seconds: collision detection, and dynamics while any body is dynamic.
    void Step(float dt);
    void WriteBackDynamicBodies();
    // Appends the collider pairs touching after the last step, at least one of each a trigger
    // (in no order, possibly repeated).
    void CollectTouchingPairs(std::vector<std::pair<Collider*, Collider*>>& pairs);

    int Raycast(const glm::vec3& origin, const glm::vec3& unitDirection, float length, RaycastHit* hits,
                int capacity, std::uint32_t layerMask, bool hitTriggers);

    // The collider a contact or ray hit on `object` belongs to; `child` is the shape child of a
    // dynamic rigidbody's body.
    static Collider* ColliderOf(const btCollisionObject& object, int child);

    // Bullet's objects; defined in BulletWorld.h, for the Backend sources.
    struct Impl;

private:
    void SyncColliders();
    void SyncDynamicBodies();
    void ClearTriggerManifolds();
    bool AnyDynamicBody() const;

    std::unique_ptr<Impl> _impl;
    const std::vector<Collider*>& _colliders;
    const std::vector<Rigidbody*>& _rigidbodies;
    glm::vec3 _gravity{0.0f};
};

} // namespace Detail
} // namespace Engine::Physics
