// The physics scene of the application: colliders, rigidbodies, trigger contacts and
// ray queries, on Bullet (kept behind Backend/). Owned by the Application, which destroys
// every object before it; colliders and rigidbodies register themselves while enabled.
// Trigger events are filled by each fixed step and stay valid until the next one.
#pragma once

#include "Engine/Core/Layers.h"
#include "Engine/Core/Math.h"
#include "Engine/Physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Engine::Physics
{

class Collider;
class Rigidbody;
namespace Detail
{
class BulletWorld;
}

// Two colliders touching in a fixed step, at least one of them a trigger. A is the one that
// joined the world first. When either leaves the world (disabled, destroyed) before the next
// step, both read nullptr: check A before using the event.
struct TriggerEvent
{
    Collider* A = nullptr;
    Collider* B = nullptr;
    // Place of the pair among all pairs touching in this step. Begin and stay events together
    // are delivered in this order.
    std::uint32_t Order = 0;
};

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
    // to their transforms, then replace the trigger events with this step's. Calls no component.
    void FixedStep(float dt);
    // Moves static and kinematic bodies to their transforms now (FixedStep does it first), for
    // queries that must see transforms changed since the last step.
    void SyncTransforms();

    // Pairs that started touching in the last step, and pairs that touched in the step before it
    // too. Each sorted by Order; valid until the next FixedStep.
    const std::vector<TriggerEvent>& TriggerBeginEvents() const { return _beginEvents; }
    const std::vector<TriggerEvent>& TriggerStayEvents() const { return _stayEvents; }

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
    // Only colliders on layers in `layerMask` count (an object's layer as of the last step or
    // SyncTransforms, as for contacts), and a ray that starts inside a collider does not hit it. `direction`
    // need not be unit length; a zero direction hits nothing. Allocates nothing.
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
    friend class Detail::BulletWorld;

    // A touching pair, keyed by both colliders' registration ids (lower id in the high half).
    struct TriggerPair
    {
        std::uint64_t Key;
        Collider* A;
        Collider* B;
    };

    // Registration (PhysicsWorldBodies.cpp).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddRigidbody(Rigidbody& body);
    void RemoveRigidbody(Rigidbody& body);
    void RebuildRigidbody(Rigidbody& body);
    void ApplyGravity(Rigidbody& body);
    Rigidbody* FindRigidbodyFor(const Collider& collider) const;
    void Attach(Collider& collider, Rigidbody* body);
    void Detach(Collider& collider);

    // Trigger contacts (PhysicsWorldTriggers.cpp).
    void UpdateTriggerEvents();
    void ForgetPairsOf(const Collider& collider);

    bool ShouldMeet(int layerA, int layerB) const;

    glm::vec3 _gravity = DefaultGravity;
    bool _queriesHitTriggers = true;
    // Bit b of entry a is set when layers a and b meet.
    std::array<std::uint32_t, LayerMask::LayerCount> _layerCollisions;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _rigidbodies;
    std::uint32_t _nextColliderId = 1;
    std::uint32_t _nextRigidbodyId = 1;
    // Pairs touching after the last step, sorted by key, and this step's while it is built.
    std::vector<TriggerPair> _touching;
    std::vector<TriggerPair> _nextTouching;
    std::vector<std::pair<Collider*, Collider*>> _contacts; // the backend's raw report, reused
    std::vector<TriggerEvent> _beginEvents;
    std::vector<TriggerEvent> _stayEvents;
    // Declared last, so it goes first: the lists it reads outlive it.
    std::unique_ptr<Detail::BulletWorld> _bullet;
};

} // namespace Engine::Physics
