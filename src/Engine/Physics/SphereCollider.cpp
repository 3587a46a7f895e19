#include "Engine/Physics/SphereCollider.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Physics/Backend/BulletIncludes.h"

#include <algorithm>
#include <cmath>

LATTE_REGISTER_COMPONENT(Engine::Physics::SphereCollider)

namespace Engine::Physics
{

void SphereCollider::SetRadius(float radius)
{
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::Reflect(FieldReader& reader)
{
    Collider::Reflect(reader);
    reader.Field("radius", _radius, Range::AtLeast(0.0));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const
{
    const glm::vec3 size = glm::abs(scale);
    const float radius = std::abs(_radius) * std::max({size.x, size.y, size.z});
    return std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
}

} // namespace Engine::Physics
