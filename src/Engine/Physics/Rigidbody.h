// A rigid body: the colliders on its object and its children (down to the next
// rigidbody) move as one. Kinematic bodies follow their transform; dynamic ones are
// simulated and write their pose back to it after each fixed step.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <memory>

namespace Engine::Physics
{

class PhysicsWorld;
namespace Detail
{
struct RigidbodyBackend;
class BulletWorld;
struct BackendTestAccess;
} // namespace Detail

class Rigidbody : public Component
{
public:
    Rigidbody();
    ~Rigidbody() override;

    // A kinematic body is moved by its transform only: forces and gravity leave it alone, and it
    // pushes dynamic bodies without being pushed. Switching rebuilds the body at once.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    // Kilograms; values below 0.0001 count as 0.0001.
    float Mass() const { return _mass; }
    void SetMass(float mass);

    // World units per second. While the body is not simulated (kinematic, or not in the
    // world) this is the value it will start with when it is.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about each world axis.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // Applies `impulse` (kg·m/s) at a world point at once, changing the velocity and, off the
    // centre, the spin. Kinematic bodies and bodies outside the world ignore it.
    void AddForceAtPosition(const glm::vec3& impulse, const glm::vec3& worldPoint);
    // Applies `impulse` at the centre of the body.
    void AddForce(const glm::vec3& impulse);

    // True while the body is part of the physics world (enabled on an active object).
    bool IsRegistered() const { return _world != nullptr; }

    void Reflect(FieldReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Detail::BulletWorld;
    friend struct Detail::BackendTestAccess;

    bool _isKinematic = false;
    bool _useGravity = true;
    float _mass = 1.0f;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<Detail::RigidbodyBackend> _backend;
};

} // namespace Engine::Physics
