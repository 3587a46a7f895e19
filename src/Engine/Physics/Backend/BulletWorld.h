// The Bullet objects behind a BulletWorld, for the Backend sources that build bodies in it,
// step it and query it. Lives exactly as long as its BulletWorld.
#pragma once

#include "Engine/Physics/Backend/BulletIncludes.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"

namespace Engine::Physics::Detail
{

// What a Bullet collision object's user pointer points at (stored in its user index).
enum BodyTag : int
{
    ColliderBody = 1,  // a collider's own object: static, kinematic, or a trigger riding a dynamic body
    RigidbodyBody = 2, // a dynamic rigidbody: its solid colliders are the shape's children
};

inline Collider* ColliderOf(const btCollisionObject& object, int child)
{
    return BulletWorld::ColliderOf(object, child);
}

// Scenery never meets scenery, the colliders of one rigidbody never meet each other, and
// the layer matrix decides the rest. The broadphase and the dispatcher both ask this.
bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b, const LayerMatrix& layers);

class PairFilter final : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const LayerMatrix& layers) : _layers(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const LayerMatrix& _layers;
};

// Bullet's own dispatcher skips pairs of static and kinematic bodies, which is exactly what
// trigger volumes are (a zone and a cup, two cups). This one tests every pair that moves.
class TriggerAwareDispatcher final : public btCollisionDispatcher
{
public:
    TriggerAwareDispatcher(btCollisionConfiguration& configuration, const LayerMatrix& layers)
        : btCollisionDispatcher(&configuration), _layers(layers)
    {
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const LayerMatrix& _layers;
};

struct BulletWorld::Impl
{
    explicit Impl(const LayerMatrix& layers);

    btDefaultCollisionConfiguration Configuration;
    TriggerAwareDispatcher Dispatch;
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    PairFilter Filter;
    btDiscreteDynamicsWorld World;
    btAlignedObjectArray<const btDbvtNode*> RayStack; // the ray walk's stack, reused
    // Layers (as bits) of the bodies in each of the broadphase's two trees: moving bodies and
    // those that have rested for a while. Exact after each step, widened as bodies move or join
    // in between; a ray whose mask misses a tree's layers skips that tree. A dynamic body counts
    // as every layer, since its colliders may differ.
    std::uint32_t TreeLayers[2] = {~0u, ~0u};

    void MarkMoving(const btCollisionObject& object);
    void RecountTreeLayers(const std::vector<Collider*>& colliders,
                           const std::vector<Rigidbody*>& rigidbodies);
    int DynamicBodies = 0; // rigidbodies simulated now; with none, a step is collision detection only
};

} // namespace Engine::Physics::Detail
