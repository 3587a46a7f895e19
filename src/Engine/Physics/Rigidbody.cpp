/*
 * Keeps a rigid body's settings and velocities in its own fields and passes changes on to the
 * physics world and its backend. While the backend simulates the body, velocities are read from
 * there; otherwise the stored ones answer. Enabling registers the body, which creates the backend,
 * and disabling unregisters it, so the setters and impulses check that state first.
 */
#include "Engine/Physics/Rigidbody.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/PhysicsWorld.h"

LATTE_REGISTER_COMPONENT(Engine::Physics::Rigidbody)

namespace Engine::Physics
{

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody()
{
    // OnDisable normally unregisters; this covers a body deleted without its hooks running.
    if (_world != nullptr)
    {
        _world->RemoveRigidbody(*this);
    }
}

void Rigidbody::SetIsKinematic(bool isKinematic)
{
    if (_isKinematic == isKinematic)
    {
        return;
    }
    // Keep the simulated velocity, so a body switched back and forth carries on as it was.
    _velocity = Velocity();
    // Both velocities must be read before the flag changes and the rebuild tears down the
    // simulated body.
    _angularVelocity = AngularVelocity();
    _isKinematic = isKinematic;
    if (_world != nullptr)
    {
        _world->RebuildRigidbody(*this);
    }
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    _useGravity = useGravity;
    if (_world != nullptr)
    {
        _world->ApplyGravity(*this);
    }
}

void Rigidbody::SetMass(float mass)
{
    _mass = mass;
    // A body that is not simulated only stores the new mass and is not rebuilt.
    if (_world != nullptr && Detail::IsSimulated(_backend.get()))
    {
        _world->RebuildRigidbody(*this);
    }
}

glm::vec3 Rigidbody::Velocity() const
{
    return Detail::IsSimulated(_backend.get()) ? Detail::LinearVelocity(*_backend) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    _velocity = velocity;
    if (Detail::IsSimulated(_backend.get()))
    {
        Detail::SetLinearVelocity(*_backend, velocity);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    return Detail::IsSimulated(_backend.get()) ? Detail::AngularVelocity(*_backend) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity)
{
    _angularVelocity = velocity;
    if (Detail::IsSimulated(_backend.get()))
    {
        Detail::SetAngularVelocity(*_backend, velocity);
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& impulse, const glm::vec3& worldPoint)
{
    // The backend is null outside the world, so it is dereferenced only after IsSimulated says
    // yes; otherwise the impulse is dropped, not kept for later.
    if (Detail::IsSimulated(_backend.get()))
    {
        Detail::ApplyImpulse(*_backend, impulse, worldPoint);
    }
}

void Rigidbody::AddForce(const glm::vec3& impulse)
{
    if (Detail::IsSimulated(_backend.get()))
    {
        Detail::ApplyCentralImpulse(*_backend, impulse);
    }
}

void Rigidbody::Reflect(FieldReader& reader)
{
    // The fields are bound directly, not through the setters, so reading them triggers no rebuild.
    reader.Field("isKinematic", _isKinematic)
        .Field("useGravity", _useGravity)
        .Field("mass", _mass, Range::Above(0.0));
}

void Rigidbody::OnEnable()
{
    Context::Current().Service<PhysicsWorld>().AddRigidbody(*this);
}

void Rigidbody::OnDisable()
{
    // RemoveRigidbody clears _world, so the destructor finds nothing left to remove after this.
    if (_world != nullptr)
    {
        _world->RemoveRigidbody(*this);
    }
}

} // namespace Engine::Physics
