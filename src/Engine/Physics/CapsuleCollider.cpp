/*
 * Supplies the capsule shape of a collider. The setters store a value and call ShapeChanged, and
 * DescribeShape combines radius, height and axis with the world scale.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <string>

LATTE_REGISTER_COMPONENT(Engine::Physics::CapsuleCollider)

namespace Engine::Physics
{

void CapsuleCollider::SetRadius(float radius)
{
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    // Checked before storing, because DescribeShape indexes the scale with this value; a rejected
    // axis leaves the capsule unchanged.
    if (axis < 0 || axis > 2)
    {
        throw ArgumentOutOfRangeException("Capsule direction must be 0 (X), 1 (Y) or 2 (Z), got " +
                                          std::to_string(axis) + ".");
    }
    _direction = axis;
    ShapeChanged();
}

void CapsuleCollider::Reflect(FieldReader& reader)
{
    Collider::Reflect(reader);
    // 0 (X), 1 (Y) or 2 (Z).
    int direction = _direction;
    reader.Field("radius", _radius, Range::AtLeast(0.0))
        .Field("height", _height, Range::AtLeast(0.0))
        .Field("direction", direction, Range::Between(0.0, 2.0));
    // Stored only after the whole chain has returned, so an exception on the way leaves the old
    // axis.
    _direction = direction;
}

ShapeDesc CapsuleCollider::DescribeShape(const glm::vec3& scale) const
{
    const glm::vec3 size = glm::abs(scale);
    // The two axes across the capsule; the larger scale of them widens the radius, since the caps
    // must stay round. Along Y with radius 0.5, height 2 and scale (4, 1, 1), the radius is 2 and
    // the height rises from 2 to 4, a sphere.
    const int across1 = (_direction + 1) % 3;
    const int across2 = (_direction + 2) % 3;
    ShapeDesc shape;
    shape.Kind = ShapeKind::Capsule;
    shape.Axis = _direction;
    shape.Radius = std::max(std::abs(_radius) * std::max(size[across1], size[across2]), 1e-4f);
    // Never shorter than its two caps.
    shape.Height = std::max(std::abs(_height) * size[_direction], 2.0f * shape.Radius);
    return shape;
}

} // namespace Engine::Physics
