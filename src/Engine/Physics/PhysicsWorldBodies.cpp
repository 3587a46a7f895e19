// PhysicsWorld's registration of colliders and rigidbodies: which collider moves with
// which body, and when their Bullet side is built or rebuilt (the building itself is
// in the Bullet backend).
#include "Engine/Core/Object.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>

namespace Engine::Physics
{

using Detail::ColliderBackend;
using Detail::RigidbodyBackend;

// A collider belongs to at most one world, so adding one that is already registered changes
// nothing. Its backend must exist before Attach, which may build its Bullet side at once.
void PhysicsWorld::AddCollider(Collider& collider)
{
    if (collider._world != nullptr)
    {
        return;
    }
    collider._world = this;
    collider._backend = std::make_unique<ColliderBackend>();
    // Ids only grow, so trigger pairs can be sorted by them; Index is the current slot in
    // _colliders and changes when the collider is moved into another's place.
    collider._backend->Id = _nextColliderId++;
    collider._backend->Index = _colliders.size();
    _colliders.push_back(&collider);
    Attach(collider, FindRigidbodyFor(collider));
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    if (collider._world != this)
    {
        return;
    }
    // The touching pairs and pending events hold raw pointers to the collider, so they must let go
    // of it before it leaves.
    ForgetPairsOf(collider);
    Detach(collider);
    const std::size_t index = collider._backend->Index;
    // The last collider fills the gap, so nothing is shifted: removing A from [A, B, C] gives [C,
    // B] with C's Index set to 0. Removing the last one assigns it to itself before the pop.
    _colliders[index] = _colliders.back();
    _colliders[index]->_backend->Index = index;
    _colliders.pop_back();
    collider._backend.reset();
    collider._world = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider& collider)
{
    if (collider._world != this)
    {
        return;
    }
    // A collider held by a body is refreshed by rebuilding that whole body; a free one is dropped
    // and built again, with no new search for a body.
    if (Rigidbody* body = collider._attachedRigidbody)
    {
        RebuildRigidbody(*body);
        return;
    }
    Detach(collider);
    Attach(collider, nullptr);
}

void PhysicsWorld::AddRigidbody(Rigidbody& body)
{
    if (body._world != nullptr)
    {
        return;
    }
    body._world = this;
    body._backend = std::make_unique<RigidbodyBackend>();
    body._backend->Id = _nextRigidbodyId++;
    body._backend->Index = _rigidbodies.size();
    _rigidbodies.push_back(&body);
    // Colliders on this object and below now move with it, unless a nearer rigidbody holds them.
    for (Collider* collider : body.GetObject().GetComponentsInChildren<Collider>())
    {
        if (collider->_world != this || FindRigidbodyFor(*collider) != &body)
        {
            continue;
        }
        // Detach also takes the collider out of a body further up that held it and rebuilds that
        // one without it. The new body is built once after the loop, not once per collider as
        // Attach would do.
        Detach(*collider);
        collider->_attachedRigidbody = &body;
        body._backend->Colliders.push_back(collider);
    }
    _bullet->BuildRigidbody(body);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body)
{
    if (body._world != this)
    {
        return;
    }
    _bullet->TearDownRigidbody(body);
    // The list is moved out because the backend that owns it is reset before the colliders are
    // handed on.
    std::vector<Collider*> colliders = std::move(body._backend->Colliders);
    const std::size_t index = body._backend->Index;
    _rigidbodies[index] = _rigidbodies.back();
    _rigidbodies[index]->_backend->Index = index;
    _rigidbodies.pop_back();
    // Cleared before the loop below, because FindRigidbodyFor accepts only bodies whose _world is
    // this one; otherwise the colliders would find the leaving body again.
    body._world = nullptr;
    body._backend.reset();
    // Its colliders fall back to a rigidbody further up, or become static.
    for (Collider* collider : colliders)
    {
        collider->_attachedRigidbody = nullptr;
        Attach(*collider, FindRigidbodyFor(*collider));
    }
}

void PhysicsWorld::RebuildRigidbody(Rigidbody& body)
{
    if (body._world != this)
    {
        return;
    }
    _bullet->TearDownRigidbody(body);
    _bullet->BuildRigidbody(body);
}

void PhysicsWorld::ApplyGravity(Rigidbody& body)
{
    _bullet->ApplyGravity(body);
}

Rigidbody* PhysicsWorld::FindRigidbodyFor(const Collider& collider) const
{
    // Walks from the collider's own object up through its parents, so the nearest body wins;
    // bodies not registered in this world are passed over.
    for (const Object* object = &collider.GetObject(); object != nullptr; object = object->ParentObject())
    {
        for (const auto& component : object->Components())
        {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->_world == this)
            {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body)
{
    collider._attachedRigidbody = body;
    if (body == nullptr)
    {
        _bullet->BuildColliderBody(collider, false);
        return;
    }
    body->_backend->Colliders.push_back(&collider);
    RebuildRigidbody(*body);
}

void PhysicsWorld::Detach(Collider& collider)
{
    if (Rigidbody* body = collider._attachedRigidbody)
    {
        auto& colliders = body->_backend->Colliders;
        colliders.erase(std::remove(colliders.begin(), colliders.end(), &collider), colliders.end());
        collider._attachedRigidbody = nullptr;
        // The body's shape may hold this collider's shape: take the body down first, then let go of ours.
        _bullet->TearDownRigidbody(*body);
        _bullet->DropColliderBody(collider);
        _bullet->BuildRigidbody(*body);
        return;
    }
    _bullet->DropColliderBody(collider);
}

} // namespace Engine::Physics
