/*
 * Owns the collider and rigidbody lists, the layer matrix and gravity, and drives the Bullet
 * adapter that works on them. A fixed step moves transforms into Bullet, simulates, writes the
 * results back and then updates the trigger events.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

#include <string>

namespace Engine::Physics
{

namespace
{
void CheckLayer(int layer)
{
    if (layer < 0 || layer >= LayerMask::LayerCount)
    {
        throw ArgumentOutOfRangeException("Layer " + std::to_string(layer) + " is outside 0.." +
                                          std::to_string(LayerMask::LayerCount - 1) + ".");
    }
}
} // namespace

PhysicsWorld::PhysicsWorld()
{
    _layerCollisions.fill(~0u);
    // The adapter keeps references to both lists, so these members must stay in place for as long
    // as it lives.
    _bullet = std::make_unique<Detail::BulletWorld>(_layerCollisions, _colliders, _rigidbodies);
    _bullet->SetGravity(_gravity);
}

PhysicsWorld::~PhysicsWorld()
{
    // The application destroys every object first, so normally nothing is left. Whatever is
    // (a collider outliving its world) lets go of its Bullet state here and no longer calls back.
    for (Rigidbody* body : _rigidbodies)
    {
        // Bodies are torn down while their colliders still have their records; the bodies' own
        // records go last.
        _bullet->TearDownRigidbody(*body);
    }
    for (Collider* collider : _colliders)
    {
        _bullet->DropColliderBody(*collider);
        collider->_backend.reset();
        collider->_attachedRigidbody = nullptr;
        // With this null, the collider's destructor skips RemoveCollider on a world that is gone.
        collider->_world = nullptr;
    }
    for (Rigidbody* body : _rigidbodies)
    {
        body->_backend.reset();
        body->_world = nullptr;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    _gravity = gravity;
    _bullet->SetGravity(gravity);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const
{
    CheckLayer(a);
    CheckLayer(b);
    return ShouldMeet(a, b);
}

bool PhysicsWorld::ShouldMeet(int layerA, int layerB) const
{
    // Does no range check, so callers validate layers first. For layers 2 and 5 it reads bit 5 of
    // entry 2.
    return ((_layerCollisions[static_cast<std::size_t>(layerA)] >> layerB) & 1u) != 0;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide)
{
    CheckLayer(a);
    CheckLayer(b);
    // Spares an unchanged setting the cost of adding every body again.
    if (ShouldMeet(a, b) == collide)
    {
        return;
    }
    // Both entries change together to keep the matrix symmetric, as ShouldMeet reads only one.
    // Parting 2 and 5 clears bit 5 of entry 2 and bit 2 of entry 5; with a equal to b, the same
    // bit is written twice.
    auto& rowA = _layerCollisions[static_cast<std::size_t>(a)];
    auto& rowB = _layerCollisions[static_cast<std::size_t>(b)];
    if (collide)
    {
        rowA |= 1u << b;
        rowB |= 1u << a;
    }
    else
    {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    }
    _bullet->ReaddAll();
}

int PhysicsWorld::ColliderCount() const
{
    return static_cast<int>(_colliders.size());
}

int PhysicsWorld::RigidbodyCount() const
{
    return static_cast<int>(_rigidbodies.size());
}

void PhysicsWorld::FixedStep(float dt)
{
    _bullet->SyncTransforms();
    // A zero or negative dt skips only the simulation; syncing, writing back and the event update
    // still run.
    if (dt > 0.0f)
    {
        _bullet->Step(dt);
    }
    _bullet->WriteBackDynamicBodies();
    UpdateTriggerEvents();
}

void PhysicsWorld::SyncTransforms()
{
    _bullet->SyncTransforms();
}

} // namespace Engine::Physics
