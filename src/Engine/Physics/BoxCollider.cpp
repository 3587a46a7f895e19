/*
 * Supplies the box shape of a collider: a new size goes through ShapeChanged, and DescribeShape
 * turns size and world scale into half extents.
 */
#include "Engine/Physics/BoxCollider.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

LATTE_REGISTER_COMPONENT(Engine::Physics::BoxCollider)

namespace Engine::Physics
{

namespace
{
constexpr float SmallestHalfExtent = 1e-4f;
} // namespace

void BoxCollider::SetSize(const glm::vec3& size)
{
    _size = size;
    ShapeChanged();
}

void BoxCollider::Reflect(FieldReader& reader)
{
    Collider::Reflect(reader);
    reader.Field("size", _size, Range::AtLeast(0.0));
}

ShapeDesc BoxCollider::DescribeShape(const glm::vec3& scale) const
{
    ShapeDesc shape;
    shape.Kind = ShapeKind::Box;
    // Mirrored or flat boxes stay valid: size (2, 0, 1) at scale (1, 1, -3) gives (1, 0.0001,
    // 1.5).
    shape.HalfExtents = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(SmallestHalfExtent));
    return shape;
}

} // namespace Engine::Physics
