#include "Engine/Physics/BoxCollider.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Physics/Backend/BulletIncludes.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"

#include <algorithm>

LATTE_REGISTER_COMPONENT(Engine::Physics::BoxCollider)

namespace Engine::Physics
{

namespace
{
// Bullet keeps a collision margin inside the box; thin boxes need a thinner one.
constexpr float DefaultMargin = 0.04f;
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

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const
{
    const glm::vec3 halfExtents = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(SmallestHalfExtent));
    auto shape = std::make_unique<btBoxShape>(Detail::ToBullet(halfExtents));
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    shape->setMargin(std::min(DefaultMargin, smallest * 0.5f));
    return shape;
}

} // namespace Engine::Physics
