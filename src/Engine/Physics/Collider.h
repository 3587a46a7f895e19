// Base of the collider components: a shape at `center` in its object's local space,
// solid or a trigger. While enabled on an active object it belongs to the
// application's PhysicsWorld and moves with its object, or with the rigidbody it is attached to.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include "Engine/Physics/ShapeDesc.h"

#include <memory>

namespace Engine::Physics
{

class PhysicsWorld;
class Rigidbody;
namespace Detail
{
struct ColliderBackend;
class BulletWorld;
struct BackendTestAccess;
} // namespace Detail

class Collider : public Component
{
public:
    Collider();
    ~Collider() override;

    // A trigger reports contacts (OnTriggerEnter/Stay) and never pushes or is pushed.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    // Offset of the shape in the object's local space (scaled with the object).
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The rigidbody this collider moves with (the nearest enabled one on its object or a
    // parent, found when either is enabled), or nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const { return _attachedRigidbody; }
    // True while the collider is part of the physics world (enabled on an active object).
    bool IsRegistered() const { return _world != nullptr; }

    void Reflect(FieldReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // This collider's shape at world scale `scale`, centred on the collider's origin. Asked
    // when the collider joins the world and after size changes.
    virtual ShapeDesc DescribeShape(const glm::vec3& scale) const = 0;
    // Subclasses call this after changing a size, so a registered collider rebuilds its shape.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Detail::BulletWorld;
    friend struct Detail::BackendTestAccess;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    PhysicsWorld* _world = nullptr;
    Rigidbody* _attachedRigidbody = nullptr;
    std::unique_ptr<Detail::ColliderBackend> _backend;
};

} // namespace Engine::Physics
