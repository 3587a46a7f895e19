#include "Engine/Physics/Backend/BulletShapes.h"

#include "Engine/Physics/Backend/BulletMath.h"

#include <algorithm>

namespace Engine::Physics::Detail
{

namespace
{
// Bullet keeps a collision margin inside the box; thin boxes need a thinner one.
constexpr float DefaultBoxMargin = 0.04f;
} // namespace

std::unique_ptr<btCollisionShape> CreateBulletShape(const ShapeDesc& shape)
{
    switch (shape.Kind)
    {
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(shape.Radius);
    case ShapeKind::Capsule:
    {
        // Our height runs cap to cap; Bullet's is the straight part between the caps' centres.
        const float straight = std::max(shape.Height - 2.0f * shape.Radius, 0.0f);
        switch (shape.Axis)
        {
        case 0:
            return std::make_unique<btCapsuleShapeX>(shape.Radius, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(shape.Radius, straight);
        default:
            return std::make_unique<btCapsuleShape>(shape.Radius, straight);
        }
    }
    case ShapeKind::Box:
    default:
    {
        auto box = std::make_unique<btBoxShape>(ToBullet(shape.HalfExtents));
        const float smallest = std::min({shape.HalfExtents.x, shape.HalfExtents.y, shape.HalfExtents.z});
        box->setMargin(std::min(DefaultBoxMargin, smallest * 0.5f));
        return box;
    }
    }
}

} // namespace Engine::Physics::Detail
