/*
 * Describes a sphere from a stored radius and the object's scale, and announces radius changes
 * through ShapeChanged.
 */
#include "Engine/Physics/SphereCollider.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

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

ShapeDesc SphereCollider::DescribeShape(const glm::vec3& scale) const
{
    const glm::vec3 size = glm::abs(scale);
    ShapeDesc shape;
    shape.Kind = ShapeKind::Sphere;
    // Radius 0.5 at scale (1, -3, 2) gives 0.5 * 3 = 1.5; a zero radius or scale is raised to
    // 0.0001.
    shape.Radius = std::max(std::abs(_radius) * std::max({size.x, size.y, size.z}), 1e-4f);
    return shape;
}

} // namespace Engine::Physics
