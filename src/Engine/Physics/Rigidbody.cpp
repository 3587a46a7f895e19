#include "Engine/Physics/Rigidbody.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Application.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/PhysicsWorld.h"

LATTE_REGISTER_COMPONENT(Engine::Physics::Rigidbody)

namespace Engine::Physics
{

using Detail::ToBullet;
using Detail::ToGlm;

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
    if (_world != nullptr && _backend->Body)
    {
        _world->RebuildRigidbody(*this);
    }
}

glm::vec3 Rigidbody::Velocity() const
{
    return _backend && _backend->Body ? ToGlm(_backend->Body->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    _velocity = velocity;
    if (_backend && _backend->Body)
    {
        _backend->Body->setLinearVelocity(ToBullet(velocity));
        _backend->Body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    return _backend && _backend->Body ? ToGlm(_backend->Body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity)
{
    _angularVelocity = velocity;
    if (_backend && _backend->Body)
    {
        _backend->Body->setAngularVelocity(ToBullet(velocity));
        _backend->Body->activate(true);
    }
}

void Rigidbody::AddForceAtPosition(const glm::vec3& impulse, const glm::vec3& worldPoint)
{
    if (!_backend || !_backend->Body)
    {
        return;
    }
    btRigidBody& body = *_backend->Body;
    body.applyImpulse(ToBullet(impulse), ToBullet(worldPoint) - body.getCenterOfMassPosition());
    body.activate(true);
}

void Rigidbody::AddForce(const glm::vec3& impulse)
{
    if (!_backend || !_backend->Body)
    {
        return;
    }
    _backend->Body->applyCentralImpulse(ToBullet(impulse));
    _backend->Body->activate(true);
}

void Rigidbody::Reflect(FieldReader& reader)
{
    reader.Field("isKinematic", _isKinematic)
        .Field("useGravity", _useGravity)
        .Field("mass", _mass, Range::Above(0.0));
}

void Rigidbody::OnEnable()
{
    Application::Current().Physics().AddRigidbody(*this);
}

void Rigidbody::OnDisable()
{
    if (_world != nullptr)
    {
        _world->RemoveRigidbody(*this);
    }
}

} // namespace Engine::Physics
