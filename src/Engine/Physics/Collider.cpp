/*
 * Ties a collider component to the physics world. Enabling hands it to the current application's
 * PhysicsWorld, and disabling or destroying takes it out. In between, changes to its trigger flag,
 * centre or size make the world rebuild it; while _world is null they are only stored.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace Engine::Physics
{

Collider::Collider() = default;

Collider::~Collider()
{
    // OnDisable normally unregisters; this covers a collider deleted without its hooks running.
    if (_world != nullptr)
    {
        _world->RemoveCollider(*this);
    }
}

void Collider::SetIsTrigger(bool isTrigger)
{
    if (_isTrigger == isTrigger)
    {
        return;
    }
    _isTrigger = isTrigger;
    if (_world != nullptr)
    {
        _world->RebuildCollider(*this);
    }
}

void Collider::SetCenter(const glm::vec3& center)
{
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged()
{
    if (_world != nullptr)
    {
        _world->RebuildCollider(*this);
    }
}

void Collider::Reflect(FieldReader& reader)
{
    reader.Field("isTrigger", _isTrigger).Field("center", _center);
}

void Collider::OnEnable()
{
    Context::Current().Service<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable()
{
    // Null when the world was destroyed first, since its destructor clears this pointer.
    if (_world != nullptr)
    {
        _world->RemoveCollider(*this);
    }
}

} // namespace Engine::Physics
