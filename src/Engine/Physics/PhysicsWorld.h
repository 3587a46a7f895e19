// The physics scene of the application, on Bullet: colliders, rigidbodies, trigger
// callbacks and ray queries. Owned by the Application, which destroys every object
// before it; colliders and rigidbodies register themselves while enabled.
#pragma once

#include "Engine/Core/Layers.h"
#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <memory>

class btCollisionObject;

namespace Engine::Physics
{

class Collider;
class Rigidbody;

class PhysicsWorld
{
public:
    static constexpr glm::vec3 DefaultGravity{0.0f, -9.81f, 0.0f};
    // Rays longer than this (an infinite distance among them) are cut to it.
    static constexpr float MaxRayDistance = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of `dt` seconds, run by Application::Tick after the components' FixedUpdate:
    // sync static and kinematic bodies from their transforms, simulate, write dynamic bodies back
    // to their transforms, then raise OnTriggerEnter / OnTriggerStay for trigger pairs that touch.
    void FixedStep(float dt);
    // Moves static and kinematic bodies to their transforms now (FixedStep does it first), for
    // queries that must see transforms changed since the last step.
    void SyncTransforms();

    const glm::vec3& Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);

    // Whether colliders on layers `a` and `b` meet (touch, push, raise triggers). All pairs do by default.
    bool GetLayerCollision(int a, int b) const;
    // Throws ArgumentOutOfRangeException for a layer outside 0..31.
    void SetLayerCollision(int a, int b, bool collide);

    // What QueryTriggerInteraction::UseGlobal means; true by default.
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hitTriggers) { _queriesHitTriggers = hitTriggers; }

    // Casts a ray and writes up to `capacity` hits into `hits`, nearest first; returns how many.
    // Only colliders on layers in `layerMask` count, and a ray that starts inside a collider does
    // not hit it. `direction` need not be unit length; a zero direction hits nothing. Allocates nothing.
    int Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hits,
                int capacity, std::int32_t layerMask = AllLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest hit only.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 std::int32_t layerMask = AllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders and rigidbodies now in the world.
    int ColliderCount() const;
    int RigidbodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Backend;
    class PairFilter;
    class Dispatcher;
    class RayCollector;

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    void RebuildRigidbody(Rigidbody& body);
    void ApplyGravity(Rigidbody& body);

    // The collider a contact or ray hit on `object` belongs to; `child` is the shape child of a
    // dynamic rigidbody's body.
    static Collider* ColliderOf(const btCollisionObject& object, int child);
    Rigidbody* FindRigidbodyFor(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void Detach(Collider& collider);
    void BuildColliderBody(Collider& collider, bool kinematic);
    void BuildRigidbody(Rigidbody& body);
    void TearDownRigidbody(Rigidbody& body);
    void ReaddAll();
    void ForgetPairsOf(const Collider& collider);

    void SyncColliders();
    void SyncDynamicBodies();
    void WriteBackDynamicBodies();
    void ClearTriggerManifolds();
    void CollectTouchingPairs();
    void DispatchTriggers();
    bool NotifyPair(std::size_t pairIndex, bool stay);
    void Notify(Collider& self, Collider& other, bool stay, std::size_t pairIndex);
    bool PairAlive(std::size_t pairIndex) const;

    bool ShouldMeet(int layerA, int layerB) const;

    std::unique_ptr<Backend> _backend;
    glm::vec3 _gravity = DefaultGravity;
    bool _queriesHitTriggers = true;
    // Bit b of entry a is set when layers a and b meet.
    std::array<std::uint32_t, LayerMask::LayerCount> _layerCollisions;
};

} // namespace Engine::Physics
